// large-text-bench: runs Execute with global on over 100 and 200 megabytes of words through the
// binding, as the pages do, and reads every match (its index, value and first group), then runs
// Node.js over the same text and prints both summaries side by side, with whether they agree.
// A summary is the match count and the sums of indices, lengths and group lengths.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "CoRegExp.h"
#include "ComError.h"
#include "RegExpCalls.h"
#include "VBScript_RegExp_55_TLB.h"
#include "com/Bstr.h"
#include "com/ComPtr.h"
#include "com/Runtime.h"
#include "com/Variant.h"
#include "regexp/Registration.h"

namespace {

using Clock = std::chrono::steady_clock;

// Words of 1 to 12 letters from a fixed generator, one in 40 said twice, lines of about 70
// units ended by CRLF.
std::string words(std::size_t units) {
    std::string text;
    // The loop stops at the first size not below units, so the text can grow to at most units - 1
    // + 12 letters + 2 for CRLF, which is units + 13. The 16 spare bytes keep the string from
    // reallocating at this size.
    text.reserve(units + 16);
    std::uint32_t state = 2024;
    // The state wraps modulo 2^32 by unsigned arithmetic, so every run builds the same text.
    // Callers shift the result right by 16 because the low bits of such a generator repeat after
    // short periods.
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    std::string previous;
    std::size_t lineLength = 0;
    while (text.size() < units) {
        std::string word;
        // On the first round previous is empty and the test ends before drawing a number. A
        // repeated word becomes previous again, so a word can also stand three or more times in a
        // row.
        if (!previous.empty() && (next() >> 16) % 40 == 0) {
            word = previous;
        } else {
            const std::size_t length = 1 + (next() >> 16) % 12;
            for (std::size_t i = 0; i < length; ++i)
                word.push_back(static_cast<char>('a' + (next() >> 16) % 26));
        }
        text += word;
        lineLength += word.size() + 1;
        // The count includes one unit per separator. With 65 counted, a word of 8 letters makes
        // 74, so CRLF follows it instead of a space. A repeated pair split there does not match
        // the second pattern, which wants a space between the two.
        if (lineLength > 70) {
            text += "\r\n";
            lineLength = 0;
        } else {
            text += ' ';
        }
        previous = std::move(word);
    }
    // Cuts the overshoot to give exactly units bytes, so the last word or line end may be
    // incomplete.
    text.resize(units);
    return text;
}

// The numbers mean something only while failure is empty. The sums need 64 bits: 100 MB holds
// about 13 million words at some 7.5 units each, and their indices, averaging 50 million, add up
// to roughly 6.6e14.
struct Summary {
    long long count = 0;
    long long indexSum = 0;
    long long lengthSum = 0;
    long long groupSum = 0;
    double milliseconds = 0;
    std::string failure;
};

// The time covers creating the object, setting it up, Execute and reading each match, not Execute
// alone. When Execute fails, the summary goes back with failure set and its numbers still zero.
Summary runComponent(const com::Bstr& source, const std::u16string& pattern) {
    using namespace VBScript_RegExp_55_TLB;
    Summary summary;
    const auto started = Clock::now();
    const com::ComPtr<IRegExp2> regExp = CoRegExp::Create();
    setPattern(*regExp, pattern);
    setGlobal(*regExp, true);
    com::ComPtr<com::IDispatch> executed;
    const com::HRESULT result = regExp->Execute(source.get(), executed.put());
    if (com::failed(result)) {
        summary.failure = "Execute failed";
        return summary;
    }
    const auto matches = queryInterface<IMatchCollection2>(executed);
    summary.count = count(*matches);
    for (std::int32_t index = 0; index < summary.count; ++index) {
        const com::ComPtr<IMatch2> match = item(*matches, index);
        summary.indexSum += firstIndex(*match);
        summary.lengthSum += static_cast<long long>(value(*match).length());
        const com::ComPtr<ISubMatches> groups = subMatches(*match);
        // The pattern \w+ has no group, so there is no item 0 to ask for and groupSum stays 0. The
        // script's fourth number must then be 0 as well for agree() to hold.
        if (count(*groups) > 0)
            summary.groupSum += static_cast<long long>(item(*groups, 0).bstrView().size());
    }
    summary.milliseconds =
        std::chrono::duration<double, std::milli>(Clock::now() - started).count();
    return summary;
}

// Gets its figures from the script's standard output, as five numbers in the order of the fscanf
// arguments. The time is the one the script reports, so starting Node.js counts only if the script
// includes it.
Summary runNode(const std::filesystem::path& file, const std::string& pattern) {
    Summary summary;
    // LARGE_TEXT_SCRIPT must be a string literal, as it is joined to its neighbours at compile
    // time. popen hands the command to a shell, and the single quotes keep the backslashes,
    // parentheses and space of a pattern intact; neither path nor pattern may contain a single
    // quote.
    const std::string command =
        "node '" LARGE_TEXT_SCRIPT "' '" + file.string() + "' '" + pattern + "' g";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr ||
        std::fscanf(pipe, "%lld %lld %lld %lld %lf", &summary.count, &summary.indexSum,
                    &summary.lengthSum, &summary.groupSum, &summary.milliseconds) != 5)
        summary.failure = "node gave no answer";
    // Also runs after an incomplete answer. pclose waits for the command to end, so main can
    // remove the text file afterwards.
    if (pipe != nullptr)
        pclose(pipe);
    return summary;
}

