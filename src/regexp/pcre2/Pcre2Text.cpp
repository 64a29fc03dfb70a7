#include "regexp/pcre2/Pcre2Text.h"

#include <algorithm>

namespace regexp::pcre2 {

// The parsed pattern is the dialect's; this file only reads it.
using namespace dialect;
namespace {

bool isAsciiAlphanumeric(std::uint32_t unit) {
    return (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
           (unit >= u'a' && unit <= u'z');
}

void appendHex(std::u16string& out, std::uint32_t unit) {
    static constexpr char16_t digits[] = u"0123456789abcdef";
    out += u"\\x{";
    bool started = false;
    for (int shift = 12; shift >= 0; shift -= 4) {
        const std::uint32_t digit = (unit >> shift) & 0xF;
        if (digit != 0 || started || shift == 0) {
            out.push_back(digits[digit]);
            started = true;
        }
    }
    out.push_back(u'}');
}

void appendClassMember(std::u16string& out, std::uint32_t unit) {
    if (isAsciiAlphanumeric(unit)) {
        out.push_back(static_cast<char16_t>(unit));
    } else {
        appendHex(out, unit);
    }
}

void appendClass(std::u16string& out, const CodeUnitSet& set, bool negated) {
    out += negated ? u"[^" : u"[";
    for (const CodeUnitSet::Range& range : set.ranges()) {
        appendClassMember(out, range.first);
        if (range.last > range.first + 1) {
            out.push_back(u'-');
        }
        if (range.last > range.first) {
            appendClassMember(out, range.last);
        }
    }
    out.push_back(u']');
}

// PCRE2 10.42's JIT misses matches of a negated class that leaves one or two units below 0x100
// and every unit above it: `[^\x{1}-\x{ff}]` finds nothing in "\x{100}". Its start-of-match
// search looks for the low units only. Such sets are written out positively instead.
bool negatedFormMisleadsTheJit(const CodeUnitSet& set) {
    std::uint32_t lowUnits = 0;
    bool coversHighUnits = false;
    for (const CodeUnitSet::Range& range : set.ranges()) {
        if (range.first < 0x100) {
            lowUnits += std::min<std::uint32_t>(range.last, 0xFF) - range.first + 1;
        }
        coversHighUnits = range.first <= 0x100 && range.last == CodeUnitSet::lastUnit;
    }
    return coversHighUnits && lowUnits <= 2;
}

}  // namespace

void appendLiteral(std::u16string& out, char16_t unit) {
    if (isAsciiAlphanumeric(unit)) {
        out.push_back(unit);
    } else {
        appendHex(out, unit);
    }
}

void appendSet(std::u16string& out, const CodeUnitSet& set, bool caseless) {
    const auto& ranges = set.ranges();
    if (ranges.empty()) {
        out += u"[^\\x{0}-\\x{ffff}]";
        return;
    }
    if (auto unit = set.singleUnit()) {
        appendLiteral(out, static_cast<char16_t>(*unit));
        return;
    }
    if (caseless && ranges.size() == 2 && ranges[0].first == ranges[0].last &&
        ranges[1].first == ranges[1].last && ranges[0].first >= u'A' && ranges[0].first <= u'Z' &&
        ranges[1].first == ranges[0].first + 32) {
        out.push_back(static_cast<char16_t>(ranges[1].first));
        return;
    }
    // Whichever of the set and its complement has fewer ranges makes the shorter class.
    CodeUnitSet complement = set.complement();
    if (!complement.empty() && complement.ranges().size() < ranges.size() &&
        !negatedFormMisleadsTheJit(set)) {
        appendClass(out, complement, true);
    } else {
        appendClass(out, set, false);
    }
}

}  // namespace regexp::pcre2
