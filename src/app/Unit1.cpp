/*
 * Runs one regular-expression operation per button click. A handler wraps the boxes it writes to
 * in adapters local to the click, passes them with a pattern and source text, and the operation
 * fills them before the handler returns. Only Button1Click takes its pattern from a box; the other
 * handlers use constants, so typing in those pages' pattern boxes does not change what is searched
 * for. No handler catches anything, so a ComError leaves through it to whoever raised the click.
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

namespace samples = operations::samples;

// With the box's first text the list is 10, 3 and 700: listMatches sets the global flag, so the
// search goes on past the first number.
void TfrmRegExp::btnMatchClick(TObject*) {
    MemoResults results(*mMatches);
    operations::listMatches(samples::simpleMatchingPattern, mText->Text(), results);
}

// The case is fixed, so text typed in either box is overwritten rather than read. "Hello big Blue
// world" becomes "Hello big Red world"; with global false only the first match would be replaced.
void TfrmRegExp::btnReplaceClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::replaceStringCase, before, after);
}

// The pattern [n|c]ow finds "now" and "cow" in "How now, brown cow", and global is true, so both
// are replaced. "How" and "brown" stay, as no n or c stands before their "ow".
void TfrmRegExp::btnAugmentClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::augmentStringCase, before, after);
}

// With the first text three of the four lines match. In "AB10 1XR" the one-letter and one-digit
// alternatives fail first and the two-character ones then fit; "A B 10 1 XR" fails because no
// letter is directly followed by a digit.
void TfrmRegExp::btnPostcodeMatchClick(TObject*) {
    MemoResults results(*mMatchedPostcodes);
    operations::listMatches(samples::postcodePattern, mPostcodes->Text(), results);
}

void TfrmRegExp::btnApplyClick(TObject*) {
    MemoResults results(*mAdvancedResults);
    operations::listMatches(samples::sentencePattern, mSentences->Text(), results);
}

// listGroups takes a LineSink and never clears it, unlike listMatches. The first text gives four
// matches of three lines each, such as 12-345, $1 = 12 and $2 = 345, so a second click brings the
// box from 12 lines to 24.
void TfrmRegExp::btnAdvancedApplyClick(TObject*) {
    MemoResults results(*mResults);
    operations::listGroups(mSource->Text(), results);
}

// The edit gives narrow text while a pattern is UTF-16, hence the conversion. The temporary string
// outlives the call, so the view listMatches receives stays valid throughout.
void TfrmRegExp::Button1Click(TObject*) {
    MemoResults results(*Memo2);
    operations::listMatches(com::toWide(Edit4->Text()), Memo1->Text(), results);
}

// The four words are captured as $1 to $4 and written back in reverse, so "North South East West"
// becomes "West East South North".
void TfrmRegExp::btnSwapClick(TObject*) {
    EditText before(*edtBefore), after(*edtAfter);
    operations::replaceString(samples::swapWordsCase, before, after);
}
