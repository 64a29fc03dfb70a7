/*
 * Gathers the text lines that head a benchmark report and reads the current load figures. Some
 * values come from Linux at run time (/proc and uname), some are fixed when the program is built,
 * and the V8 version is handed in by the caller. A source that cannot be read yields "unknown" and
 * no exception, so the report can still be printed.
 */
#include "MachineInfo.h"

#include <hs.h>
#include <sys/utsname.h>
#include <boost/version.hpp>

#include <fstream>
#include <thread>

// Must stand before pcre2.h: the header uses it to map the generic names, such as pcre2_config and
// PCRE2_UCHAR, to their 16-bit forms.
#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace bench {

namespace {

std::string cpuModel() {
    std::ifstream cpuInfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuInfo, line);) {
        if (line.rfind("model name", 0) == 0) {
            const auto colon = line.find(':');
            // Skips the colon and the blank after it: "model name : X" gives "X". The first
            // matching line decides, so one processor entry speaks for the machine.
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown";
}

std::string pcre2Version() {
    PCRE2_UCHAR version[64] = {};
    pcre2_config(PCRE2_CONFIG_VERSION, version);
    std::string result;
    // The version comes as 16-bit units ended by zero; narrowing each to char is enough for its
    // ASCII text.
    for (const PCRE2_UCHAR* unit = version; *unit != 0; ++unit)
        result.push_back(static_cast<char>(*unit));
    return result;
}

std::string kernel() {
    utsname names{};
    if (uname(&names) != 0)
        return "unknown";
    return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

}  // namespace

std::vector<std::string> describeMachine(const std::string& v8Version) {
    // BOOST_VERSION packs three numbers into one: 108300 gives 108300 / 100000 = 1, 1083 % 1000 =
    // 83 and 108300 % 100 = 0, so "1.83.0".
    const std::string boostVersion = std::to_string(BOOST_VERSION / 100000) + "." +
                                     std::to_string(BOOST_VERSION / 100 % 1000) + "." +
                                     std::to_string(BOOST_VERSION % 100);
    return {
        "CPU: " + cpuModel(),
        "Hardware threads: " + std::to_string(std::thread::hardware_concurrency()) +
            " (the benchmark runs on one)",
        "System: " + kernel(),
        "Compiler: g++ " + std::string(__VERSION__) + ", build type " + REGEXP_BENCH_BUILD_TYPE,
        "PCRE2 (16-bit, JIT): " + pcre2Version(),
        "Boost.Regex: " + boostVersion,
        "RE2: " + std::string(REGEXP_BENCH_RE2_VERSION),
        "Hyperscan: " + std::string(hs_version()),
        "libstdc++ std::regex: GCC " + std::to_string(__GNUC__) + "." +
            std::to_string(__GNUC_MINOR__),
        "V8: " + (v8Version.empty() ? std::string("not run") : v8Version),
    };
}

std::string loadAverages() {
    std::ifstream loadFile("/proc/loadavg");
    std::string one;
    std::string five;
    std::string fifteen;
    if (!(loadFile >> one >> five >> fifteen))
        return "unknown";
    return one + " " + five + " " + fifteen;
}

}  // namespace bench
