// The window's layout: the form and one row per control, in the order of creation. The pages
// come in the order of their tabs; each page's controls in the order the page is built.
#include <span>

#include "Unit1.h"
#include "operations/GroupListing.h"
#include "operations/Samples.h"
#include "vcl/FormLayout.h"

namespace {

namespace samples = operations::samples;
using vcl::bold;
using vcl::noTabStop;
using vcl::ownFont;
using vcl::parentFont;
using Form = TfrmRegExp;
using Lines = std::span<const std::string_view>;

// The name is also the key by which the PageControl1 row gives its parent, so the two strings must
// change together. Sizes are of the client area, without border and caption: the page control
// fills the full width of 289 and 481 of the 484 height. The controls sit at fixed pixel
// positions, and bsSingle without a maximise button keeps the user from resizing the window around
// them. The widest reach is Edit1's, 8 + 265 = 273, so a narrower form would soon cut controls
// off.
const vcl::FormRow form{
    .name = "frmRegExp",
    .caption = "Regular Expressions",
    .left = 352,
    .top = 166,
    .clientWidth = 289,
    .clientHeight = 484,
    .borderStyle = vcl::TFormBorderStyle::bsSingle,
    .borderIcons = {.biSystemMenu = true, .biMinimize = false, .biMaximize = false},
    .color = vcl::TColor::clBtnFace,
    .font = {.name = "MS Sans Serif", .height = -11, .bold = false},
};

// clang-format off
const vcl::ControlRow<Form> controls[] = {
// name                 member                     parent          left top  width height  font               caption or lines                   tab        click                          announces
{"PageControl1",       &Form::PageControl1,      "frmRegExp",    {0,   0,   289, 481},  ownFont(-15, bold), {},                                 0},

{"TabSheet2",          &Form::TabSheet2,         "PageControl1", {},                    parentFont,         "Simple Matching"},
{"Label3",             &Form::Label3,            "TabSheet2",    {8,   8,   81,  20},   ownFont(-16),       "Source text",                      noTabStop, nullptr,                       "mText"},
{"mText",              &Form::mText,             "TabSheet2",    {8,   32,  201, 81},   ownFont(-16, bold), Lines(samples::simpleMatchingLines), 0},
{"Label5",             &Form::Label5,            "TabSheet2",    {8,   120, 52,  20},   ownFont(-16),       "Pattern",                          noTabStop, nullptr,                       "edtPattern"},
{"edtPattern",         &Form::edtPattern,        "TabSheet2",    {8,   144, 105, 24},   parentFont,         samples::simpleMatchingPattern,     3},
{"btnMatch",           &Form::btnMatch,          "TabSheet2",    {8,   176, 89,  25},   parentFont,         "Apply ",                           1,         &Form::btnMatchClick},
{"Label4",             &Form::Label4,            "TabSheet2",    {8,   208, 54,  20},   ownFont(-16),       "Results",                          noTabStop, nullptr,                       "mMatches"},
{"mMatches",           &Form::mMatches,          "TabSheet2",    {8,   229, 105, 89},   ownFont(-16, bold), {},                                 2},

{"TabSheet1",          &Form::TabSheet1,         "PageControl1", {},                    ownFont(-16),       "String Replace"},
{"Label1",             &Form::Label1,            "TabSheet1",    {16,  8,   175, 20},   ownFont(-16),       "Before replace operation",         noTabStop, nullptr,                       "edtBefore"},
{"Label2",             &Form::Label2,            "TabSheet1",    {16,  72,  162, 20},   ownFont(-16),       "After replace operation",          noTabStop, nullptr,                       "edtAfter"},
{"btnReplace",         &Form::btnReplace,        "TabSheet1",    {16,  144, 145, 25},   ownFont(-16, bold), "Replace String",                   0,         &Form::btnReplaceClick},
{"edtBefore",          &Form::edtBefore,         "TabSheet1",    {16,  32,  249, 28},   parentFont,         {},                                 1},
{"edtAfter",           &Form::edtAfter,          "TabSheet1",    {16,  96,  249, 28},   parentFont,         {},                                 2},
{"btnAugment",         &Form::btnAugment,        "TabSheet1",    {16,  184, 145, 25},   ownFont(-16, bold), "Augment String",                   3,         &Form::btnAugmentClick},
{"btnSwap",            &Form::btnSwap,           "TabSheet1",    {16,  224, 145, 25},   ownFont(-16, bold), "Swap Words",                       4,         &Form::btnSwapClick},

{"TabSheet3",          &Form::TabSheet3,         "PageControl1", {},                    parentFont,         "Postcode Matching"},
{"Label6",             &Form::Label6,            "TabSheet3",    {8,   0,   81,  20},   ownFont(-16),       "Source text",                      noTabStop, nullptr,                       "mPostcodes"},
{"mPostcodes",         &Form::mPostcodes,        "TabSheet3",    {8,   24,  201, 97},   ownFont(-16, bold), Lines(samples::postcodeLines),      0},
{"Label7",             &Form::Label7,            "TabSheet3",    {8,   120, 52,  20},   ownFont(-16),       "Pattern",                          noTabStop, nullptr,                       "Edit1"},
{"Edit1",              &Form::Edit1,             "TabSheet3",    {8,   144, 265, 21},   ownFont(-12, bold), samples::postcodePattern,           1},
{"btnPostcodeMatch",   &Form::btnPostcodeMatch,  "TabSheet3",    {8,   176, 89,  25},   parentFont,         "Apply ",                           2,         &Form::btnPostcodeMatchClick},
{"Label8",             &Form::Label8,            "TabSheet3",    {8,   208, 54,  20},   ownFont(-16),       "Results",                          noTabStop, nullptr,                       "mMatchedPostcodes"},
{"mMatchedPostcodes",  &Form::mMatchedPostcodes, "TabSheet3",    {8,   229, 105, 89},   ownFont(-16, bold), {},                                 3},

{"TabSheet4",          &Form::TabSheet4,         "PageControl1", {},                    parentFont,         "More Simple Matching"},
{"Label9",             &Form::Label9,            "TabSheet4",    {8,   8,   81,  20},   ownFont(-16),       "Source text",                      noTabStop, nullptr,                       "mSentences"},
{"mSentences",         &Form::mSentences,        "TabSheet4",    {8,   32,  201, 81},   ownFont(-16, bold), Lines(samples::sentenceLines),      0},
{"Label11",            &Form::Label11,           "TabSheet4",    {8,   120, 52,  20},   ownFont(-16),       "Pattern",                          noTabStop, nullptr,                       "Edit2"},
{"Edit2",              &Form::Edit2,             "TabSheet4",    {8,   144, 105, 24},   parentFont,         samples::sentencePattern,           1},
{"btnApply",           &Form::btnApply,          "TabSheet4",    {8,   176, 89,  25},   parentFont,         "Apply ",                           2,         &Form::btnApplyClick},
{"Label10",            &Form::Label10,           "TabSheet4",    {8,   208, 54,  20},   ownFont(-16),       "Results",                          noTabStop, nullptr,                       "mAdvancedResults"},
{"mAdvancedResults",   &Form::mAdvancedResults,  "TabSheet4",    {8,   229, 201, 89},   ownFont(-16, bold), {},                                 3},

{"TabSheet5",          &Form::TabSheet5,         "PageControl1", {},                    parentFont,         "Advanced Matching"},
{"Label12",            &Form::Label12,           "TabSheet5",    {8,   4,   81,  20},   ownFont(-16),       "Source text",                      noTabStop, nullptr,                       "mSource"},
{"Label13",            &Form::Label13,           "TabSheet5",    {8,   100, 52,  20},   ownFont(-16),       "Pattern",                          noTabStop, nullptr,                       "Edit3"},
{"Label14",            &Form::Label14,           "TabSheet5",    {8,   148, 54,  20},   ownFont(-16),       "Results",                          noTabStop, nullptr,                       "mResults"},
{"mSource",            &Form::mSource,           "TabSheet5",    {8,   24,  201, 73},   ownFont(-13, bold), Lines(samples::advancedLines),      0},
{"Edit3",              &Form::Edit3,             "TabSheet5",    {8,   120, 129, 24},   ownFont(-13, bold), operations::groupListingPattern,    1},
{"btnAdvancedApply",   &Form::btnAdvancedApply,  "TabSheet5",    {144, 120, 89,  25},   parentFont,         "Apply ",                           2,         &Form::btnAdvancedApplyClick},
{"mResults",           &Form::mResults,          "TabSheet5",    {8,   168, 201, 217},  ownFont(-13, bold), {},                                 3},

{"TabSheet6",          &Form::TabSheet6,         "PageControl1", {},                    parentFont,         "Scratch"},
{"Label15",            &Form::Label15,           "TabSheet6",    {8,   8,   81,  20},   ownFont(-16),       "Source text",                      noTabStop, nullptr,                       "Memo1"},
{"Memo1",              &Form::Memo1,             "TabSheet6",    {8,   32,  201, 97},   ownFont(-16, bold), Lines(samples::scratchLines),       0},
{"Label16",            &Form::Label16,           "TabSheet6",    {8,   128, 52,  20},   ownFont(-16),       "Pattern",                          noTabStop, nullptr,                       "Edit4"},
{"Edit4",              &Form::Edit4,             "TabSheet6",    {8,   152, 105, 24},   parentFont,         samples::scratchInitialPattern,     1},
{"Button1",            &Form::Button1,           "TabSheet6",    {8,   184, 89,  25},   parentFont,         "Apply ",                           2,         &Form::Button1Click},
{"Label17",            &Form::Label17,           "TabSheet6",    {8,   216, 54,  20},   ownFont(-16),       "Results",                          noTabStop, nullptr,                       "Memo2"},
{"Memo2",              &Form::Memo2,             "TabSheet6",    {8,   237, 257, 108},  ownFont(-16, bold), {},                                 3},
};
// clang-format on

}  // namespace

// The order of construction matters here. The TForm base is built first from the form row, then
// the nullptr initialisers of the control members run, and only then the body. Controls must
// therefore be built in the body: pointers stored while the base was being constructed would be
// reset to null. A member without a row in the table stays null, and the click handlers
// dereference their boxes without a check, so a new control needs both a member and a row. If
// building throws a std::exception, main reports it and ends with a failure code.
TfrmRegExp::TfrmRegExp() : TForm(form) {
    // The span carries the array's length, so rows can be added with no count to update. Keep a
    // parent's row above those of its children: PageControl1 comes before the sheets, and each
    // sheet before its own controls. The announces names point the other way, as Label3 names
    // mText one row before it appears. Tab numbers start at 0 on each page and need not follow row
    // order: on TabSheet2 edtPattern is created before btnMatch but has 3 against its 1. The
    // pattern boxes start from the same constants the operations use, so changing a constant
    // changes both.
    vcl::buildControls(*this, std::span<const vcl::ControlRow<Form>>(controls));
}
