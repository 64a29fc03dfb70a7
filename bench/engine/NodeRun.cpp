/*
 * The constructor makes the directory that run() writes its configuration into, a shell starts
 * Node.js behind a pipe, and the destructor deletes the directory with whatever callers put there.
 */
#include "NodeRun.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace bench {

namespace {

struct PipeClose {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

// Single-quotes an argument for the shell. An apostrophe closes the quotes, adds an escaped one
// and reopens them: it's becomes 'it'\''s'.
std::string quoted(const std::string& argument) {
    std::string result = "'";
    for (const char character : argument)
        result += character == '\'' ? std::string("'\\''") : std::string(1, character);
    return result + "'";
}

}  // namespace

NodeRun::NodeRun(const std::string& prefix)
    : directory_(std::filesystem::temp_directory_path() /
                 (prefix + "-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(directory_);
}

NodeRun::~NodeRun() {
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

std::string NodeRun::run(const std::string& node, const std::string& script,
                         const nlohmann::json& config) const {
    const auto configFile = directory_ / "config.json";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // child starts.
    std::ofstream(configFile) << config.dump();
    const std::string command =
        quoted(node) + " " + quoted(script) + " " + quoted(configFile.string());
    const std::unique_ptr<std::FILE, PipeClose> pipe(popen(command.c_str(), "r"));
    if (!pipe)
        throw std::runtime_error("could not start " + node);
    std::string output;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        output.append(buffer, read);
    return output;
}

}  // namespace bench
