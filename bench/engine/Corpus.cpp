/*
 * Generates the bench's synthetic texts: mixed prose with structured tokens, number lists, made-up
 * vocabularies, prose over them and letter runs. Each public generator seeds its own Random and
 * passes it by reference through helpers that append to the end of one growing string. The output
 * therefore depends on the exact sequence of draws: adding, removing or reordering one changes the
 * text after it, and with it the match counts. No call takes two draws in its arguments, which
 * would leave their order to the compiler.
 */
#include "Corpus.h"

#include <array>
#include <set>
#include <string_view>

namespace bench {

namespace {

// splitmix64: tiny, fast and the same on every platform, unlike the standard distributions.
class Random {
  public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // The state only steps by a fixed odd constant, and the mixing works on a copy that never
    // feeds back into it. Unsigned wrap-around is part of the algorithm. Equal seeds give equal
    // sequences.
    std::uint64_t next() {
        std::uint64_t value = (state_ += 0x9E3779B97F4A7C15ULL);
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    }
    // A value in [0, bound).
    std::size_t below(std::size_t bound) { return static_cast<std::size_t>(next() % bound); }
    // Uses up one draw whatever the percentage; 0 is never true and 100 always is.
    bool chance(std::size_t percent) { return below(100) < percent; }

    // `items` must not be empty, since below(0) would divide by zero. The result refers into
    // `items`.
    template <class Array>
    const auto& pick(const Array& items) {
        return items[below(items.size())];
    }

