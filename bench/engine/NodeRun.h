// Runs a Node.js script of the benchmarks as a child process: a scratch directory for the files
// handed to it (its configuration, the texts), removed whichever way the run ends, and the run,
// which writes the configuration there and reads back the script's standard output.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace bench {

class NodeRun {
  public:
    // The directory is made under the system's temporary directory, named `prefix`-pid.
    explicit NodeRun(const std::string& prefix);
    ~NodeRun();
    NodeRun(const NodeRun&) = delete;
    NodeRun& operator=(const NodeRun&) = delete;

    [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

    // Writes `config` to config.json in the directory, runs `node script config.json` and
    // returns what it printed. Throws std::runtime_error when Node.js cannot be started.
    [[nodiscard]] std::string run(const std::string& node, const std::string& script,
                                  const nlohmann::json& config) const;

  private:
    std::filesystem::path directory_;
};

}  // namespace bench
