// The program's window: six tabbed pages demonstrating regular expressions. TfrmRegExp holds
// one member per control of its layout (the form owns the controls) and the eight click
// handlers, each handing its page's boxes to one of the operations.
#pragma once

#include "vcl/Button.h"
#include "vcl/Edit.h"
#include "vcl/Form.h"
#include "vcl/Label.h"
#include "vcl/Memo.h"
#include "vcl/Object.h"
#include "vcl/PageControl.h"
#include "vcl/TabSheet.h"

class TfrmRegExp : public TForm {
  public:
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TButton* btnReplace = nullptr;
    TEdit* edtBefore = nullptr;
    TEdit* edtAfter = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TButton* btnAugment = nullptr;
    TMemo* mText = nullptr;
    TButton* btnMatch = nullptr;
    TMemo* mMatches = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* edtPattern = nullptr;
    TLabel* Label5 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TLabel* Label6 = nullptr;
    TMemo* mPostcodes = nullptr;
    TLabel* Label7 = nullptr;
    TEdit* Edit1 = nullptr;
    TButton* btnPostcodeMatch = nullptr;
    TLabel* Label8 = nullptr;
    TMemo* mMatchedPostcodes = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    TLabel* Label9 = nullptr;
    TMemo* mSentences = nullptr;
    TEdit* Edit2 = nullptr;
    TButton* btnApply = nullptr;
    TLabel* Label10 = nullptr;
    TMemo* mAdvancedResults = nullptr;
    TLabel* Label11 = nullptr;
    TTabSheet* TabSheet5 = nullptr;
    TLabel* Label12 = nullptr;
    TMemo* mSource = nullptr;
    TLabel* Label13 = nullptr;
    TEdit* Edit3 = nullptr;
    TButton* btnAdvancedApply = nullptr;
    TLabel* Label14 = nullptr;
    TMemo* mResults = nullptr;
    TTabSheet* TabSheet6 = nullptr;
    TLabel* Label15 = nullptr;
    TMemo* Memo1 = nullptr;
    TEdit* Edit4 = nullptr;
    TLabel* Label16 = nullptr;
    TButton* Button1 = nullptr;
    TLabel* Label17 = nullptr;
    TMemo* Memo2 = nullptr;
    TButton* btnSwap = nullptr;

    void btnMatchClick(TObject* Sender);
    void btnReplaceClick(TObject* Sender);
    void btnAugmentClick(TObject* Sender);
    void btnPostcodeMatchClick(TObject* Sender);
    void btnApplyClick(TObject* Sender);
    void btnAdvancedApplyClick(TObject* Sender);
    void Button1Click(TObject* Sender);
    void btnSwapClick(TObject* Sender);

    // Builds the window and all its controls from the layout (Unit1Layout.cpp).
    TfrmRegExp();
};

// The window while it exists; set by Application->CreateForm.
extern TfrmRegExp* frmRegExp;
