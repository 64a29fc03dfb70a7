// Hyperscan peer over the UTF-8 copy of the text. Hyperscan reports the ends of matches only:
// each end at which some match finishes, with the leftmost start of a match ending there
// (HS_FLAG_SOM_LEFTMOST), in the order of the ends. The adapter picks from those reports the
// matches a find-all loop takes: the leftmost start, then the end the case names (the longest,
// or the first where a lazy repeat stops), the next search from that end. Where a report's
// start lies inside a match already taken, a match starting after it may hide behind that
// start, so the scan begins again from the end of the match taken.
#include <hs.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "CaseText.h"
#include "Engine.h"
#include "TextForms.h"

namespace bench {

namespace {

struct DatabaseFree {
    void operator()(hs_database_t* database) const { hs_free_database(database); }
};
struct ScratchFree {
    void operator()(hs_scratch_t* scratch) const { hs_free_scratch(scratch); }
};
struct CompileErrorFree {
    void operator()(hs_compile_error_t* error) const { hs_free_compile_error(error); }
};
using Database = std::unique_ptr<hs_database_t, DatabaseFree>;
using Scratch = std::unique_ptr<hs_scratch_t, ScratchFree>;

// Whether some part of the pattern stands for any character but a few (".", a negated class,
// \S, \W, \D) or the pattern holds a character outside ASCII: then Hyperscan must read the text
// as UTF-8 characters, not bytes, for the pattern to mean what it means over UTF-16 units.
bool readsCharacters(std::string_view pattern) {
    bool inClass = false;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        const char unit = pattern[index];
        if (static_cast<unsigned char>(unit) >= 0x80)
            return true;
        if (unit == '\\' && index + 1 < pattern.size()) {
            const char escaped = pattern[++index];
            if (escaped == 'S' || escaped == 'W' || escaped == 'D')
                return true;
        } else if (inClass) {
            inClass = unit != ']';
        } else if (unit == '[') {
            inClass = true;
            if (index + 1 < pattern.size() && pattern[index + 1] == '^')
                return true;
        } else if (unit == '.') {
            return true;
        }
    }
    return false;
}

// Whether the pattern asserts something of the character before a position ("^", "\b", "\B"):
// then a scan that begins inside the text must begin one character early for it to be seen.
bool readsBehind(std::string_view pattern) {
    bool inClass = false;
    for (std::size_t index = 0; index < pattern.size(); ++index) {
        const char unit = pattern[index];
        if (unit == '\\' && index + 1 < pattern.size()) {
            const char escaped = pattern[++index];
            if (!inClass && (escaped == 'b' || escaped == 'B'))
                return true;
        } else if (inClass) {
            inClass = unit != ']';
        } else if (unit == '[') {
            inClass = true;
            if (index + 1 < pattern.size() && pattern[index + 1] == '^')
                ++index;
        } else if (unit == '^') {
            return true;
        }
    }
    return false;
}

Database compile(const BenchCase& benchCase) {
    const std::string& pattern = benchCase.hyperscanPattern.value();
    const unsigned flags = HS_FLAG_SOM_LEFTMOST | (benchCase.ignoreCase ? HS_FLAG_CASELESS : 0u) |
                           (benchCase.multiline ? HS_FLAG_MULTILINE : 0u) |
                           (readsCharacters(pattern) ? HS_FLAG_UTF8 : 0u);
    hs_database_t* database = nullptr;
    hs_compile_error_t* error = nullptr;
    if (hs_compile(pattern.c_str(), flags, HS_MODE_BLOCK, nullptr, &database, &error) !=
        HS_SUCCESS) {
        const std::unique_ptr<hs_compile_error_t, CompileErrorFree> owned(error);
        throw std::runtime_error("hs_compile: " +
                                 std::string(owned ? owned->message : "unknown error"));
    }
    return Database(database);
}

// Chooses the matches a find-all loop takes from the reports of one or more scans, and hands
// each one it takes to `onMatch` (start and end in bytes of the whole text).
template <class OnMatch>
class MatchChooser {
  public:
    MatchChooser(HyperscanEnd end, OnMatch onMatch) : end_(end), onMatch_(std::move(onMatch)) {}

    // A scan begins at `scanStart`: where the search goes on, or one character before it for a
    // pattern that looks behind. No match is pending between scans.
    void beginScan(std::size_t scanStart) {
        offset_ = scanStart;
        scanTakenEnd_ = takenEnd_;
    }
    [[nodiscard]] std::size_t offset() const { return offset_; }
    [[nodiscard]] std::size_t restartAt() const { return takenEnd_; }

    // One report; false when the scan must begin again at restartAt().
    bool onReport(std::size_t start, std::size_t end) {
        if (start < takenEnd_) {
            // Overlaps a match taken: another start for the same end may hide behind this one.
            // A scan that began at this very end shows all it can: what starts before the end
            // is the character it begins early for a look behind.
            if (takenEnd_ == scanTakenEnd_)
                return true;
            hasCandidate_ = false;
            return false;
        }
        if (!hasCandidate_) {
            propose(start, end);
            return true;
        }
        if (start == candidateStart_) {
            if (end_ == HyperscanEnd::longest)
                candidateEnd_ = end;
            return true;
        }
        if (start < candidateStart_) {
            propose(start, end);
            return true;
        }
        if (start < candidateEnd_) {
            hiddenEnd_ = std::max(hiddenEnd_, end);
            return true;
        }
        if (!take())
            return false;
        propose(start, end);
        return true;
    }

