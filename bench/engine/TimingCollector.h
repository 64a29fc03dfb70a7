// A Google Benchmark reporter that shows the usual console output and keeps the median real
// time of each benchmark, by the name it was registered under, for the summary table.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace bench {

class TimingCollector final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // Milliseconds; absent when the benchmark failed or did not run.
    [[nodiscard]] const std::map<std::string, double>& medians() const { return medians_; }
    [[nodiscard]] const std::map<std::string, std::string>& failures() const { return failures_; }

  private:
    std::map<std::string, double> medians_;
    std::map<std::string, std::string> failures_;
};

}  // namespace bench
