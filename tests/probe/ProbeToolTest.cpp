// regexp-probe as a process: one answer line per request line, in order, over the real
// component; lines it cannot read get an error and the probe goes on. Its switches are taken
// and an unknown one stops it with the usage before it reads anything.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct ProbeRun {
    // Stays -1 unless the command ended by a normal exit.
    int exitCode = -1;
    std::vector<std::string> lines;  // standard output
    std::string errors;              // standard error
};

// Reads the bytes unchanged; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// `arguments` are written into a shell command as they are: quote them there if need be.
ProbeRun runProbeWith(const std::string& arguments, const std::string& input) {
    // The process id keeps test processes running side by side apart. Runs within one process
    // share the folder and each removes it, so they must not overlap.
    const auto directory = std::filesystem::temp_directory_path() /
                           ("regexp-probe-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const auto requests = directory / "requests", answers = directory / "answers",
               errors = directory / "errors";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command reads it.
    std::ofstream(requests, std::ios::binary) << input;
    // The paths are quoted but the arguments are not, so the shell splits "--engine program" into
    // two words.
    const std::string command = std::string("'") + REGEXP_PROBE_PATH + "' " + arguments + " < '" +
                                requests.string() + "' > '" + answers.string() + "' 2> '" +
                                errors.string() + "'";
    const int status = std::system(command.c_str());
    ProbeRun run;
    // std::system returns a wait status, from which the exit code has to be extracted.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream output(readFile(answers));
    // The newline after the last answer adds no extra entry, but an empty line in the output would
    // be kept and counted.
    for (std::string line; std::getline(output, line);)
        run.lines.push_back(line);
    run.errors = readFile(errors);
    // Both output files have been read by now; the folder goes only after that.
    std::filesystem::remove_all(directory);
    return run;
}

std::vector<std::string> runProbe(const std::string& input) {
    const ProbeRun run = runProbeWith("", input);
    // A fatal assertion cannot be used in a function that returns a value, so a bad exit code is
    // recorded and the lines are still returned.
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.lines;
}

TEST(ProbeTool, AnswersEachLineInOrder) {
    // The ~ in the raw string delimiters is needed because the pattern (a)|(b) is followed by a
    // quote, which would end a plain raw string.
    const std::vector<std::string> lines =
        runProbe(R"~({"pattern": "(a)|(b)", "input": "xb", "global": true})~"
                 "\n"
                 "not json\n"
                 R"~({"pattern": "\ud800", "input": "x\ud800"})~"
                 "\n"
                 R"~({"pattern": "o", "input": "foo", "global": true, "replace": "0"})~"
                 "\n"
                 R"~({"pattern": "[", "input": ""})~"
                 "\n"
                 "\n"
                 "{\"pattern\": \"a\", \"input\": \"\xFF\"}\n"
                 R"~({"pattern": "a"})~"
                 "\n");
    // Fatal, because the checks below index all eight lines.
    ASSERT_EQ(lines.size(), 8u) << "one answer a line, blank or unreadable ones too";
    // Group 1 took no part in matching "b", so it is null and not an empty string.
    EXPECT_EQ(lines[0],
              R"~({"matches": [{"index": 1, "length": 1, "value": "b", "groups": [null, "b"]}]})~");
    // rfind with position 0 tests for a prefix; the wording after it is left open.
    EXPECT_EQ(lines[1].rfind(R"~({"error": "Unreadable request: )~", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2],
              R"~({"matches": [{"index": 1, "length": 1, "value": "\ud800", "groups": []}]})~");
    EXPECT_EQ(lines[3], R"~({"result": "f00"})~");
    EXPECT_EQ(lines[4].rfind(R"~({"error": ")~", 0), 0u) << lines[4];
    EXPECT_EQ(lines[4].find(R"~(."})~"), std::string::npos) << "no full stop added: " << lines[4];
    EXPECT_EQ(lines[5], R"~({"error": "empty request"})~");
    // Counted from zero: the text up to the quote that opens the input fills bytes 0 to 26.
    EXPECT_EQ(lines[6], R"~({"error": "Unreadable request: invalid UTF-8 byte 0xFF at byte 27"})~");
    EXPECT_EQ(lines[7], R"~({"error": "the request has no \"input\""})~");
}

// The switches only choose the executor: the answers stay the same.
TEST(ProbeTool, TakesTheEngineSwitches) {
    const std::string request = R"~({"pattern": "(a+)+b", "input": "aab"})~"
                                "\n";
    // The outer group runs once and takes both letters, so it reports "aa".
    const std::string expected =
        R"~({"matches": [{"index": 0, "length": 3, "value": "aab", "groups": ["aa"]}]})~";
    for (const char* arguments : {"--engine program", "--engine auto", "--backtracking-budget 1",
                                  "--engine program --backtracking-budget 1"}) {
        SCOPED_TRACE(arguments);
        const ProbeRun run = runProbeWith(arguments, request);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(run.lines, std::vector<std::string>{expected});
        // Accepted switches must leave standard error empty, even with a budget of 1.
        EXPECT_EQ(run.errors, "");
    }
}

TEST(ProbeTool, UnknownArgumentStopsWithTheUsage) {
    const std::string request = R"~({"pattern": "a", "input": "a"})~"
                                "\n";
    // A bare --backtracking-budget really ends the argument list: the redirections after it are
    // taken by the shell and never reach the probe as a value.
    for (const char* arguments :
         {"--engine pcre2", "--backtracking-budget", "--backtracking-budget lots", "--fast"}) {
        SCOPED_TRACE(arguments);
        const ProbeRun run = runProbeWith(arguments, request);
        EXPECT_EQ(run.exitCode, 2);
        // A valid request is waiting on standard input, so the empty output shows that the
        // arguments are judged first.
        EXPECT_TRUE(run.lines.empty()) << "no request is answered";
        EXPECT_EQ(run.errors.rfind("regexp-probe: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find("usage: regexp-probe"), std::string::npos) << run.errors;
    }
    // Help that was asked for is a success: the usage goes to standard output with exit code 0,
    // not to standard error with 2.
    const ProbeRun help = runProbeWith("--help", request);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_FALSE(help.lines.empty());
    EXPECT_EQ(help.lines.front().rfind("usage: regexp-probe", 0), 0u);
}

}  // namespace
