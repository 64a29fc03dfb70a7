/*
 * Tests a page control whose tabs wrap into several rows: where the tabs and pages lie, how clicks
 * and keys change the page, and what assistive technology is told about it. The base fixture shows
 * six captioned pages, each with a line edit, in an active window. A derived fixture records the
 * accessibility events through an observer, and its tests compare them with the state of the
 * accessible tree. A small client class goes further and keeps its own belief about which tab is
 * selected, built only from the events, to catch a wrong order among them. Recorded events live in
 * static storage and are cleared before each use.
 */
#include "vcl/PageControl.h"

#include <algorithm>
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "vcl/Accessibility.h"
#include "vcl/Application.h"
#include "vcl/Graphics.h"
#include "vcl/TabSheet.h"

namespace {

class PageControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // At this width the six bold captions do not fit in one row, and the row tests depend on
        // that.
        window.resize(289, 484);
        pageControl->setGeometry(0, 0, 289, 481);
        pageControl->setFont(vcl::toQFont({.height = -15, .bold = true}));
        for (const char* caption : {"Simple Matching", "String Replace", "Postcode Matching",
                                    "More Simple Matching", "Advanced Matching", "Scratch"}) {
            auto* page = new TTabSheet(pageControl);
            page->SetCaption(caption);
            editors.push_back(new QLineEdit(page));
        }
        window.show();
        window.activateWindow();
        // Widgets report focus only in an active window, so the keyboard tests cannot start before
        // this. The fatal check in SetUp keeps the test body from running if activation fails.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Rows change places when a page comes to the front, so this is worked out anew from the
    // present tab positions. The largest top belongs to the row next to the page.
    [[nodiscard]] int bottomRowTop() const {
        int top = 0;
        for (int index = 0; index < pageControl->PageCount(); ++index) {
            top = std::max(top, pageControl->tabRect(index).top());
        }
        return top;
    }

    TApplication application{"/usr/bin/vcl-probe"};
    QWidget window;
    TPageControl* pageControl = new TPageControl(&window);
    std::vector<QLineEdit*> editors;
};

TEST_F(PageControlTest, WrapsTabsIntoRowsStretchedAcrossItsWidth) {
    ASSERT_GE(pageControl->rowCount(), 2);
    std::vector<int> rowTops;
    for (int index = 0; index < pageControl->PageCount(); ++index) {
        const QRect tab = pageControl->tabRect(index);
        EXPECT_GE(tab.left(), 0);
        // QRect::right() is the last column inside the rectangle, hence the width less one.
        EXPECT_LE(tab.right(), pageControl->width() - 1);
        // The caption fits its tab.
        EXPECT_LT(pageControl->fontMetrics().horizontalAdvance(
                      QString::fromStdString(pageControl->Pages(index)->Caption())),
                  tab.width());
        for (int other = 0; other < index; ++other) {
            EXPECT_FALSE(tab.intersects(pageControl->tabRect(other))) << index << " and " << other;
        }
        rowTops.push_back(tab.top());
    }
    // Sorting and dropping duplicates leaves one top for each row, so the number left must equal
    // rowCount().
    std::sort(rowTops.begin(), rowTops.end());
    rowTops.erase(std::unique(rowTops.begin(), rowTops.end()), rowTops.end());
    EXPECT_EQ(static_cast<int>(rowTops.size()), pageControl->rowCount());

    // Each row ends at the same right edge, and the pages lie below all rows.
    int rightEdge = -1;
    for (int top : rowTops) {
        int right = 0;
        for (int index = 0; index < pageControl->PageCount(); ++index) {
            if (pageControl->tabRect(index).top() == top) {
                right = std::max(right, pageControl->tabRect(index).right());
            }
        }
        // The first row sets the edge that the other rows are held to.
        if (rightEdge < 0) {
            rightEdge = right;
        }
        EXPECT_EQ(right, rightEdge);
    }
    const QRect area = pageControl->pageArea();
    // The page may reach up to three pixels into the tab row. With a row top of 40 and a tab
    // height of 20, the area has to start at 57 or lower down, where 60 would be flush.
    EXPECT_GT(area.top(), bottomRowTop() + pageControl->tabRect(0).height() - 4);
    EXPECT_EQ(pageControl->ActivePage()->geometry(), area);
    EXPECT_TRUE(pageControl->rect().contains(area));
}

