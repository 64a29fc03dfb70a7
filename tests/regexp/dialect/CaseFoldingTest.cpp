// The case-folding closure against its definition, worked out unit by unit: a unit is in the
// closure of S exactly when its canonical value is the canonical value of a member of S.
#include <gtest/gtest.h>

#include <array>

#include "regexp/dialect/CaseFolding.h"

namespace regexp::dialect {
namespace {

CodeUnitSet closureByDefinition(const CodeUnitSet& set) {
    std::vector<bool> canonicalOfMember(0x10000, false);
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (set.contains(unit))
            canonicalOfMember[canonicalize(static_cast<char16_t>(unit))] = true;
    }
    CodeUnitSet result;
    for (std::uint32_t unit = 0; unit <= 0xFFFF; ++unit) {
        if (canonicalOfMember[canonicalize(static_cast<char16_t>(unit))])
            result.add(unit);
    }
    return result;
}

TEST(CaseFoldingTest, CanonicalValuesFollowUpperCaseButNeverLeaveForAscii) {
    EXPECT_EQ(canonicalize(u'a'), u'A');
    EXPECT_EQ(canonicalize(u'\u00e9'), u'\u00c9');
    EXPECT_EQ(canonicalize(u'\u03c2'), u'\u03a3');
    EXPECT_EQ(canonicalize(u'\u00b5'), u'\u039c');
    EXPECT_EQ(canonicalize(u'\u017f'), u'\u017f');  // upper case is 'S'
    EXPECT_EQ(canonicalize(u'\u0131'), u'\u0131');  // upper case is 'I'
    EXPECT_EQ(canonicalize(u'\u00df'), u'\u00df');  // upper case is "SS"
    EXPECT_EQ(canonicalize(u'\u212a'), u'\u212a');
    EXPECT_EQ(canonicalize(char16_t{0xD801}), char16_t{0xD801});  // a lone surrogate
}

TEST(CaseFoldingTest, ClosureMatchesItsDefinition) {
    const std::array<CodeUnitSet, 7> sets{
        CodeUnitSet{{u'a', u'z'}},
        CodeUnitSet{{0x3C2, 0x3C2}},
        CodeUnitSet{{0x100, 0x17F}, {0x1F80, 0x1FFF}},
        CodeUnitSet{{0xB5, 0xB5}, {0x1C4, 0x1CC}},
        wordSet().complement(),
        CodeUnitSet{{0, 0xFFFF}},
        CodeUnitSet{
            {0x400, 0x52F}, {0x10A0, 0x10FF}, {0x2C00, 0x2CFF}, {0xA640, 0xA7FF}, {0xFF21, 0xFF5A}},
    };
    for (const CodeUnitSet& set : sets) {
        EXPECT_EQ(caseClosure(set).ranges(), closureByDefinition(set).ranges());
    }
}

}  // namespace
}  // namespace regexp::dialect
