#include "vcl/PageControl.h"

#include <algorithm>

#include <QAccessible>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

#include "vcl/Accessibility.h"
#include "vcl/TabSheet.h"

namespace {
// The tabs' metrics: the caption with 6 pixels each side, 3 above and below, tabs starting 2
// pixels in, and the page just inside the two-pixel frame.
constexpr int captionPadding = 6;
constexpr int verticalPadding = 3;
constexpr int rowIndent = 2;
constexpr int pageInset = 2;
}  // namespace

TPageControl::TPageControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_KeyCompression, false);
    // Forward and back, cycling, from anywhere inside the control. Shift+Tab arrives as
    // Backtab, so Ctrl+Shift+Tab is bound in both forms.
    const auto bind = [this](QKeyCombination keys, int step) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] { cyclePages(step); });
    };
    bind(Qt::CTRL | Qt::Key_Tab, 1);
    bind(Qt::CTRL | Qt::Key_PageDown, 1);
    bind(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, -1);
    bind(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab, -1);
    bind(Qt::CTRL | Qt::Key_PageUp, -1);
}

TPageControl::~TPageControl() {
    // The pages are destroyed after this part of the object; they must not call back.
    for (TTabSheet* page : pages_) {
        page->pageControl_ = nullptr;
    }
}

TTabSheet* TPageControl::ActivePage() const {
    // An index of -1 stands for no page at all.
    return activeIndex_ < 0 ? nullptr : pages_[static_cast<std::size_t>(activeIndex_)];
}

void TPageControl::SetActivePage(TTabSheet* page) {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found != pages_.end()) {
        SetActivePageIndex(static_cast<int>(found - pages_.begin()));
    }
}

void TPageControl::SetActivePageIndex(int index) {
    if (index < 0 || index >= PageCount() || index == activeIndex_) {
        return;
    }
    TTabSheet* previous = ActivePage();
    const int previousIndex = activeIndex_;
    const bool focusWasOnPage = previous != nullptr && previous->isAncestorOf(focusWidget());
    activeIndex_ = index;
    relayout();
    ActivePage()->show();
    // The focus leaves the old page for the tabs before the page hides, or Qt would first move
    // it to some control of the new page.
    if (focusWasOnPage) {
        setFocus(Qt::TabFocusReason);
    }
    if (previous != nullptr) {
        previous->hide();
    }
    update();
    // A client keeps each tab's state from these announcements. The old tab's loss of the
    // selection comes first, so that no client ever holds two tabs selected.
    if (previousIndex >= 0) {
        announceSelectionChange(previousIndex);
    }
    announceSelectionChange(index);
    if (hasFocus() && !focusWasOnPage) {
        announceTab(QAccessible::Focus, index);  // else its focus-in tells it
    }
}

void TPageControl::announceSelectionChange(int index) {
    // Both forms: the state change, and the selection event that Qt's AT-SPI bridge passes on
    // as the tab's "selected" state.
    QAccessible::State selection;
    selection.selected = true;
    QAccessibleStateChangeEvent stateChange(this, selection);
    stateChange.setChild(index);
    vcl::announce(stateChange);
    announceTab(index == activeIndex_ ? QAccessible::Selection : QAccessible::SelectionRemove,
                index);
}

void TPageControl::announceTab(QAccessible::Event event, int index) {
    // The tabs are this control's accessible children, in page order.
    QAccessibleEvent announcement(this, event);
    announcement.setChild(index);
    vcl::announce(announcement);
}

// Appends the page; the first one becomes active, and later ones stay hidden until selected.
void TPageControl::insertPage(TTabSheet* page) {
    pages_.push_back(page);
    if (activeIndex_ < 0) {
        activeIndex_ = 0;
        page->show();
    } else {
        page->hide();
    }
    relayout();
}

void TPageControl::removePage(TTabSheet* page) {
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found == pages_.end()) {
        return;
    }
    const int index = static_cast<int>(found - pages_.begin());
    pages_.erase(found);
    // Keeps the active page where possible. With A, B, C and C active at 2, removing A moves the
    // index to 1, still C. Removing C itself leaves 2 past the end, so B at 1 is shown. With B
    // active, removing B keeps index 1, which is now C.
    if (pages_.empty()) {
        activeIndex_ = -1;
    } else if (index < activeIndex_ || activeIndex_ >= PageCount()) {
        activeIndex_ = std::max(0, activeIndex_ - 1);
        ActivePage()->show();
    } else if (index == activeIndex_) {
        ActivePage()->show();
    }
    relayout();
}