TEST_F(PageControlTest, FirstPageInFrontWithItsRowNextToThePage) {
    EXPECT_EQ(pageControl->ActivePageIndex(), 0);
    // Page 0 has its row at the bottom, beside the page, not at the top as plain reading order
    // would put it.
    EXPECT_EQ(pageControl->tabRect(0).top(), bottomRowTop());
    EXPECT_TRUE(pageControl->Pages(0)->isVisible());
    for (int index = 1; index < pageControl->PageCount(); ++index) {
        EXPECT_FALSE(pageControl->Pages(index)->isVisible());
    }
}

TEST_F(PageControlTest, ClickingATabInAnotherRowMovesThatRowNextToThePage) {
    // Finds the first tab of the top row; the strict comparison keeps the earlier tab when several
    // share that row.
    int topmost = 0;
    for (int index = 0; index < pageControl->PageCount(); ++index) {
        if (pageControl->tabRect(index).top() < pageControl->tabRect(topmost).top()) {
            topmost = index;
        }
    }
    // If that tab were already in the bottom row, the click would move no row and the test would
    // show nothing.
    ASSERT_NE(pageControl->tabRect(topmost).top(), bottomRowTop());
    // Copied before the click, because the click rearranges the rows and tabRect(0) then gives
    // another place.
    const QRect frontTabBefore = pageControl->tabRect(0);

    QTest::mouseClick(pageControl, Qt::LeftButton, {}, pageControl->tabRect(topmost).center());

    EXPECT_EQ(pageControl->ActivePageIndex(), topmost);
    EXPECT_TRUE(pageControl->Pages(topmost)->isVisible());
    EXPECT_FALSE(pageControl->Pages(0)->isVisible());
    EXPECT_EQ(pageControl->tabRect(topmost).top(), bottomRowTop());
    EXPECT_LT(pageControl->tabRect(0).top(), frontTabBefore.top());
    EXPECT_TRUE(pageControl->hasFocus());
}

TEST_F(PageControlTest, ShortCaptionsStayInOneRow) {
    // As wide as the fixture's control, so only the shorter captions can account for the single
    // row. The sheets are declared after their parent and so are destroyed before it; otherwise
    // the parent would try to delete objects on the stack.
    TPageControl narrow(&window);
    narrow.setGeometry(0, 0, 289, 200);
    TTabSheet first(&narrow);
    first.SetCaption("One");
    TTabSheet second(&narrow);
    second.SetCaption("Two");
    EXPECT_EQ(narrow.rowCount(), 1);
    EXPECT_EQ(narrow.tabRect(0).top(), narrow.tabRect(1).top());
}

TEST_F(PageControlTest, KeysChangePages) {
    EXPECT_TRUE(pageControl->focusPolicy() & Qt::TabFocus);
    pageControl->setFocus();
    QTest::keyClick(pageControl, Qt::Key_Right);
    EXPECT_EQ(pageControl->ActivePageIndex(), 1);
    QTest::keyClick(pageControl, Qt::Key_Left);
    // The second Left is pressed on page 0 and must stay there: the plain arrows do not wrap,
    // unlike the Ctrl keys tested next.
    QTest::keyClick(pageControl, Qt::Key_Left);
    EXPECT_EQ(pageControl->ActivePageIndex(), 0);
}

// From inside a page, in a one-line and in a multi-line box: the common bindings of tabbed
// windows, each cycling through the pages.
TEST_F(PageControlTest, CtrlKeysCycleThroughThePagesFromInsideAPage) {
    // Added after the window was shown, so it needs its own show() before it can take the focus.
    auto* multiLine = new QPlainTextEdit(pageControl->Pages(0));
    multiLine->setGeometry(0, 40, 200, 80);
    multiLine->show();
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    // Going back with Tab can arrive as Backtab or as Tab with Shift held, so both forms are
    // tried.
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {Qt::Key_PageUp, Qt::ControlModifier, -1},
    };
    for (const Case& keys : cases) {
        for (QWidget* box : {static_cast<QWidget*>(editors[0]), static_cast<QWidget*>(multiLine)}) {
            SCOPED_TRACE(QKeySequence(keys.key | keys.modifiers).toString().toStdString() + " in " +
                         box->metaObject()->className());
            pageControl->SetActivePageIndex(0);
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            // Round the pages and one further, over the wrap in either direction.
            for (int press = 1; press <= pageControl->PageCount() + 1; ++press) {
                // A page change hides the box that had the focus, so each press goes to whichever
                // widget holds it now.
                QTest::keyClick(QApplication::focusWidget(), keys.key, keys.modifiers);
                // The remainder of a negative number is negative in C++, so 6 is added before the
                // second remainder. The first step back gives -1 % 6 = -1, then 5, the last page;
                // the sixth gives 0 again.
                EXPECT_EQ(pageControl->ActivePageIndex(), ((press * keys.step) % 6 + 6) % 6);
            }
        }
    }
}

