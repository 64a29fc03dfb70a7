// Test helper shared by the executors' tests: the table of cases computed with Node.js
// (data/engine-cases.json, written by data/make-engine-cases.js) and the dialect's table
// (its first matches), read into one form, plus parsing and compiling a case's pattern, and a
// global search's every match with any executor.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "JsonText.h"
#include "regexp/dialect/Parser.h"
#include "regexp/engine/SearchStatus.h"
#include "regexp/engine/program/Compiler.h"
#include "regexp/engine/program/Program.h"

namespace regexp::engine::testing {

// A group's offsets, or none for a group that took no part.
using Span = std::optional<std::pair<std::size_t, std::size_t>>;

struct EngineCase {
    std::string family;
    std::u16string pattern;
    bool ignoreCase = false;
    bool multiline = false;
    std::u16string input;
    std::size_t start = 0;
    std::optional<std::vector<Span>> match;  // none: no match
};

// Strings are stored as text, or as their code units when they hold a lone surrogate.
using dialect::testing::textOf;
using dialect::testing::utf16FromUtf8;

inline std::u16string patternFromRecipe(const std::string& recipe, std::size_t count) {
    std::u16string pattern;
    if (recipe == "nestedGroups") {
        pattern.append(count, u'(');
        pattern += u'a';
        pattern.append(count, u')');
    } else if (recipe == "nestedRepeats") {
        for (std::size_t i = 0; i < count; ++i)
            pattern += u"(?:";
        pattern += u'a';
        for (std::size_t i = 0; i < count; ++i)
            pattern += u")+";
    } else if (recipe == "alternatives") {
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                pattern += u'|';
            pattern += u'k' + utf16FromUtf8(std::to_string(i)) + u'z';
        }
    } else if (recipe == "evenWords") {
        for (std::size_t i = 0; i < count; ++i) {
            if (i > 0)
                pattern += u'|';
            std::u16string letters(5, u'a');
            for (std::size_t at = letters.size(), number = 2 * i; at-- > 0; number /= 26)
                letters[at] = static_cast<char16_t>(u'a' + number % 26);
            pattern += letters;
        }
    } else {
        ADD_FAILURE() << "unknown recipe " << recipe;
    }
    return pattern;
}

inline nlohmann::json readJson(const std::string& file) {
    std::ifstream stream(file);
    EXPECT_TRUE(stream.good()) << "cannot read " << file;
    return nlohmann::json::parse(stream);
}

inline void setFlags(EngineCase& item, const std::string& flags) {
    item.ignoreCase = flags.find('i') != std::string::npos;
    item.multiline = flags.find('m') != std::string::npos;
}

// One match of a table as its groups' spans: [start, end] pairs, null for a group that took
// no part.
inline std::vector<Span> spansOfTableMatch(const nlohmann::json& match) {
    std::vector<Span> spans;
    for (const auto& span : match) {
        if (span.is_null())
            spans.emplace_back();
        else
            spans.emplace_back(std::pair{span[0].get<std::size_t>(), span[1].get<std::size_t>()});
    }
    return spans;
}

// The engine table, or another of its form (data/lookaround-cases.json).
inline std::vector<EngineCase> loadEngineCases(const std::string& file = ENGINE_DATA_DIR
                                               "/engine-cases.json") {
    std::vector<EngineCase> cases;
    for (const auto& entry : readJson(file)) {
        EngineCase item;
        item.family = entry.at("family").get<std::string>();
        item.pattern = entry.contains("recipe")
                           ? patternFromRecipe(entry.at("recipe").get<std::string>(),
                                               entry.at("count").get<std::size_t>())
                           : textOf(entry.at("pattern"));
        setFlags(item, entry.at("flags").get<std::string>());
        item.input = textOf(entry.at("input"));
        item.start = entry.at("start").get<std::size_t>();
        if (!entry.at("match").is_null())
            item.match = spansOfTableMatch(entry.at("match"));
        cases.push_back(std::move(item));
    }
    return cases;
}

// The dialect's table, cases with an input only: the match's index and each group's text,
// none for a group that took no part.
struct TextCase {
    std::u16string pattern;
    bool ignoreCase = false;
    bool multiline = false;
    std::u16string input;
    std::optional<std::pair<std::size_t, std::vector<std::optional<std::u16string>>>> match;
};

inline std::vector<TextCase> loadDialectCases() {
    std::vector<TextCase> cases;
    for (const auto& entry : readJson(DIALECT_DATA_DIR "/cases.json")) {
        if (!entry.contains("input") || !entry.contains("match"))
            continue;  // syntax errors and acceptance-only cases
        TextCase item;
        item.pattern = textOf(entry.at("pattern"));
        const std::string flags = entry.at("flags").get<std::string>();
        item.ignoreCase = flags.find('i') != std::string::npos;
        item.multiline = flags.find('m') != std::string::npos;
        item.input = textOf(entry.at("input"));
        if (!entry.at("match").is_null()) {
            std::vector<std::optional<std::u16string>> groups;
            for (const auto& group : entry.at("match").at("groups")) {
                if (group.is_null())
                    groups.emplace_back();
                else
                    groups.emplace_back(textOf(group));
            }
            item.match =
                std::pair{entry.at("match").at("index").get<std::size_t>(), std::move(groups)};
        }
        cases.push_back(std::move(item));
    }
    return cases;
}

// The case's program, or null with a test failure when the pattern does not parse or compile.
inline std::unique_ptr<Program> compileCase(std::u16string_view pattern, bool ignoreCase,
                                            bool multiline, const CompileOptions& options = {}) {
    auto parsed = dialect::parse(pattern, ignoreCase, multiline);
    const auto* tree = std::get_if<dialect::ParsedPattern>(&parsed);
    if (tree == nullptr) {
        ADD_FAILURE() << "does not parse";
        return nullptr;
    }
    auto program = compile(*tree, options);
    EXPECT_NE(program, nullptr);
    return program;
}

// Slots as spans, for comparing with a case's match.
inline std::vector<Span> spansOf(const std::vector<std::size_t>& slots) {
    std::vector<Span> spans;
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2) {
        if (slots[i] == unset || slots[i + 1] == unset)
            spans.emplace_back();
        else
            spans.emplace_back(std::pair{slots[i], slots[i + 1]});
    }
    return spans;
}

// Every match of a global search with one executor (search(text, start, slots) answering as
// the executors do), slots after slots; nullopt when a search did not answer.
template <class Search>
std::optional<std::vector<std::size_t>> everyMatch(std::u16string_view text, std::size_t slotCount,
                                                   Search&& search) {
    std::vector<std::size_t> found;
    std::vector<std::size_t> slots(slotCount, unset);
    for (std::size_t start = 0; start <= text.size();) {
        const SearchStatus status = search(text, start, std::span<std::size_t>(slots));
        if (status == SearchStatus::notFound)
            break;
        if (status != SearchStatus::found)
            return std::nullopt;
        found.insert(found.end(), slots.begin(), slots.end());
        start = slots[1] > slots[0] ? slots[1] : slots[0] + 1;
    }
    return found;
}

}  // namespace regexp::engine::testing
