/*
 * Connects the window's buttons to the regular-expression operations. Five handlers list matches
 * or groups from a memo, and three replace text in the shared before and after boxes. Apart from
 * the scratch page, whose pattern is typed by the user, patterns are compiled-in constants.
 * Failures are not caught here, so they leave the handler.
 */
#include "Unit1.h"

#include <string>

#include "BoxTargets.h"
#include "com/Text.h"
#include "operations/GroupListing.h"
#include "operations/MatchListing.h"
#include "operations/Samples.h"
#include "operations/StringReplace.h"

TfrmRegExp* frmRegExp = nullptr;

// The listing handlers read their boxes here, run their operation on a work thread and put
// its lines into their results box once it has ended (BoxTargets.h); the string-replace
// handlers, with their fixed short texts, write their boxes directly.

namespace samples = operations::samples;

void TfrmRegExp::btnMatchClick(TObject*) {
    listIntoMemo(*mMatches, [source = mText->Text()](operations::ResultsBox& results) {
        operations::listMatches(samples::simpleMatchingPattern, source, results);
    });
}

// The input comes from the fixed case, not the before box: "Hello big Blue world" becomes "Hello
// big Red world".
void TfrmRegExp::btnReplaceClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::replaceStringCase, before, after);
}

void TfrmRegExp::btnAugmentClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::augmentStringCase, before, after);
}

void TfrmRegExp::btnPostcodeMatchClick(TObject*) {
    listIntoMemo(*mMatchedPostcodes,
                 [source = mPostcodes->Text()](operations::ResultsBox& results) {
                     operations::listMatches(samples::postcodePattern, source, results);
                 });
}

// Multi-line matching lets ^ match at each line start, so the sample's first and third lines
// match.
void TfrmRegExp::btnApplyClick(TObject*) {
    listIntoMemo(*mAdvancedResults, [source = mSentences->Text()](operations::ResultsBox& results) {
        operations::listMatches(samples::sentencePattern, source, results);
    });
}

// A match "12-345" yields three lines: itself, "    $1 = 12" and "    $2 = 345".
void TfrmRegExp::btnAdvancedApplyClick(TObject*) {
    listIntoMemo(*mResults, [source = mSource->Text()](operations::ResultsBox& results) {
        operations::listGroups(source, results);
    });
}

void TfrmRegExp::Button1Click(TObject*) {
    // Both captures are evaluated before the work thread starts; the closure must own the pattern
    // because listMatches takes only a view.
    listIntoMemo(*Memo2, [pattern = com::toWide(Edit4->Text()),
                          source = Memo1->Text()](operations::ResultsBox& results) {
        operations::listMatches(pattern, source, results);
    });
}

// Four captured words are written back in reverse: "West East South North".
void TfrmRegExp::btnSwapClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::swapWordsCase, before, after);
}