// What a screen reader is given: the tab list, its tabs with their pages, and announcements.
class PageControlAccessibilityTest : public PageControlTest {
  protected:
    void SetUp() override {
        PageControlTest::SetUp();
        // The list is static and still holds what an earlier test recorded. The observer is set
        // only after the pages are built, so building them leaves nothing in it.
        announcements.clear();
        vcl::observeAnnouncements(&record);
    }
    // Runs before the fixture's widgets are destroyed, so their destruction is not recorded.
    void TearDown() override { vcl::observeAnnouncements(nullptr); }

    struct Announcement {
        QObject* object;
        QAccessible::Event type;
        int child;
        // Lets std::find, std::count and whole-vector comparisons match on object, type and tab
        // index together.
        bool operator==(const Announcement&) const = default;
    };
    // Handed over as a plain function without an object, which is why the list it fills is static
    // too.
    static void record(QAccessibleEvent* event) {
        announcements.push_back({event->object(), event->type(), event->child()});
    }
    // True if such an event came at least once, at whatever point; tests that care about number or
    // order count or compare the list themselves.
    [[nodiscard]] bool announced(QAccessible::Event type, int child) const {
        return std::find(announcements.begin(), announcements.end(),
                         Announcement{pageControl, type, child}) != announcements.end();
    }

    static inline std::vector<Announcement> announcements;
};

// Every role in the tree under `root`, depth first.
void collectRoles(QAccessibleInterface* root, std::vector<QAccessible::Role>& roles) {
    for (int index = 0; index < root->childCount(); ++index) {
        QAccessibleInterface* child = root->child(index);
        // A fatal check returns from this call only, which also is why the roles come back through
        // a parameter: gtest allows such checks only in functions returning void.
        ASSERT_NE(child, nullptr);
        roles.push_back(child->role());
        collectRoles(child, roles);
    }
}

TEST_F(PageControlAccessibilityTest, IsANamedListOfNamedTabsEachHoldingItsPage) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pageControl);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Pages"));
    // "Pages" is only the default; a name set on the widget takes its place at once.
    pageControl->setAccessibleName(QStringLiteral("Demonstrations"));
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("Demonstrations"));
    EXPECT_FALSE(list->state().multiSelectable);
    ASSERT_EQ(list->childCount(), 6);

    // Six tabs and nothing else a screen reader reads as one (a property page is one for it).
    std::vector<QAccessible::Role> roles;
    collectRoles(list, roles);
    EXPECT_EQ(std::count(roles.begin(), roles.end(), QAccessible::PageTab), 6);
    EXPECT_EQ(std::count(roles.begin(), roles.end(), QAccessible::PropertyPage), 0);

    for (int index = 0; index < 6; ++index) {
        SCOPED_TRACE(index);
        QAccessibleInterface* tab = list->child(index);
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name).toStdString(), pageControl->Pages(index)->Caption());
        EXPECT_EQ(tab->parent(), list);
        EXPECT_EQ(list->indexOfChild(tab), index);
        const QAccessible::State state = tab->state();
        EXPECT_TRUE(state.selectable);
        EXPECT_TRUE(state.focusable);
        EXPECT_EQ(static_cast<bool>(state.selected), index == 0);
        // Accessible rectangles are in screen coordinates, while tabRect() is relative to the
        // control.
        EXPECT_EQ(tab->rect().center(),
                  pageControl->mapToGlobal(pageControl->tabRect(index).center()));

        // The page under its tab, a plain panel, and the page's controls under the page.
        ASSERT_EQ(tab->childCount(), 1);
        QAccessibleInterface* page = tab->child(0);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->object(), pageControl->Pages(index));
        EXPECT_EQ(page->role(), QAccessible::Pane);
        EXPECT_EQ(page->parent(), tab);
        // The tab above it already carries the caption, so the page has no name of its own.
        EXPECT_TRUE(page->text(QAccessible::Name).isEmpty());
        // Checked from the editor upwards as well as from the page downwards, so the two
        // directions of the tree agree.
        QAccessibleInterface* editor = QAccessible::queryAccessibleInterface(editors[index]);
        EXPECT_EQ(editor->parent(), page);
        EXPECT_GE(page->indexOfChild(editor), 0);
    }
}