    // The scan reached the end of the text; false when it must begin again at restartAt().
    bool finish() { return !hasCandidate_ || take(); }

  private:
    void propose(std::size_t start, std::size_t end) {
        hasCandidate_ = true;
        candidateStart_ = start;
        candidateEnd_ = end;
        hiddenEnd_ = 0;
        // The first end reached from the leftmost start is the match at once.
        if (end_ == HyperscanEnd::first)
            take();
    }

    // Takes the candidate; false when a report inside it ended beyond it, so that a match
    // starting at its end may be hidden and the scan must begin there again.
    bool take() {
        hasCandidate_ = false;
        onMatch_(candidateStart_, candidateEnd_);
        takenEnd_ = candidateEnd_;
        return hiddenEnd_ <= candidateEnd_;
    }

    HyperscanEnd end_;
    OnMatch onMatch_;
    std::size_t offset_ = 0;
    std::size_t takenEnd_ = 0;
    std::size_t scanTakenEnd_ = 0;
    bool hasCandidate_ = false;
    std::size_t candidateStart_ = 0;
    std::size_t candidateEnd_ = 0;
    std::size_t hiddenEnd_ = 0;
};

template <class Chooser>
int onHyperscanMatch(unsigned int, unsigned long long from, unsigned long long to, unsigned int,
                     void* context) {
    auto& chooser = *static_cast<Chooser*>(context);
    return chooser.onReport(chooser.offset() + static_cast<std::size_t>(from),
                            chooser.offset() + static_cast<std::size_t>(to))
               ? 0
               : 1;
}

class HyperscanEngine final : public Engine {
  public:
    explicit HyperscanEngine(std::u16string_view text)
        : text_(toUtf8(text)), pieces_(splitPieces(std::string_view(text_))) {}

    std::string name() const override { return "Hyperscan"; }
    bool supports(const BenchCase& benchCase) const override {
        return benchCase.hyperscanPattern.has_value();
    }

    std::int64_t run(const BenchCase& benchCase) override {
        const Database database = compile(benchCase);
        hs_scratch_t* scratch = nullptr;
        if (hs_alloc_scratch(database.get(), &scratch) != HS_SUCCESS)
            throw std::runtime_error("hs_alloc_scratch failed");
        const Scratch ownedScratch(scratch);

        if (benchCase.operation == Operation::replace) {
            std::string result;
            std::size_t copied = 0;
            findAll(database.get(), scratch, text_, *benchCase.hyperscanPattern,
                    benchCase.hyperscanEnd, [&](std::size_t start, std::size_t end) {
                        result.append(text_, copied, start - copied)
                            .append(benchCase.hyperscanReplacement);
                        copied = end;
                    });
            result.append(text_, copied);
            return utf16Length(result);
        }
        std::int64_t count = 0;
        std::int64_t matchedBytes = 0;
        for (const std::string_view piece : pieces_)
            findAll(database.get(), scratch, piece, *benchCase.hyperscanPattern,
                    benchCase.hyperscanEnd, [&](std::size_t start, std::size_t end) {
                        ++count;
                        matchedBytes += static_cast<std::int64_t>(end - start);
                    });
        return matchedBytes >= 0 ? count : -1;
    }

  private:
    template <class OnMatch>
    static void findAll(const hs_database_t* database, hs_scratch_t* scratch,
                        std::string_view subject, std::string_view pattern, HyperscanEnd end,
                        OnMatch onMatch) {
        using Chooser = MatchChooser<OnMatch>;
        Chooser chooser(end, std::move(onMatch));
        const bool looksBehind = readsBehind(pattern);
        std::size_t scanStart = 0;
        for (;;) {
            chooser.beginScan(scanStart);
            const hs_error_t result = hs_scan(database, subject.data() + scanStart,
                                              static_cast<unsigned>(subject.size() - scanStart), 0,
                                              scratch, &onHyperscanMatch<Chooser>, &chooser);
            if (result != HS_SUCCESS && result != HS_SCAN_TERMINATED)
                throw std::runtime_error("hs_scan failed with " + std::to_string(result));
            if (result == HS_SUCCESS && chooser.finish())
                return;
            scanStart =
                looksBehind ? characterBefore(subject, chooser.restartAt()) : chooser.restartAt();
        }
    }

    // Where the UTF-8 character before `offset` begins (0 at the start).
    static std::size_t characterBefore(std::string_view subject, std::size_t offset) {
        if (offset == 0)
            return 0;
        --offset;
        while (offset > 0 && (static_cast<unsigned char>(subject[offset]) & 0xC0) == 0x80)
            --offset;
        return offset;
    }

    std::string text_;
    std::vector<std::string_view> pieces_;  // into text_
};

}  // namespace

std::unique_ptr<Engine> makeHyperscanEngine(std::u16string_view text) {
    return std::make_unique<HyperscanEngine>(text);
}

}  // namespace bench
