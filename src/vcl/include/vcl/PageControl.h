// TPageControl: pages behind rows of tabs. The tabs wrap into as many rows as their captions
// need in the control's own font; with several rows each row is stretched to the full width,
// and the row of the page in front is always the one next to the page (picking a tab in
// another row rotates the rows). Drawn with the current QStyle's tab and frame elements so it
// looks native. A screen reader sees a list of page tabs, each holding its page; a change of
// page is announced as the old tab's loss of the selection and the new tab's gain.
//
// It is a tab stop. Left/Up and Right/Down pick the previous and next page while it has the
// focus; Ctrl+Tab or Ctrl+PageDown and Ctrl+Shift+Tab or Ctrl+PageUp do so, cycling, from
// anywhere inside it. Changing pages shows the other page and changes nothing on either. The
// pages are its children.
#pragma once

#include <vector>

#include <QAccessible>
#include <QRect>
#include <QWidget>

class TTabSheet;

class TPageControl : public QWidget {
    Q_OBJECT
  public:
    explicit TPageControl(QWidget* parent);
    ~TPageControl() override;

    [[nodiscard]] int PageCount() const { return static_cast<int>(pages_.size()); }
    [[nodiscard]] TTabSheet* Pages(int index) const { return pages_.at(index); }

    [[nodiscard]] TTabSheet* ActivePage() const;
    void SetActivePage(TTabSheet* page);
    [[nodiscard]] int ActivePageIndex() const { return activeIndex_; }
    void SetActivePageIndex(int index);

    // Tab geometry, in the control's coordinates.
    [[nodiscard]] int rowCount() const { return static_cast<int>(rows_.size()); }
    [[nodiscard]] QRect tabRect(int index) const { return tabRects_.at(index); }
    // The area the pages fill: the control less its rows of tabs and its frame.
    [[nodiscard]] QRect pageArea() const { return pageArea_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    friend class TTabSheet;
    void insertPage(TTabSheet* page);
    void removePage(TTabSheet* page);
    void captionChanged(TTabSheet* page);
    void announceTab(QAccessible::Event event, int index);
    // Tells that the tab at `index` gained or lost the selection, as it now is.
    void announceSelectionChange(int index);
    void cyclePages(int step);

    // Recomputes rows, tab rectangles and page area, and places the pages.
    void relayout();
    [[nodiscard]] int tabHeight() const;
    [[nodiscard]] int naturalTabWidth(int index) const;
    [[nodiscard]] int rowOf(int index) const;

    std::vector<TTabSheet*> pages_;
    int activeIndex_ = -1;
    std::vector<std::vector<int>> rows_;  // page indices per row, in wrapping order
    std::vector<QRect> tabRects_;
    QRect frameRect_;
    QRect pageArea_;
};
