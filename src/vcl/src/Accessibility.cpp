#include "vcl/Accessibility.h"

#include <map>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>

#include "FailureBox.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/TabSheet.h"

namespace vcl {
namespace {

// Accessible rectangles and hit tests use screen coordinates, while tabRect and pageArea are in
// the page control's own.
QRect onScreen(const QWidget& widget, const QRect& rect) {
    return {widget.mapToGlobal(rect.topLeft()), rect.size()};
}

// One tab of a page control: no widget of its own, so Qt knows it by the id it registers.
// Its one child is its page. Once its page or the page control is gone it answers nothing,
// as an assistive technology may still ask.
class TabAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    explicit TabAccessible(TTabSheet* page) : page_(page) {}

    [[nodiscard]] TTabSheet* page() const { return page_; }

    // The order matters: index() goes through both the page and its page control, so each has to
    // be known to exist first. The methods below call this before they touch pageControl(). A page
    // that is no longer in its control's list also makes the tab invalid.
    bool isValid() const override {
        return page_ && page_->PageControl() != nullptr && index() >= 0;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        return isValid() ? pageControl()->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override {
        return isValid() ? QAccessible::queryAccessibleInterface(pageControl()) : nullptr;
    }
    int childCount() const override { return isValid() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 && isValid() ? QAccessible::queryAccessibleInterface(page_.data())
                                       : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == page_.data() ? 0 : -1;
    }
    // child(0) is null for an invalid tab, so no separate check is needed.
    QAccessibleInterface* childAt(int x, int y) const override {
        QAccessibleInterface* page = child(0);
        return page != nullptr && page->rect().contains(x, y) ? page : nullptr;
    }

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name && isValid() ? QString::fromStdString(page_->Caption())
                                                      : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    // isValid() has already established that index() is not -1, for which tabRect would throw.
    QRect rect() const override {
        return isValid() ? onScreen(*pageControl(), pageControl()->tabRect(index())) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State state;
        // An invalid tab reports only that flag, since everything below reads the page control.
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.selectable = true;
        state.focusable = true;
        const bool selected = pageControl()->ActivePage() == page_;
        state.selected = selected;
        // The keyboard focus is held by the page control, not by a tab, so the tab in front
        // reports it. With three pages, the second in front and the control focused, only the
        // second tab is selected and focused.
        state.focused = selected && pageControl()->hasFocus();
        state.invisible = !pageControl()->isVisible();
        return state;
    }

    // The cast is needed because the class has two bases: the action part lies at another address
    // than the start of the object, and a void pointer made from plain `this` would lead the
    // caller to the wrong one.
    void* interface_cast(QAccessible::InterfaceType kind) override {
        return kind == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    // Pressing a tab brings its page to the front, as a click on it does.
    QStringList actionNames() const override { return {pressAction()}; }
    // Unknown action names, and a press on a tab whose page is gone, are ignored.
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid()) {
            pageControl()->SetActivePage(page_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    [[nodiscard]] TPageControl* pageControl() const { return page_->PageControl(); }
    // Searched anew on each call, because a page's position shifts when pages before it are added
    // or removed. Both the page and its page control must exist.
    [[nodiscard]] int index() const {
        for (int index = 0; index < pageControl()->PageCount(); ++index) {
            if (pageControl()->Pages(index) == page_) {
                return index;
            }
        }
        return -1;
    }

    // Becomes null by itself when the page is destroyed, which may happen while Qt still holds
    // this interface.
    QPointer<TTabSheet> page_;
};

// The page control: a page tab list whose children are its tabs, in page order, named by the
// control's accessible name, "Pages" without one. Qt 6.4 has no selection interface; the
// selection shows in each tab's selectable and selected states, in the announcements of their
// changes, and in each tab's press action, which selects it.
class PageControlAccessible final : public QAccessibleWidget {
  public:
    explicit PageControlAccessible(TPageControl* pageControl)
        : QAccessibleWidget(pageControl, QAccessible::PageTabList) {}
    // The tabs have no QObject whose destruction would make Qt drop them, so they are deleted here
    // by id.
    ~PageControlAccessible() override {
        for (const auto& [page, id] : tabs_) {
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // The tab interface of `page`, made on first use.
    [[nodiscard]] QAccessibleInterface* tabOf(TTabSheet* page) const {
        // childAt and focusChild pass on ActivePage() unchecked and rely on this answer for null.
        if (page == nullptr) {
            return nullptr;
        }
        const auto found = tabs_.find(page);
        if (found != tabs_.end()) {
            auto* tab =
                static_cast<TabAccessible*>(QAccessible::accessibleInterface(found->second));
            // The map is keyed by address, and a new page may be created where a destroyed one
            // stood. The old tab's page() is null by then, so the comparison fails and the tab is
            // replaced instead of being returned for the wrong page.
            if (tab != nullptr && tab->page() == page) {
                return tab;
            }
            QAccessible::deleteAccessibleInterface(found->second);  // a page gone before it
            // Without this, the emplace below would find the key taken and keep the old id.
            tabs_.erase(found);
        }
        auto* tab = new TabAccessible(page);
        // Registering hands the tab over to Qt's interface cache; the map keeps only the id, with
        // which the tab is looked up and deleted.
        tabs_.emplace(page, QAccessible::registerAccessibleInterface(tab));
        return tab;
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? QStringLiteral("Pages") : name;
        }
        return QAccessibleWidget::text(kind);
    }

    // Counts pages, where the base class would count child widgets.
    int childCount() const override { return pageControl()->PageCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= pageControl()->PageCount()) {
            return nullptr;
        }
        return tabOf(pageControl()->Pages(index));
    }
    // Comparing pointers works because tabOf returns the same interface for a page as long as that
    // page lives. Tabs not asked for before are created on the way.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int index = 0; index < pageControl()->PageCount(); ++index) {
            if (this->child(index) == child) {
                return index;
            }
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int index = 0; index < pageControl()->PageCount(); ++index) {
            QAccessibleInterface* tab = child(index);
            if (tab->rect().contains(x, y)) {
                return tab;
            }
        }
        // A point on the page itself is answered with the tab in front rather than the page, since
        // the page is a grandchild here; the caller gets to it through that tab's childAt.
        const QRect pageArea = onScreen(*pageControl(), pageControl()->pageArea());
        return pageArea.contains(x, y) ? tabOf(pageControl()->ActivePage()) : nullptr;
    }
    // With the focus on the control itself the focused child is the front tab; focus on a control
    // inside a page is left to the base class.
    QAccessibleInterface* focusChild() const override {
        if (pageControl()->hasFocus()) {
            return tabOf(pageControl()->ActivePage());
        }
        return QAccessibleWidget::focusChild();
    }

  private:
    [[nodiscard]] TPageControl* pageControl() const { return static_cast<TPageControl*>(widget()); }

    // Mutable because Qt declares child() and its relatives const, yet they create tabs on demand.
    mutable std::map<TTabSheet*, QAccessible::Id> tabs_;
};

// A page: a plain panel under its tab rather than directly under the page control. Its tab
// carries the caption; a page tab of its own, or the caption again, would show each page twice.
class TabSheetAccessible final : public QAccessibleWidget {
  public:
    explicit TabSheetAccessible(TTabSheet* page) : QAccessibleWidget(page, QAccessible::Pane) {}