void TPageControl::captionChanged(TTabSheet* page) {
    // A caption's length sets its tab's width and may move tabs to other rows.
    relayout();
    const auto found = std::find(pages_.begin(), pages_.end(), page);
    if (found != pages_.end()) {
        announceTab(QAccessible::NameChanged, static_cast<int>(found - pages_.begin()));
    }
}

void TPageControl::cyclePages(int step) {
    if (PageCount() > 1) {
        // The page count is added because % keeps a negative sign in C++: with 3 pages, stepping
        // back from 0 gives (0 - 1 + 3) % 3 = 2.
        SetActivePageIndex((activeIndex_ + step + PageCount()) % PageCount());
    }
}

int TPageControl::tabHeight() const {
    return fontMetrics().height() + 2 * verticalPadding;
}

int TPageControl::naturalTabWidth(int index) const {
    return fontMetrics().horizontalAdvance(pages_[static_cast<std::size_t>(index)]->caption_) +
           2 * captionPadding;
}

// Depends on the rows that relayout has filled; an index found in none of them counts as row 0.
int TPageControl::rowOf(int index) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (std::find(rows_[row].begin(), rows_[row].end(), index) != rows_[row].end()) {
            return static_cast<int>(row);
        }
    }
    return 0;
}

void TPageControl::relayout() {
    // Wrap the tabs, in page order, into rows no wider than the control.
    const int available = std::max(1, width() - 2 * rowIndent);
    rows_.clear();
    int rowWidth = 0;
    for (int index = 0; index < PageCount(); ++index) {
        const int tabWidth = naturalTabWidth(index);
        // A new row starts only when the current one already has a tab, so a tab wider than the
        // control gets a row to itself. With 100 pixels available, widths 60, 50 and 120 make
        // three rows.
        if (rows_.empty() || (rowWidth + tabWidth > available && !rows_.back().empty())) {
            rows_.emplace_back();
            rowWidth = 0;
        }
        rows_.back().push_back(index);
        rowWidth += tabWidth;
    }

    // The rows stack upwards from the page in their cyclic order, starting with the front
    // page's row: picking a tab in another row rotates the rows.
    const int rowsStacked = rowCount();
    const int activeRow = activeIndex_ < 0 ? 0 : rowOf(activeIndex_);
    const int height = tabHeight();
    tabRects_.assign(pages_.size(), QRect());
    for (int row = 0; row < rowsStacked; ++row) {
        // Place 0 is the top row and the highest place touches the page. With three rows and row 1
        // active, row 1 gets place 2, row 2 gets place 1 and row 0 wraps round to place 0.
        const int place = rowsStacked - 1 - (row - activeRow + rowsStacked) % rowsStacked;
        const std::vector<int>& tabs = rows_[static_cast<std::size_t>(row)];
        int natural = 0;
        for (int index : tabs) {
            natural += naturalTabWidth(index);
        }
        // Several rows are stretched to the full width, the spare pixels shared out.
        const int spare = rowsStacked > 1 ? std::max(0, available - natural) : 0;
        const int count = static_cast<int>(tabs.size());
        int x = rowIndent;
        for (int position = 0; position < count; ++position) {
            const int index = tabs[static_cast<std::size_t>(position)];
            // The division's remainder goes one pixel at a time to the leftmost tabs: 7 spare
            // pixels over 3 tabs add 3, 2 and 2, so the row fills exactly.
            const int extra = spare / count + (position < spare % count ? 1 : 0);
            const int tabWidth = naturalTabWidth(index) + extra;
            tabRects_[static_cast<std::size_t>(index)] = QRect(x, place * height, tabWidth, height);
            x += tabWidth;
        }
    }

    // The frame's top edge runs under the front tab, which is drawn over it, as in a tab widget.
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    const int frameTop = std::max(0, rowsStacked * height - overlap);
    // The local height is that of one tab row, hence the explicit call for the control's own. A
    // control too low for its tabs gets a frame of height 0, not a negative one.
    frameRect_ = QRect(0, frameTop, width(), std::max(0, this->height() - frameTop));
    pageArea_ = frameRect_.adjusted(pageInset, pageInset, -pageInset, -pageInset);
    // Hidden pages are sized too, so each already fits when it is selected.
    for (TTabSheet* page : pages_) {
        page->setGeometry(pageArea_);
    }
    update();
}

