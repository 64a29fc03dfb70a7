// TTabSheet: one page of a TPageControl. Its tab shows Caption; its children are placed from
// the top-left corner of the page area. Created with its page control as parent, which owns it.
#pragma once

#include <string>
#include <string_view>

#include <QString>
#include <QWidget>

class TPageControl;

class TTabSheet : public QWidget {
    Q_OBJECT
  public:
    // Appends the page to `pageControl` as its last tab.
    explicit TTabSheet(TPageControl* pageControl);
    ~TTabSheet() override;

    [[nodiscard]] std::string Caption() const;
    void SetCaption(std::string_view caption);

    [[nodiscard]] TPageControl* PageControl() const { return pageControl_; }

  private:
    friend class TPageControl;
    TPageControl* pageControl_;  // null once the page control is being destroyed
    QString caption_;
};