void print(const char* who, const Summary& summary) {
    if (!summary.failure.empty()) {
        std::printf("  %-10s %s\n", who, summary.failure.c_str());
        return;
    }
    std::printf(
        "  %-10s %10lld matches  index sum %16lld  lengths %11lld  group 1 %11lld  %8.0f ms\n", who,
        summary.count, summary.indexSum, summary.lengthSum, summary.groupSum, summary.milliseconds);
}

// A failure on either side counts as disagreement, even if both failed. Times are left out, since
// they differ from run to run.
bool agree(const Summary& a, const Summary& b) {
    return a.failure.empty() && b.failure.empty() && a.count == b.count &&
           a.indexSum == b.indexSum && a.lengthSum == b.lengthSum && a.groupSum == b.groupSum;
}

}  // namespace

int main() {
    if (com::failed(com::CoInitialize(nullptr)) || com::failed(regexp::registerRegExpClass())) {
        std::fprintf(stderr, "large-text-bench: the component cannot be set up\n");
        return 1;
    }
    struct Row {
        const char* pattern;
        std::size_t megabytes;
    };
    // Megabytes are decimal here: 100 becomes 100,000,000 bytes of text.
    const Row rows[] = {{R"(\w+)", 100}, {R"(\b(\w+) \1\b)", 200}};
    int disagreements = 0;
    for (const Row& row : rows) {
        const std::string text = words(row.megabytes * 1000 * 1000);
        // The process id keeps two runs at the same time from writing to the same file.
        const auto file = std::filesystem::temp_directory_path() /
                          ("large-text-" + std::to_string(getpid()) + ".txt");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before Node.js opens it. Binary mode writes the CRLFs unchanged.
        std::ofstream(file, std::ios::binary) << text;
        std::printf("%s over %zu MB\n", row.pattern, row.megabytes);
        // The text is pure ASCII, so widening each char gives valid UTF-16, and one byte in the
        // file equals one unit here. Indices and lengths from both sides can therefore be compared
        // directly.
        const std::u16string subject(text.begin(), text.end());
        const std::string pattern = row.pattern;
        const Summary component =
            runComponent(com::Bstr(subject), std::u16string(pattern.begin(), pattern.end()));
        print("component", component);
        const Summary node = runNode(file, pattern);
        print("Node.js", node);
        std::filesystem::remove(file);
        const bool same = agree(component, node);
        disagreements += same ? 0 : 1;
        std::printf("  %s\n", same ? "same answers" : "DIFFERENT ANSWERS");
    }
    com::CoUninitialize();
    // A differing or failed row makes the exit status 1, but the remaining rows still run first.
    return disagreements == 0 ? 0 : 1;
}
