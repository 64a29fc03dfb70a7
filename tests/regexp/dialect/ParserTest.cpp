// The parser's tree: its shape for each construct of the grammar (printed compactly by
// TreeText.h), the syntax errors and where they are reported, the facts it gathers for
// routing, and patterns too deep or too large for a recursive or quadratic parser.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "TestText.h"
#include "TreeText.h"
#include "regexp/dialect/Parser.h"

namespace regexp::dialect::testing {
namespace {

// Runs parse() on tables of patterns and checks which alternative of its result comes back: a
// ParsedPattern, whose nodes, sets, groups and flags are compared, or a SyntaxError with its
// message and position. Tests that expect success go through parsed(), which records a failure and
// hands back a default ParsedPattern when the pattern is refused; tests of refusals call parse()
// themselves. Whole trees are compared as the text treeText() makes of them, so one string covers
// structure, group numbers and sets. The last tests build their patterns at run time, to reach
// depths and sizes no table row could hold.
ParsedPattern parsed(std::u16string_view pattern, bool ignoreCase = false, bool multiline = false) {
    auto result = parse(pattern, ignoreCase, multiline);
    if (auto* error = std::get_if<SyntaxError>(&result)) {
        ADD_FAILURE() << printable(pattern) << ": " << printable(error->message) << " at "
                      << error->position;
        return {};
    }
    return std::move(std::get<ParsedPattern>(result));
}

// In `tree`, rep{m,n} is a quantifier with its bounds and a following ? marks a lazy one, capN is
// the capturing group numbered N, \N a backreference to it, and a bracketed list a character set
// already resolved to sorted ranges.
struct ShapeCase {
    std::u16string_view pattern;
    bool ignoreCase;
    std::string tree;
};

TEST(ParserTest, TreesHaveTheGrammarsShape) {
    // Some rows differ only in context. \10 after one group is the octal escape U+0008, but after
    // ten groups it refers to group 10. \400 would exceed \377, so the escape stops at \40, a
    // space, and leaves a literal 0. \k<a> is plain characters because that pattern has no named
    // group. In a{2147483648,2147483647} both counts saturate to 2147483647, so they are not out
    // of order.
    const ShapeCase cases[] = {
        // Disjunctions and alternatives collapse when they hold one member.
        {u"", false, "empty"},
        {u"a", false, "'a'"},
        {u"ab", false, "seq('a', 'b')"},
        {u"a|", false, "alt('a', empty)"},
        {u"|b|", false, "alt(empty, 'b', empty)"},
        {u"(?:)", false, "group(empty)"},
        {u"a(b|c)*?", false, "seq('a', rep{0,inf}?(cap1(alt('b', 'c'))))"},
        {u"(a(?<n>b))(c)", false, "seq(cap1(seq('a', cap2('b'))), cap3('c'))"},
        {u"^$\\b\\B", false, "seq(^, $, \\b, \\B)"},
        {u"(?=a)(?!b)(?<=c)(?<!d)", false,
         "seq(ahead('a'), !ahead('b'), behind('c'), !behind('d'))"},
        // Quantifiers, and braces that make none.
        {u"a*b+c?d{2}e{2,}f{2,3}?", false,
         "seq(rep{0,inf}('a'), rep{1,inf}('b'), rep{0,1}('c'), rep{2,2}('d'), rep{2,inf}('e'), "
         "rep{2,3}?('f'))"},
        {u"a{,2}b{1", false, "seq('a', '{', ',', '2', '}', 'b', '{', '1')"},
        {u"{", false, "'{'"},
        {u"}]", false, "seq('}', ']')"},
        {u"a{0}", false, "rep{0,0}('a')"},
        {u"(?=a)*(?!b){2}", false, "seq(rep{0,inf}(ahead('a')), rep{2,2}(!ahead('b')))"},
        // Counts beyond PCRE2's, and counts that saturate as ECMAScript engines read them.
        {u"a{65536}", false, "rep{65536,65536}('a')"},
        {u"a{2147483646}", false, "rep{2147483646,2147483646}('a')"},
        {u"a{0,99999999999999}", false, "rep{0,inf}('a')"},
        {u"a{1,99999999999999999999}", false, "rep{1,inf}('a')"},
        {u"a{99999999999999}", false, "rep{2147483647,inf}('a')"},
        {u"a{2147483648,2147483647}", false, "rep{2147483647,inf}('a')"},
        // Lookbehinds of any length.
        {u"x(?<=a+)", false, "seq('x', behind(rep{1,inf}('a')))"},
        {u"(?<=ab|c*)", false, "behind(alt(seq('a', 'b'), rep{0,inf}('c')))"},
        {u"(?<=(?:a{1000}){1000})", false, "behind(rep{1000,1000}(group(rep{1000,1000}('a'))))"},
        // Escapes of the web-compatibility grammar.
        {u"\\8\\9\\07\\377\\400", false, "seq('8', '9', '\\u0007', '\\u00ff', ' ', '0')"},
        {u"\\c\\cA[\\c1\\c_]\\c1", false,
         "seq('\\', 'c', '\\u0001', [\\u0011\\u001f], '\\', 'c', '1')"},
        {u"\\x4g\\u00e9\\u12", false, "seq('x', '4', 'g', '\\u00e9', 'u', '1', '2')"},
        {u"\\k<a>\\q", false, "seq('k', '<', 'a', '>', 'q')"},
        {u"[\\d-z][a-\\w]", false, "seq([-0-9z], [-0-9A-Z_a-z])"},
        {u"[\\b-\\n]", false, "[\\u0008-\\u000a]"},
        {u"[]a[^]", false, "seq([], 'a', [\\u0000-\\uffff])"},
        // Backreferences: forward ones, and numbers that name no group.
        {u"\\1(a)\\2", false, "seq(\\1, cap1('a'), '\\u0002')"},
        {u"(a)\\10", false, "seq(cap1('a'), '\\u0008')"},
        {u"((((((((((a))))))))))\\10", false,
         "seq(cap1(cap2(cap3(cap4(cap5(cap6(cap7(cap8(cap9(cap10('a')))))))))), \\10)"},
        {u"(?<a>x)(?<b>y)\\k<b>\\k<a>", false, "seq(cap1('x'), cap2('y'), \\2, \\1)"},
        {u"\\k<b>(?<b>y)", false, "seq(\\1, cap1('y'))"},
        // Sets are final: complements and case closure applied.
        {u".", false, "[\\u0000-\\u0009\\u000b-\\u000c\\u000e-\\u2027\\u202a-\\uffff]"},
        {u"\\D", false, "[\\u0000-/:-\\uffff]"},
        {u"[^k]", true, "[\\u0000-JL-jl-\\uffff]"},
        {u"[\\u00e0]", true, "[\\u00c0\\u00e0]"},
        {u"[\\u00b5]", true, "[\\u00b5\\u039c\\u03bc]"},
        {u"\\W", true, "[\\u0000-/:-@[-^`{-\\uffff]"},
        // A literal stays a character under ignore-case; its unit is as written.
        {u"K\\u00e9", true, "seq('K', '\\u00e9')"},
    };
    for (const ShapeCase& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        EXPECT_EQ(treeText(parsed(item.pattern, item.ignoreCase)), item.tree);
    }
}

// `position` counts UTF-16 units from the start of the pattern and points at the start of the
// offending construct: in a{1}{2} it is 4, the second brace, and in (?<a>x)(?<a>y) it is 10, where
// the repeated name begins.
struct ErrorCase {
    std::u16string_view pattern;
    std::u16string_view message;
    std::size_t position;
};

TEST(ParserTest, SyntaxErrorsNameTheProblemAndWhereItIs) {
    // Several rows are the counterpart of one that parses in the shape table. A lookahead may be
    // repeated, a lookbehind may not. \k without a valid name is an error once the pattern has a
    // named group. Saturation does not hide a wrong order when only one count is too large:
    // 99999999999999 becomes 2147483647, still above 2147483646.
    const ErrorCase cases[] = {
        {u"(a", u"unterminated group", 0},
        {u"a(b(c)", u"unterminated group", 1},
        {u"(?:a|(?=b)", u"unterminated group", 0},
        {u"a)", u"unmatched ')'", 1},
        {u"(a))", u"unmatched ')'", 3},
        {u"[a", u"unterminated character class", 0},
        {u"x[^", u"unterminated character class", 1},
        {u"x[]]]y[", u"unterminated character class", 6},
        {u"*", u"nothing to repeat", 0},
        {u"{1}", u"nothing to repeat", 0},
        {u"a**", u"nothing to repeat", 2},
        {u"a{1}{2}", u"nothing to repeat", 4},
        {u"x|?", u"nothing to repeat", 2},
        {u"(+)", u"nothing to repeat", 1},
        {u"^*", u"nothing to repeat", 1},
        {u"\\b+", u"nothing to repeat", 2},
        {u"(?<=a)*", u"nothing to repeat", 6},
        {u"a{3,2}", u"numbers out of order in quantifier", 1},
        {u"a{99999999999999,2147483646}", u"numbers out of order in quantifier", 1},
        {u"(?x)", u"invalid group", 0},
        {u"ab(?", u"invalid group", 2},
        {u"(?<1>a)", u"invalid capture group name", 3},
        {u"(?<a>x)(?<a>y)", u"duplicate group name", 10},
        {u"(?<a>x)\\k", u"invalid named reference", 7},
        {u"(?<a>x)\\k<b>", u"invalid named reference", 7},
        {u"(?<a>x)\\k<a", u"invalid capture group name", 10},
        {u"(?<a>x)[\\k]", u"invalid escape", 8},
        {u"[z-a]", u"range out of order in character class", 1},
        {u"[-\\x43-\\x41]", u"range out of order in character class", 2},
        {u"a\\", u"\\ at end of pattern", 1},
        {u"[\\", u"\\ at end of pattern", 1},
    };
    for (const ErrorCase& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const auto result = parse(item.pattern, false, false);
        const auto* error = std::get_if<SyntaxError>(&result);
        // The streamed tree is built only when the assertion fails, so std::get cannot throw on a
        // row that was rightly refused.
        ASSERT_NE(error, nullptr) << treeText(std::get<ParsedPattern>(result));
        EXPECT_EQ(printable(error->message), printable(item.message));
        EXPECT_EQ(error->position, item.position);
    }
}

TEST(ParserTest, AcceptsExactlyWhatNodeAccepts) {
    // data/cases.json (Node.js's verdicts, from data/make-cases.js); the patterns beyond
    // PCRE2's limits are the dialect's own and parse.
    std::ifstream file(DIALECT_CASES_FILE);
    const nlohmann::json document = nlohmann::json::parse(file);
    // Without a minimum size, an empty or shortened table would let the loop pass unnoticed.
    ASSERT_GT(document.size(), 300u);
    for (const auto& entry : document) {
        const std::u16string pattern = textOf(entry.at("pattern"));
        const std::string flags = entry.at("flags");
        SCOPED_TRACE("/" + printable(pattern) + "/" + flags);
        const auto result = parse(pattern, flags.find('i') != std::string::npos,
                                  flags.find('m') != std::string::npos);
        // Checks both directions at once: a pattern Node refuses must not parse, and one it
        // accepts must. The message and position are not compared here, as the table is only asked
        // whether there is an error.
        EXPECT_EQ(std::holds_alternative<SyntaxError>(result), entry.contains("error"));
    }
}

TEST(ParserTest, NodesKnowTheirGroupsAndSource) {
    //                                  0         1
    //                                  0123456789012345678
    const ParsedPattern pattern = parsed(u"a(b(c)|(?<d>d))*(?:e)");
    EXPECT_EQ(pattern.groupCount, 3u);
    // Only named groups are listed, but they are numbered together with the unnamed ones by
    // opening parenthesis, so d, the third to open, is 3.
    const std::vector<std::pair<std::u16string, std::uint32_t>> names{{u"d", 3}};
    EXPECT_EQ(pattern.groupNames, names);
    // `position` and `end` bound the node's source as a half-open range. `firstGroup` is the
    // number the next group to open at the node's start would get, and `groupCount` how many open
    // within it, itself included. The alternation has 2 and 2, so it holds groups 2 and 3; 'b' has
    // 2 and 0, since group 1 is already open and none opens inside.
    struct Expected {
        std::string opening;
        std::size_t position, end;
        std::uint32_t firstGroup, groupCount;
    };
    // In the order the nodes are stored: children before their parents, the root last.
    const Expected expected[] = {
        {"'a'", 0, 1, 1, 0},          {"'b'", 2, 3, 2, 0},   {"'c'", 4, 5, 3, 0},
        {"cap2(", 3, 6, 2, 1},        {"seq(", 2, 6, 2, 1},  {"'d'", 12, 13, 4, 0},
        {"cap3(", 7, 14, 3, 1},       {"alt(", 2, 14, 2, 2}, {"cap1(", 1, 15, 1, 3},
        {"rep{0,inf}(", 1, 16, 1, 3}, {"'e'", 19, 20, 4, 0}, {"group(", 16, 21, 4, 0},
        {"seq(", 0, 21, 1, 3},
    };
    // Must stop the test on a mismatch, because the loop below indexes `expected` by node number.
    ASSERT_EQ(pattern.nodes.size(), std::size(expected));
    EXPECT_EQ(pattern.root, pattern.nodes.size() - 1);
    for (std::size_t i = 0; i < pattern.nodes.size(); ++i) {
        SCOPED_TRACE(i);
        const Node& node = pattern.nodes[i];
        EXPECT_EQ(nodeOpening(pattern, node), expected[i].opening);
        EXPECT_EQ(node.position, expected[i].position);
        EXPECT_EQ(node.end, expected[i].end);
        EXPECT_EQ(node.firstGroup, expected[i].firstGroup);
        EXPECT_EQ(node.groupCount, expected[i].groupCount);
        // As a child's index is always below its parent's, one forward pass over the nodes meets
        // children first, with no need for recursion.
        for (NodeIndex child : node.children) {
            EXPECT_LT(child, i);
        }
    }
}

// The mark tells apart quantifiers that print alike: a* and a{0,2147483647} both have no finite
// maximum, but only the second got there by a written count that reached 2147483647.
TEST(ParserTest, CountsThatOverflowAreMarked) {
    struct Case {
        std::u16string_view pattern;
        bool overflowed;
    };
    const Case cases[] = {
        {u"a{0,2147483646}", false},
        {u"a{0,2147483647}", true},
        {u"a{99999999999999}", true},
        {u"a*", false},
        {u"a{5,}", false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const ParsedPattern pattern = parsed(item.pattern);
        // The pattern has a single member, so the root is the quantifier itself and not a sequence
        // around it.
        EXPECT_EQ(pattern.node(pattern.root).maximumOverflowed, item.overflowed);
    }
}

TEST(ParserTest, FactsForRoutingAreGathered) {
    struct Case {
        std::u16string_view pattern;
        bool backreferences;
        bool lookaround;
        std::size_t nesting;
    };
    // Nesting counts every kind of group, lookarounds included: (?:(a)|((?:b)))c reaches 3 in its
    // second alternative. A parenthesis that is escaped or inside a class opens nothing. A number
    // that names no group, as \2 after one group, is an octal escape and so does not count as a
    // backreference.
    const Case cases[] = {
        {u"abc", false, false, 0},
        {u"(a)", false, false, 1},
        {u"(?:(a)|((?:b)))c", false, false, 3},
        {u"(a)\\1", true, false, 1},
        {u"\\k<x>(?<x>)", true, false, 1},
        {u"(a)\\2", false, false, 1},
        {u"a(?=b)", false, true, 1},
        {u"(?<!(?:b))", false, true, 2},
        {u"[(?=]\\(", false, false, 0},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(printable(item.pattern));
        const ParsedPattern pattern = parsed(item.pattern);
        EXPECT_EQ(pattern.hasBackreferences, item.backreferences);
        EXPECT_EQ(pattern.hasLookaround, item.lookaround);
        EXPECT_EQ(pattern.maximumNesting, item.nesting);
    }
}

TEST(ParserTest, EqualSetsAreStoredOnce) {
    // [a-c] twice, \w and its spelled-out twin, and under ignore-case [k] and [K].
    const ParsedPattern plain = parsed(u"[a-c][a-c]\\w[0-9A-Z_a-z]", false);
    EXPECT_EQ(plain.sets.size(), 2u);
    const ParsedPattern folded = parsed(u"[k][K]\\w[0-9A-Z_a-z]", true);
    ASSERT_EQ(folded.sets.size(), 2u);
    // Sharing goes by the final contents and not by the source text: after case closure [k] and
    // [K] both hold K and k, so the first two members must carry the same index.
    EXPECT_EQ(folded.node(folded.node(folded.root).children[0]).setIndex,
              folded.node(folded.node(folded.root).children[1]).setIndex);
}

TEST(ParserTest, AnyNestingDepthParses) {
    // Has to stay a multiple of 4: the closing loop below counts from the innermost group and
    // relies on that one being a lookbehind.
    const std::size_t depth = 10000;
    std::u16string pattern;
    for (std::size_t i = 0; i < depth; ++i)
        pattern += i % 4 == 0 ? u"(" : i % 4 == 1 ? u"(?:" : i % 4 == 2 ? u"(?=" : u"(?<=";
    pattern += u"a\\1";
    // Closes from the inside out, so i = 0 closes the lookbehind opened last, at 9999. Lookbehinds
    // get a plain parenthesis because repeating one is a syntax error; the other three kinds are
    // each repeated.
    for (std::size_t i = 0; i < depth; ++i)
        pattern += i % 4 == 0 ? u")" : u")*";
    const ParsedPattern tree = parsed(pattern);
    EXPECT_EQ(tree.maximumNesting, depth);
    // One group in four captures, which makes 2500 of the 10000.
    EXPECT_EQ(tree.groupCount, depth / 4);
    EXPECT_EQ(tree.node(tree.root).groupCount, depth / 4);

    // Unterminated at any depth: the innermost open group is named.
    const auto unterminated = parse(std::u16string(1 << 20, u'('), false, false);
    ASSERT_TRUE(std::holds_alternative<SyntaxError>(unterminated));
    // The parentheses stand at 0 to 1048575, and the last of them is the innermost.
    EXPECT_EQ(std::get<SyntaxError>(unterminated).position, (1u << 20) - 1);
}

TEST(ParserTest, HugePatternsParseWhole) {
    std::u16string alternatives;
    for (int i = 0; i < 100000; ++i) {
        alternatives += i == 0 ? u"x" : u"|x";
    }
    const ParsedPattern alternation = parsed(alternatives);
    // All alternatives are direct children of one node; a tree of nested pairs would have two here
    // and be as deep as the pattern is long.
    EXPECT_EQ(alternation.node(alternation.root).children.size(), 100000u);

    std::u16string groups;
    for (int i = 0; i < 70000; ++i)
        groups += u"()";
    // More groups than the 65535 that PCRE2 can number, which is no concern of the parser:
    // findPcre2LimitBreach() reports that separately.
    EXPECT_EQ(parsed(groups).groupCount, 70000u);

    std::u16string classes;
    while (classes.size() < (1 << 20))
        classes += u"[\\w\u00e0-\u00ff]{2}\\1?.(?=a)*";
    // The leading (x) makes each \1 a backreference; without a group it would be read as an octal
    // escape.
    const ParsedPattern mixed = parsed(u"(x)" + classes, true, true);
    // Tens of thousands of classes must still end up as two stored sets, so finding an equal set
    // has to stay cheap as the pattern grows.
    EXPECT_EQ(mixed.sets.size(), 2u);  // the class and `.`

    const ParsedPattern literals = parsed(std::u16string(1 << 20, u'x'));
    // Literals are not joined into runs: each of the 1048576 units is a child of its own.
    EXPECT_EQ(literals.node(literals.root).children.size(), 1u << 20);
}

}  // namespace
}  // namespace regexp::dialect::testing
