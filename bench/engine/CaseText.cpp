/*
 * Turns a text kind into the characters a case searches and into the phrase the report prints for
 * it. Texts are cut from the caller's mixed text or built from fixed sizes and seeds, so the same
 * mixed text gives the same case texts again. makeCaseText and describeText read the same size
 * constants. The word texts and literalSetWords share one vocabulary per script, so the words of a
 * literal set are words the prose is made from.
 */
#include "CaseText.h"

#include <algorithm>
#include <map>

namespace bench {

namespace {

constexpr std::size_t shortPieceUnits = 32;
// An upper limit, like kilobytePieces: cutPieces stops early when the mixed text runs out. The
// full count takes up to 100,000 * 32 = 3,200,000 units.
constexpr std::size_t shortPieces = 100'000;
constexpr std::size_t kilobytePieceUnits = 1024;
constexpr std::size_t kilobytePieces = 9'000;
// Includes the tail: makeCaseText asks for 1,000,000 - 19 = 999,981 random letters, and the tail
// supplies the rest.
constexpr std::size_t letterRunUnits = 1'000'000;
constexpr std::size_t wordTextUnits = 2'000'000;
constexpr std::size_t nthCheckSpaces = 100'000;
constexpr std::size_t longLineUnits = 10'000;
constexpr std::uint64_t letterRunSeed = 4242;
constexpr std::uint64_t wordTextSeed = 9091;

// The tail every end-anchored case's pattern matches at the end of its letter run.
constexpr std::u16string_view letterRunTail = u"AABBCCDDEEFFGGHHIIJ";

bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

// Consecutive pieces of `units` code units from the start of the mixed text (one fewer where
// the last would split a surrogate pair), joined by the separator.
std::u16string cutPieces(std::u16string_view mixedText, std::size_t units, std::size_t count) {
    std::u16string text;
    std::size_t start = 0;
    for (std::size_t piece = 0; piece < count && start < mixedText.size(); ++piece) {
        std::size_t length = std::min(units, mixedText.size() - start);
        // A piece that would end on the first half of a pair gives that unit up, and the next
        // piece starts with the whole pair. `units` must be at least 2: at 1 the length could drop
        // to 0 and `start` would stop moving.
        if (start + length < mixedText.size() && isHighSurrogate(mixedText[start + length - 1]))
            --length;
        // Written between pieces only, so splitPieces finds no extra empty piece at the end.
        if (piece != 0)
            text.push_back(pieceSeparator);
        text.append(mixedText.substr(start, length));
        start += length;
    }
    return text;
}

// One line of the mixed text's words, without line breaks and without "=", so that the
// pattern needing one fails at every start.
std::u16string longLine(std::u16string_view mixedText) {
    std::u16string line;
    for (const char16_t unit : mixedText) {
        if (line.size() == longLineUnits)
            break;
        // Dropped units do not count toward the length, and the lines join directly: "cat." and
        // "The" become "cat.The".
        if (unit == u'\r' || unit == u'\n')
            continue;
        line.push_back(unit == u'=' ? u' ' : unit);
    }
    // The cut can fall inside a surrogate pair. Overwriting the lone half, rather than removing
    // it, keeps the line's length.
    if (!line.empty() && isHighSurrogate(line.back()))
        line.back() = u' ';
    return line;
}

// The first call makes both vocabularies, whichever script it asks for. They live until the
// program ends, so callers may hold the returned reference.
const std::vector<std::u16string>& vocabularyOf(Script script) {
    static const std::map<Script, std::vector<std::u16string>> vocabularies{
        {Script::latin, generateVocabulary(Script::latin, vocabularySize, vocabularySeed)},
        {Script::cyrillic, generateVocabulary(Script::cyrillic, vocabularySize, vocabularySeed)}};
    return vocabularies.at(script);
}

}  // namespace

std::u16string makeCaseText(TextKind kind, std::u16string_view mixedText) {
    switch (kind) {
        case TextKind::mixed:
            return std::u16string(mixedText);
        case TextKind::shortPieces:
            return cutPieces(mixedText, shortPieceUnits, shortPieces);
        case TextKind::kilobytePieces:
            return cutPieces(mixedText, kilobytePieceUnits, kilobytePieces);
        case TextKind::letterRun:
            return generateLetterRun(u"ABCDEFGHIJ", letterRunUnits - letterRunTail.size(),
                                     letterRunTail, letterRunSeed);
        case TextKind::latinWords:
            return generateWordText(vocabularyOf(Script::latin), wordTextUnits, wordTextSeed);
        case TextKind::cyrillicWords:
            return generateWordText(vocabularyOf(Script::cyrillic), wordTextUnits, wordTextSeed);
        case TextKind::spacesAfterTerm:
            return u"2n" + std::u16string(nthCheckSpaces, u' ') + u"!";
        case TextKind::longLine:
            return longLine(mixedText);
    }
    return {};
}

std::string describeText(TextKind kind) {
    switch (kind) {
        case TextKind::mixed:
            return "the mixed text";
        case TextKind::shortPieces:
            return std::to_string(shortPieces) + " pieces of " + std::to_string(shortPieceUnits) +
                   " units cut from the mixed text, each searched on its own";
        case TextKind::kilobytePieces:
            return std::to_string(kilobytePieces) + " pieces of " +
                   std::to_string(kilobytePieceUnits) +
                   " units cut from the mixed text, each searched on its own";
        case TextKind::letterRun:
            // The tail is spelled out here as narrow text, so a change to letterRunTail has to be
            // repeated in this string.
            return std::to_string(letterRunUnits) +
                   " letters A to J drawn at random, ending in AABBCCDDEEFFGGHHIIJ";
        case TextKind::latinWords:
            return std::to_string(wordTextUnits) + " units of prose over " +
                   std::to_string(vocabularySize) +
                   " made-up ASCII words, some capitalised or in capitals";
        case TextKind::cyrillicWords:
            return std::to_string(wordTextUnits) + " units of prose over " +
                   std::to_string(vocabularySize) +
                   " made-up Cyrillic words, some capitalised or in capitals";
        case TextKind::spacesAfterTerm:
            return "\"2n\", " + std::to_string(nthCheckSpaces) + " spaces, \"!\"";
        case TextKind::longLine:
            return "one line of " + std::to_string(longLineUnits) +
                   " units of the mixed text's words, with no \"=\"";
    }
    return {};
}

std::vector<std::u16string> literalSetWords(Script script, std::size_t count) {
    const std::vector<std::u16string>& vocabulary = vocabularyOf(script);
    std::vector<std::u16string> words;
    // `count` must lie between 1 and the vocabulary's size: 0 would divide by zero, and a larger
    // count would give a step of 0 and repeat the first word. For example, 30 words out of 1,000
    // give a step of 33 and the indexes 0, 33, up to 957.
    const std::size_t step = vocabulary.size() / count;
    for (std::size_t index = 0; index < count; ++index)
        words.push_back(vocabulary[index * step]);
    // Stable, so words of equal length keep their vocabulary order and the pattern built from them
    // is the same on each run.
    std::stable_sort(words.begin(), words.end(), [](const auto& left, const auto& right) {
        return left.size() > right.size();
    });
    return words;
}

}  // namespace bench