  private:
    std::uint64_t state_;
};

constexpr std::array<std::u16string_view, 64> commonWords{
    u"the",   u"of",    u"and",     u"to",   u"in",   u"a",       u"is",     u"that",
    u"for",   u"it",    u"as",      u"was",  u"with", u"be",      u"by",     u"on",
    u"not",   u"he",    u"this",    u"are",  u"or",   u"his",     u"from",   u"at",
    u"which", u"but",   u"have",    u"an",   u"had",  u"they",    u"you",    u"were",
    u"their", u"one",   u"all",     u"we",   u"can",  u"her",     u"has",    u"there",
    u"been",  u"if",    u"more",    u"when", u"will", u"would",   u"who",    u"so",
    u"no",    u"green", u"bottles", u"wise", u"men",  u"members", u"cat",    u"sat",
    u"mat",   u"now",   u"brown",   u"cow",  u"how",  u"window",  u"street", u"letter"};

// "Holmes" stands here in three casings, so a search that ignores case finds more than an exact
// one.
constexpr std::array<std::u16string_view, 12> names{
    u"Sherlock", u"Holmes", u"Watson", u"Irene",   u"Adler",    u"Lestrade",
    u"Hudson",   u"HOLMES", u"holmes", u"Mycroft", u"Moriarty", u"Baker"};

// Supplies the text's characters outside ASCII, with UTF-8 lengths of two, three and four bytes.
// The last entry is a surrogate pair in UTF-16, which is why code that cuts the mixed text must
// check for split pairs.
constexpr std::array<std::u16string_view, 10> foreignWords{u"caf\u00e9",
                                                           u"M\u00fcller",
                                                           u"na\u00efve",
                                                           u"Stra\u00dfe",
                                                           u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1",
                                                           u"\u6771\u4eac",
                                                           u"\u20ac",
                                                           u"\u00e9l\u00e8ve",
                                                           u"\u041c\u043e\u0441\u043a\u0432\u0430",
                                                           u"\U0001F600"};

constexpr std::array<std::u16string_view, 8> hosts{
    u"example.com",     u"mail.example.org", u"post.example.co.uk", u"example.net",
    u"uni.example.edu", u"shop.example.de",  u"example.io",         u"news.example.info"};

// Repeated entries act as weights: https is drawn 3 times in 6, http 2 and ftp 1.
constexpr std::array<std::u16string_view, 6> schemes{u"http",  u"https", u"ftp",
                                                     u"https", u"http",  u"https"};

constexpr std::u16string_view letters = u"ABCDEFGHIJKLMNOPRSTUWYZ";
constexpr std::u16string_view lowerLetters = u"abcdefghijklmnopqrstuvwxyz";

// Appends digits, not a value, so leading zeros such as "007" occur.
void appendNumber(Random& random, std::u16string& text, std::size_t digits) {
    for (std::size_t index = 0; index < digits; ++index)
        text.push_back(static_cast<char16_t>(u'0' + random.below(10)));
}

void appendLetters(Random& random, std::u16string& text, std::size_t count,
                   std::u16string_view alphabet) {
    for (std::size_t index = 0; index < count; ++index)
        text.push_back(alphabet[random.below(alphabet.size())]);
}

// The part before "@" is one run of 3 to 8 letters or, half the time, two such runs joined by a
// dot.
void appendEmail(Random& random, std::u16string& text) {
    appendLetters(random, text, 3 + random.below(6), lowerLetters);
    if (random.chance(50)) {
        text.push_back(u'.');
        appendLetters(random, text, 3 + random.below(6), lowerLetters);
    }
    text.push_back(u'@');
    text.append(random.pick(hosts));
}

// After the host come 0 to 3 path segments of 2 to 9 letters, then an optional query and fragment
// in that order, as in "/ab/cde?id=42&lang=en#top".
void appendUrl(Random& random, std::u16string& text) {
    text.append(random.pick(schemes));
    text.append(u"://www.");
    text.append(random.pick(hosts));
    for (std::size_t segment = random.below(4); segment > 0; --segment) {
        text.push_back(u'/');
        appendLetters(random, text, 2 + random.below(8), lowerLetters);
    }
    if (random.chance(40)) {
        text.append(u"?id=");
        appendNumber(random, text, 1 + random.below(5));
        text.append(u"&lang=en");
    }
    if (random.chance(20))
        text.append(u"#top");
}

void appendOctet(Random& random, std::u16string& text) {
    // Now and then out of range (256-299), so the IPv4 pattern has something to reject.
    const std::size_t octet = random.chance(3) ? 256 + random.below(44) : random.below(256);
    // Builds the digits from the last to the first: 207 grows as "7", "07", "207". The test
    // follows the insertion, so 0 still yields "0".
    const std::u16string digits = [&] {
        std::u16string value;
        for (std::size_t rest = octet;; rest /= 10) {
            value.insert(value.begin(), static_cast<char16_t>(u'0' + rest % 10));
            if (rest < 10)
                break;
        }
        return value;
    }();
    text.append(digits);
}

// With each octet out of range 3 times in 100, about 11 addresses in 100 (1 - 0.97^4) hold at
// least one such octet.
void appendIpv4(Random& random, std::u16string& text) {
    for (int part = 0; part < 4; ++part) {
        if (part > 0)
            text.push_back(u'.');
        appendOctet(random, text);
    }
}

// Gives shapes from "A1 2BC" to "AB12 3CD".
void appendPostcode(Random& random, std::u16string& text) {
    appendLetters(random, text, 1 + random.below(2), letters);
    appendNumber(random, text, 1 + random.below(2));
    text.push_back(u' ');
    appendNumber(random, text, 1);
    appendLetters(random, text, 2, letters);
}

void appendWord(Random& random, std::u16string& text) {
    // The limits are cumulative: 70% common words, 8% names, 6% foreign words and the remaining
    // 16% numbers of 1 to 7 digits.
    const std::size_t kind = random.below(100);
    if (kind < 70)
        text.append(random.pick(commonWords));
    else if (kind < 78)
        text.append(random.pick(names));
    else if (kind < 84)
        text.append(random.pick(foreignWords));
    else
        appendNumber(random, text, 1 + random.below(7));
}

void appendToken(Random& random, std::u16string& text) {
    // Cumulative limits again, here in thousandths: 20 e-mail addresses, 15 for each of the next
    // five kinds, 10 doubled words and the remaining 895 plain words.
    const std::size_t kind = random.below(1000);
    if (kind < 20) {
        appendEmail(random, text);
    } else if (kind < 35) {
        appendUrl(random, text);
    } else if (kind < 50) {
        appendIpv4(random, text);
    } else if (kind < 65) {
        appendPostcode(random, text);
    } else if (kind < 80) {
        appendNumber(random, text, 2);
        text.push_back(u'-');
        appendNumber(random, text, 3);
    } else if (kind < 95) {
        text.push_back(u'"');
        appendWord(random, text);
        text.push_back(u' ');
        appendWord(random, text);
        text.push_back(u'"');
    } else if (kind < 105) {
        // Drawn once and appended twice, which guarantees an immediate repeat such as "the the".
        const std::u16string_view word = random.pick(commonWords);
        text.append(word);
        text.push_back(u' ');
        text.append(word);
    } else {
        appendWord(random, text);
    }
}

void appendLine(Random& random, std::u16string& text) {
    if (random.chance(10))
        text.append(u"The ");
    for (std::size_t token = 6 + random.below(13); token > 0; --token) {
        appendToken(random, text);
        // The last token gets the full stop without a further draw; the others get a space or, 8
        // times in 100, a comma, which the next statement follows with a space.
        text.push_back(token > 1 ? (random.chance(8) ? u',' : u' ') : u'.');
        if (token > 1 && text.back() == u',')
            text.push_back(u' ');
    }
    if (random.chance(5))
        text.append(u" QEX");
    text.append(u"\r\n");
}

}  // namespace

// Appends whole lines until the text's UTF-8 form would reach `utf8Bytes`, so the result can run
// over by part of a line but never stops inside one.
std::u16string generateMixedText(std::size_t utf8Bytes, std::uint64_t seed) {
    Random random(seed);
    std::u16string text;
    text.reserve(utf8Bytes + utf8Bytes / 16);
    std::size_t narrowSize = 0;
    while (narrowSize < utf8Bytes) {
        const std::size_t lineStart = text.size();
        appendLine(random, text);
        // Measures just the line added, so the work stays linear in the text's size.
        for (std::size_t index = lineStart; index < text.size(); ++index) {
            const char16_t unit = text[index];
            narrowSize += unit < 0x80                         ? 1
                          : unit < 0x800                      ? 2
                          : (unit >= 0xD800 && unit < 0xE000) ? 2
                                                              : 3;
        }
    }
    return text;
}

std::u16string generateNumberList(std::size_t count, std::uint64_t seed) {
    Random random(seed);
    std::u16string text;
    text.reserve(count * 8);
    for (std::size_t index = 0; index < count; ++index) {
        appendNumber(random, text, 1 + random.below(6));
        text.push_back(u' ');
        if (random.chance(10)) {
            text.append(random.pick(commonWords));
            text.push_back(u' ');
        }
        // Breaks the line after every twelfth number; the words thrown in are not counted.
        if (index % 12 == 11)
            text.append(u"\r\n");
    }
    return text;
}

namespace {

// Letters in these four sets must be ones upper() can convert: a to z, or U+0430 to U+044F. Others
// would stay lower case in capitalised words.
constexpr std::u16string_view latinConsonants = u"bcdfghjklmnprstvwz";
constexpr std::u16string_view latinVowels = u"aeiouy";
constexpr std::u16string_view cyrillicConsonants =
    u"\u0431\u0432\u0433\u0434\u0436\u0437\u043a\u043b\u043c\u043d\u043f\u0440\u0441\u0442"
    u"\u0444\u0445\u0446\u0447\u0448";
constexpr std::u16string_view cyrillicVowels = u"\u0430\u0435\u0438\u043e\u0443\u044b\u044f";

// The upper-case form of a letter of either script: ASCII's, or the basic Cyrillic block's,
// which lies 32 below.
char16_t upper(char16_t letter) {
    if (letter >= u'a' && letter <= u'z')
        return static_cast<char16_t>(letter - 32);
    if (letter >= 0x0430 && letter <= 0x044F)
        return static_cast<char16_t>(letter - 32);
    return letter;
}

}  // namespace

std::vector<std::u16string> generateVocabulary(Script script, std::size_t count,
                                               std::uint64_t seed) {
    const bool latin = script == Script::latin;
    const std::u16string_view consonants = latin ? latinConsonants : cyrillicConsonants;
    const std::u16string_view vowels = latin ? latinVowels : cyrillicVowels;
    Random random(seed);
    std::vector<std::u16string> words;
    std::set<std::u16string> seen;
    // Repeats are drawn again until `count` distinct words exist, so `count` must not exceed the
    // number of words the letters can spell, or the loop never ends.
    while (words.size() < count) {
        std::u16string word;
        const std::size_t length = 3 + random.below(8);
        while (word.size() < length) {
            word.push_back(consonants[random.below(consonants.size())]);
            // Stops an odd length from gaining a vowel too many: a length of 5 gives consonant,
            // vowel, consonant, vowel, consonant.
            if (word.size() < length)
                word.push_back(vowels[random.below(vowels.size())]);
        }
        // The set takes a copy, which leaves `word` intact to be moved into the list. The list
        // keeps the order of drawing.
        if (seen.insert(word).second)
            words.push_back(std::move(word));
    }
    return words;
}

std::u16string generateWordText(const std::vector<std::u16string>& vocabulary, std::size_t units,
                                std::uint64_t seed) {
    Random random(seed);
    std::u16string text;
    text.reserve(units + 64);
    while (text.size() < units) {
        for (std::size_t word = 6 + random.below(13); word > 0; --word) {
            const std::size_t start = text.size();
            text.append(vocabulary[random.below(vocabulary.size())]);
            // Looks back past the ". " or the line break written before this word. The test for 0
            // comes first to keep both lookups inside the text; later words have at least a word
            // and a separator before them.
            const bool sentenceStart =
                start == 0 || text[start - 2] == u'.' || text[start - 1] == u'\n';
            // Full capitals take precedence over the sentence capital, and the draw is made for
            // each word, wherever it stands.
            if (random.chance(2)) {
                for (std::size_t index = start; index < text.size(); ++index)
                    text[index] = upper(text[index]);
            } else if (sentenceStart) {
                text[start] = upper(text[start]);
            }
            text.append(word > 1 ? (random.chance(10) ? u". " : u" ") : u".");
        }
        text.append(u"\r\n");
    }
    return text;
}

// The result is exactly `units` + tail.size() long, so a caller with a fixed total subtracts the
// tail first.
std::u16string generateLetterRun(std::u16string_view alphabet, std::size_t units,
                                 std::u16string_view tail, std::uint64_t seed) {
    Random random(seed);
    std::u16string text;
    text.reserve(units + tail.size());
    appendLetters(random, text, units, alphabet);
    text.append(tail);
    return text;
}

}  // namespace bench