TEST_F(PageControlAccessibilityTest, AChangeOfPageMovesTheSelectionAndIsAnnounced) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pageControl);
    pageControl->setFocus();
    // Taking the focus is announced too, and would upset the exact count of focus events below.
    announcements.clear();
    QTest::keyClick(pageControl, Qt::Key_Right);
    ASSERT_EQ(pageControl->ActivePageIndex(), 1);
    EXPECT_TRUE(announced(QAccessible::SelectionRemove, 0));
    EXPECT_TRUE(announced(QAccessible::Selection, 1));
    // Selection changes need only occur, but the focus must be told exactly once for the new tab.
    EXPECT_EQ(std::count(announcements.begin(), announcements.end(),
                         Announcement{pageControl, QAccessible::Focus, 1}),
              1);
    EXPECT_FALSE(list->child(0)->state().selected);
    EXPECT_TRUE(list->child(1)->state().selected);
    EXPECT_TRUE(list->child(1)->state().focused);
    EXPECT_EQ(list->focusChild(), list->child(1));

    // Pressing a tab through its action brings its page to the front, as a click does.
    QAccessibleActionInterface* press = list->child(4)->actionInterface();
    ASSERT_NE(press, nullptr);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(pageControl->ActivePageIndex(), 4);
    EXPECT_TRUE(announced(QAccessible::Selection, 4));

    // Page 4 is in front here, so the new name of a page in the background is announced as well.
    pageControl->Pages(2)->SetCaption("Renamed");
    EXPECT_TRUE(announced(QAccessible::NameChanged, 2));
    EXPECT_EQ(list->child(2)->text(QAccessible::Name), QStringLiteral("Renamed"));
}

// The focus on the control is the front tab's, told once however it arrives (Qt tells its own
// focus on the control first, where a platform bridge listens; the tab's must come after).
TEST_F(PageControlAccessibilityTest, TheFocusOnTheControlIsToldAsTheFrontTabs) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pageControl);
    pageControl->SetActivePageIndex(3);
    editors[3]->setFocus();
    // Delivers what the setup still has pending, so that the clear below really starts from
    // nothing.
    QCoreApplication::processEvents();
    // The complete list expected: one focus event for tab 3, with no second one and none for the
    // control itself.
    const std::vector<Announcement> frontTabFocused{{pageControl, QAccessible::Focus, 3}};

    announcements.clear();
    pageControl->setFocus(Qt::BacktabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(announcements, frontTabFocused);
    EXPECT_EQ(list->focusChild(), list->child(3));

    // Ctrl+PageDown from inside a page brings the focus straight to the new front tab, through
    // no control of either page (the next one in the focus chain is on the new page).
    pageControl->SetActivePageIndex(2);
    editors[2]->setFocus();
    QCoreApplication::processEvents();
    std::vector<QWidget*> focused;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged,
                         [&focused](QWidget*, QWidget* now) { focused.push_back(now); });
    QTest::keyClick(editors[2], Qt::Key_PageDown, Qt::ControlModifier);
    // The lambda refers to a local vector, so the connection must not outlive this function.
    QObject::disconnect(watch);
    ASSERT_EQ(pageControl->ActivePageIndex(), 3);
    // Exactly one change of focus, straight to the control. Had an editor of either page held it
    // for a moment, it would be listed here too.
    EXPECT_EQ(focused, std::vector<QWidget*>{pageControl});
    // Drops what was told during the key press itself. The tab's focus event comes only when the
    // event loop runs, so it is still caught below.
    announcements.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(announcements, frontTabFocused);
}

// A client that follows the events, as an assistive technology does through Qt's AT-SPI
// bridge: each selection or "selected" state event about a tab makes it read that tab's
// state there and then. Whatever way the pages change, it never holds two tabs selected, and
// once a change is told it holds exactly the front one. It hears every event the control
// hands to Qt through the announcement observer: Qt 6.4 calls an update handler only while a
// platform bridge is active, which the offscreen platform never is.
class SelectionFollowingClient {
  public:
    // Starts from the states the tabs report now, as a client does on first meeting the control;
    // from then on only events change what it believes.
    explicit SelectionFollowingClient(TPageControl* pageControl)
        : list_(QAccessible::queryAccessibleInterface(pageControl)) {
        for (int index = 0; index < list_->childCount(); ++index) {
            believed_[list_->child(index)] = list_->child(index)->state().selected;
        }
        heard.clear();
        vcl::observeAnnouncements(&hear);
    }
    ~SelectionFollowingClient() { vcl::observeAnnouncements(nullptr); }
    // A copy's destructor would remove the observer while the original still relies on it.
    SelectionFollowingClient(const SelectionFollowingClient&) = delete;
    SelectionFollowingClient& operator=(const SelectionFollowingClient&) = delete;

