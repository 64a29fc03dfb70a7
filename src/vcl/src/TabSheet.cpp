/*
 * Keeps a page registered with its page control from construction to destruction and reports
 * caption changes to it. Construction needs a non-null control; later calls skip a null one.
 */
#include "vcl/TabSheet.h"

#include "QtText.h"
#include "vcl/PageControl.h"

TTabSheet::TTabSheet(TPageControl* pageControl) : QWidget(pageControl), pageControl_(pageControl) {
    pageControl_->insertPage(this);
}

TTabSheet::~TTabSheet() {
    if (pageControl_ != nullptr) {
        pageControl_->removePage(this);
    }
}

std::string TTabSheet::Caption() const {
    return caption_.toStdString();
}

void TTabSheet::SetCaption(std::string_view caption) {
    caption_ = vcl::toQString(caption);
    if (pageControl_ != nullptr) {
        pageControl_->captionChanged(this);
    }
}
