// The string-replace operation. The before box is written just before the replace call and the
// after box only with its answer, so a failure leaves the after box as it was.
#include "operations/StringReplace.h"

#include "CoRegExp.h"
#include "RegExpCalls.h"
#include "com/Text.h"
#include "com/Variant.h"

namespace operations {

using namespace VBScript_RegExp_55_TLB;

void replaceString(const ReplaceCase& replaceCase, TextTarget& before, TextTarget& after) {
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, replaceCase.pattern);
    const com::Variant replacement(com::toWide(replaceCase.replacement));
    setGlobal(*regExp, replaceCase.global);
    before.setText(replaceCase.input);
    const com::Bstr result = replace(*regExp, com::toBstr(replaceCase.input), replacement);
    after.setText(com::toNarrow(result.view()));
}

}  // namespace operations