QSize TPageControl::sizeHint() const {
    return {200, 200};
}

void TPageControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);

    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = frameRect_;
    frame.shape = QTabBar::RoundedNorth;
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);

    // The front tab last, so that it overlaps its neighbours as a raised tab does.
    auto drawTab = [&](int index) {
        // The place within its own row, not among all pages, decides which ends of the tab the
        // style draws as outer ones.
        const std::vector<int>& row = rows_[static_cast<std::size_t>(rowOf(index))];
        const auto place = std::find(row.begin(), row.end(), index) - row.begin();
        QStyleOptionTab tab;
        tab.initFrom(this);
        tab.shape = QTabBar::RoundedNorth;
        tab.rect = tabRect(index);
        tab.text = pages_[static_cast<std::size_t>(index)]->caption_;
        tab.row = 0;
        if (row.size() == 1) {
            tab.position = QStyleOptionTab::OnlyOneTab;
        } else if (place == 0) {
            tab.position = QStyleOptionTab::Beginning;
        } else if (place + 1 == static_cast<std::ptrdiff_t>(row.size())) {
            tab.position = QStyleOptionTab::End;
        } else {
            tab.position = QStyleOptionTab::Middle;
        }
        // The option was filled from the whole control, so its focus and hover states would
        // otherwise mark every tab at once.
        tab.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        if (index == activeIndex_) {
            tab.state |= QStyle::State_Selected;
        }
        // Some styles paint a front tab's body below its rectangle, expecting a tab bar that
        // clips it; clip it here too.
        painter.save();
        painter.setClipRect(tab.rect);
        style()->drawControl(QStyle::CE_TabBarTab, &tab, &painter, nullptr);
        painter.restore();
        if (index == activeIndex_ && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = tab.rect.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    };
    for (int index = 0; index < PageCount(); ++index) {
        if (index != activeIndex_) {
            drawTab(index);
        }
    }
    if (activeIndex_ >= 0) {
        drawTab(activeIndex_);
    }
}

void TPageControl::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    for (int index = 0; index < PageCount(); ++index) {
        if (tabRect(index).contains(point)) {
            // Taking the focus first lets SetActivePageIndex see it and report the new tab as
            // focused. A press outside the tabs goes to the base class.
            setFocus(Qt::MouseFocusReason);
            SetActivePageIndex(index);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
    // Keys with a modifier are left to the base class; the keypad flag does not count, so the
    // keypad's arrows work.
    if (event->modifiers() & ~Qt::KeypadModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            // Stops at the first tab: from 0 this asks for -1, which is ignored. Unlike the
            // Ctrl+Tab shortcuts, the arrows do not wrap round.
            SetActivePageIndex(activeIndex_ - 1);
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            SetActivePageIndex(activeIndex_ + 1);
            break;
        case Qt::Key_Home:
            SetActivePageIndex(0);
            break;
        case Qt::Key_End:
            // With no pages this too asks for -1 and does nothing.
            SetActivePageIndex(PageCount() - 1);
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

void TPageControl::resizeEvent(QResizeEvent*) {
    relayout();
}

void TPageControl::changeEvent(QEvent* event) {
    // Tab sizes come from the font metrics and the frame's overlap from the style, so either
    // change makes the stored rectangles stale.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        relayout();
    }
    QWidget::changeEvent(event);
}

void TPageControl::focusInEvent(QFocusEvent* event) {
    update();
    QWidget::focusInEvent(event);
    // The focus is on the front tab. Qt announces the focus of the control itself once this
    // event is handled, so the tab's comes after it, or a screen reader's focus ends on the list.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (hasFocus() && activeIndex_ >= 0) {
                announceTab(QAccessible::Focus, activeIndex_);
            }
        },
        Qt::QueuedConnection);
}

void TPageControl::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}