    // Replays what was heard since the last call; fails where two tabs were ever held.
    void replay() {
        for (const Heard& event : heard) {
            // Events about other objects are passed over; indexing the map with them would add
            // entries that are not tabs.
            if (believed_.count(event.tab) != 0) {
                believed_[event.tab] = event.selectedThen;
            }
            // Checked after each event, not just at the end. Going from tab 0 to tab 1, hearing
            // first that 0 is off and then that 1 is on gives counts of 0 and 1; the reverse order
            // would give 2 for a moment and fail.
            EXPECT_LE(selectedCount(), 1) << "after event " << event.type;
        }
        heard.clear();
    }
    [[nodiscard]] int selectedCount() const {
        return static_cast<int>(std::count_if(believed_.begin(), believed_.end(),
                                              [](const auto& tab) { return tab.second; }));
    }
    [[nodiscard]] bool believesSelected(int index) const {
        return believed_.at(list_->child(index));
    }

  private:
    struct Heard {
        QAccessible::Event type;
        QAccessibleInterface* tab;
        // The state as it was when the event came. Read later, in replay(), it would be the final
        // state, and a passing double selection would go unseen.
        bool selectedThen;
    };
    static void hear(QAccessibleEvent* event) {
        const QAccessible::Event type = event->type();
        // Only state change events carry changedStates(), so the type is tested before the cast.
        const bool aboutSelection =
            type == QAccessible::Selection || type == QAccessible::SelectionAdd ||
            type == QAccessible::SelectionRemove ||
            (type == QAccessible::StateChanged &&
             static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().selected);
        QAccessibleInterface* about = event->accessibleInterface();
        if (aboutSelection && about != nullptr) {
            heard.push_back({type, about, static_cast<bool>(about->state().selected)});
        }
    }

    static inline std::vector<Heard> heard;
    QAccessibleInterface* list_;
    std::map<QAccessibleInterface*, bool> believed_;
};

TEST_F(PageControlAccessibilityTest, AClientFollowingTheEventsHoldsExactlyTheFrontTabSelected) {
    SelectionFollowingClient client(pageControl);
    ASSERT_EQ(client.selectedCount(), 1);
    ASSERT_TRUE(client.believesSelected(0));

    // Replays first, so each way of changing the page is judged on its own events, and the trace
    // names the one that failed.
    const auto expectOnlyTheFrontTab = [&](const char* how) {
        SCOPED_TRACE(how);
        client.replay();
        EXPECT_EQ(client.selectedCount(), 1);
        EXPECT_TRUE(client.believesSelected(pageControl->ActivePageIndex()));
    };
    pageControl->setFocus();
    QTest::keyClick(pageControl, Qt::Key_Right);
    ASSERT_EQ(pageControl->ActivePageIndex(), 1);
    expectOnlyTheFrontTab("an arrow key on the tabs");

    editors[1]->setFocus();
    QTest::keyClick(editors[1], Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(pageControl->ActivePageIndex(), 2);
    expectOnlyTheFrontTab("Ctrl+PageDown from inside a page");

    // Goes from page 2 to page 5, so the selection also has to hold when pages in between are
    // skipped.
    QTest::mouseClick(pageControl, Qt::LeftButton, {}, pageControl->tabRect(5).center());
    ASSERT_EQ(pageControl->ActivePageIndex(), 5);
    expectOnlyTheFrontTab("a click on a tab in another row");

    QAccessible::queryAccessibleInterface(pageControl)
        ->child(0)
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(pageControl->ActivePageIndex(), 0);
    expectOnlyTheFrontTab("the press action of a tab");
}

TEST_F(PageControlAccessibilityTest, TheTabOfARemovedPageAnswersNothing) {
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(pageControl);
    // The pointer is kept across the deletion on purpose: a client may still hold a tab whose page
    // is gone, and must get empty answers from it.
    QAccessibleInterface* lastTab = list->child(5);
    ASSERT_TRUE(lastTab->isValid());
    delete pageControl->Pages(5);
    EXPECT_EQ(list->childCount(), 5);
    EXPECT_FALSE(lastTab->isValid());
    EXPECT_TRUE(lastTab->state().invalid);
    EXPECT_EQ(lastTab->child(0), nullptr);
    EXPECT_EQ(lastTab->parent(), nullptr);
    EXPECT_TRUE(lastTab->text(QAccessible::Name).isEmpty());
    // The list no longer knows the tab, so the link is cut in both directions.
    EXPECT_EQ(list->indexOfChild(lastTab), -1);
}

}  // namespace
