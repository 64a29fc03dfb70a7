// The lazy DFA's table of cases (data/dfa-cases.json, made by data/make-dfa-cases.js): each a
// pattern, its flags, a text and a start, with every match Node's global search finds from there.
// Read by the DFA's tests and the search order's.
#pragma once

#include <string>
#include <vector>

#include "EngineCases.h"

namespace regexp::engine::testing {

struct DfaCase {
    std::string family;
    std::u16string pattern;
    bool ignoreCase = false;
    bool multiline = false;
    bool taken = true;
    std::u16string input;
    std::size_t start = 0;
    std::vector<std::vector<Span>> matches;
};

inline std::vector<DfaCase> loadDfaCases() {
    std::vector<DfaCase> cases;
    for (const auto& entry : readJson(ENGINE_DATA_DIR "/dfa-cases.json")) {
        DfaCase item;
        item.family = entry.at("family").get<std::string>();
        item.pattern = textOf(entry.at("pattern"));
        const std::string flags = entry.at("flags").get<std::string>();
        item.ignoreCase = flags.find('i') != std::string::npos;
        item.multiline = flags.find('m') != std::string::npos;
        item.taken = entry.at("taken").get<bool>();
        item.input = textOf(entry.at("input"));
        item.start = entry.at("start").get<std::size_t>();
        for (const auto& match : entry.at("matches")) {
            std::vector<Span> spans;
            for (const auto& span : match) {
                if (span.is_null())
                    spans.emplace_back();
                else
                    spans.emplace_back(
                        std::pair{span[0].get<std::size_t>(), span[1].get<std::size_t>()});
            }
            item.matches.push_back(std::move(spans));
        }
        cases.push_back(std::move(item));
    }
    return cases;
}

}  // namespace regexp::engine::testing
