// regexp-probe as a process: one answer line per request line, in order, over the real
// component; lines it cannot read get an error and the probe goes on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<std::string> runProbe(const std::string& input) {
    const auto directory = std::filesystem::temp_directory_path() /
                           ("regexp-probe-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    const auto requests = directory / "requests", answers = directory / "answers";
    std::ofstream(requests, std::ios::binary) << input;
    const std::string command = std::string("'") + REGEXP_PROBE_PATH + "' < '" + requests.string() +
                                "' > '" + answers.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream output(answers, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(output, line);)
        lines.push_back(line);
    std::filesystem::remove_all(directory);
    return lines;
}

TEST(ProbeTool, AnswersEachLineInOrder) {
    const std::vector<std::string> lines =
        runProbe(R"~({"pattern": "(a)|(b)", "input": "xb", "global": true})~"
                 "\n"
                 "not json\n"
                 R"~({"pattern": "\ud800", "input": "x\ud800"})~"
                 "\n"
                 R"~({"pattern": "o", "input": "foo", "global": true, "replace": "0"})~"
                 "\n"
                 R"~({"pattern": "[", "input": ""})~"
                 "\n");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0],
              R"~({"matches": [{"index": 1, "length": 1, "value": "b", "groups": [null, "b"]}]})~");
    EXPECT_EQ(lines[1].rfind(R"~({"error": "Unreadable request: )~", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2],
              R"~({"matches": [{"index": 1, "length": 1, "value": "\ud800", "groups": []}]})~");
    EXPECT_EQ(lines[3], R"~({"result": "f00"})~");
    EXPECT_EQ(lines[4].rfind(R"~({"error": ")~", 0), 0u) << lines[4];
    EXPECT_EQ(lines[4].find(R"~(."})~"), std::string::npos) << "no full stop added: " << lines[4];
}

}  // namespace
