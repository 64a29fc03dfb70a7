/*
 * Passes each batch of runs on to the console reporter, then files a median time or an error
 * message under the benchmark's name.
 */
#include "TimingCollector.h"

namespace bench {

namespace {

double toMilliseconds(double time, benchmark::TimeUnit unit) {
    // The multiplier is the number of units in a second, so 2,500,000 ns becomes 2,500,000 * 1000
    // / 1e9 = 2.5 ms.
    return time * 1000.0 / benchmark::GetTimeUnitMultiplier(unit);
}

}  // namespace

void TimingCollector::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        // The function name leaves out the suffixes that Google Benchmark adds for iterations and
        // repetitions, so lookups by the registered name succeed.
        const std::string& name = run.run_name.function_name;
        if (run.error_occurred)
            failures_[name] = run.error_message;
        // One repetition gives no aggregates: its only run is its median.
        else if (run.aggregate_name == "median" ||
                 (run.aggregate_name.empty() && run.repetitions <= 1))
            medians_[name] = toMilliseconds(run.GetAdjustedRealTime(), run.time_unit);
    }
}

}  // namespace bench