    QAccessibleInterface* parent() const override {
        auto* page = static_cast<TTabSheet*>(widget());
        auto* pageControl = dynamic_cast<PageControlAccessible*>(
            QAccessible::queryAccessibleInterface(page->PageControl()));
        return pageControl != nullptr ? pageControl->tabOf(page) : QAccessibleWidget::parent();
    }
};

// A form: a window named by its caption.
class FormAccessible final : public QAccessibleWidget {
  public:
    explicit FormAccessible(QWidget* form) : QAccessibleWidget(form, QAccessible::Window) {}
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? widget()->windowTitle() : QAccessibleWidget::text(kind);
    }
};

// The failure box: an alert, modal to the whole program, named by its title; its text and OK
// button are its children.
class FailureBoxAccessible final : public QAccessibleWidget {
  public:
    explicit FailureBoxAccessible(QWidget* box)
        : QAccessibleWidget(box, QAccessible::AlertMessage) {}
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            return widget()->windowTitle();
        }
        if (kind == QAccessible::Description) {
            // The cast relies on the factory, which creates this interface only for an object
            // whose class chain includes FailureBox.
            return static_cast<FailureBox*>(widget())->text();
        }
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.modal = true;
        return state;
    }
};

// Qt asks with each class name of the object in turn, most derived first.
QAccessibleInterface* accessibleInterfaceFor(const QString& className, QObject* object) {
    // Objects that are not widgets are turned down here, so the casts below need only the class
    // name to be right.
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr) {
        return nullptr;
    }
    if (className == QLatin1String(TPageControl::staticMetaObject.className())) {
        return new PageControlAccessible(static_cast<TPageControl*>(widget));
    }
    if (className == QLatin1String(TTabSheet::staticMetaObject.className())) {
        return new TabSheetAccessible(static_cast<TTabSheet*>(widget));
    }
    // A form class derived from TForm gets here as well: its own name matches nothing and yields
    // null, after which Qt asks again with "TForm".
    if (className == QLatin1String(TForm::staticMetaObject.className())) {
        return new FormAccessible(widget);
    }
    if (className == QLatin1String(FailureBox::staticMetaObject.className())) {
        return new FailureBoxAccessible(widget);
    }
    return nullptr;
}

// A plain pointer without a lock, so observers have to be set on the thread that announces.
AnnouncementObserver observer = nullptr;

}  // namespace

void announce(QAccessibleEvent& event) {
    // The observer is handed the caller's own event, which it may use only during the call, and
    // sees it before Qt does.
    if (observer != nullptr) {
        observer(&event);
    }
    QAccessible::updateAccessibility(&event);
}

void observeAnnouncements(AnnouncementObserver newObserver) {
    observer = newObserver;
}

// Qt keeps the interface it has already made for an object, so this has to run before the first
// query for one of these widgets.
void installAccessibleInterfaces() {
    // Qt forgets its factories with its application object and ignores a second install.
    QAccessible::installFactory(accessibleInterfaceFor);
}

}  // namespace vcl
