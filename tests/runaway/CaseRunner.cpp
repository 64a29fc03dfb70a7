#include "CaseRunner.h"

#include <cstdio>

#include "ComError.h"
#include "RegExpCalls.h"
#include "com/ComPtr.h"
#include "com/ErrorInfo.h"
#include "com/Variant.h"

namespace runaway {

namespace binding = VBScript_RegExp_55_TLB;

PreparedCase prepare(const HostileCase& hostileCase) {
    return {hostileCase.pattern(), hostileCase.input()};
}

namespace {

// Writes the time since its making to `target` (when given) as it goes, so that a call that
// throws is timed too.
class CallTimer {
  public:
    explicit CallTimer(std::chrono::nanoseconds* target) : target_(target) {}
    // A copy would write to the same target again when destroyed, overwriting the first time.
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;
    ~CallTimer() {
        if (target_)
            *target_ = std::chrono::steady_clock::now() - start_;
    }

  private:
    std::chrono::nanoseconds* target_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

bool hasFlag(const HostileCase& hostileCase, char flag) {
    return hostileCase.flags.find(flag) != std::string::npos;
}

Completed executeAndRead(binding::IRegExp2& regExp, const com::Bstr& input,
                         std::chrono::nanoseconds* callTime) {
    // The lambda's scope ends the timer as soon as the call returns, so the reading below is not
    // counted.
    const com::ComPtr<binding::IMatchCollection2> matches = [&] {
        const CallTimer timer(callTime);
        return binding::execute(regExp, input);
    }();
    Completed completed;
    completed.count = binding::count(*matches);
    // Every value is fetched, not just counted: (.*a){25} over 40 a gives a count of 1 and 40
    // value units.
    for (std::int32_t i = 0; i < completed.count; ++i)
        completed.valueUnits += binding::value(*binding::item(*matches, i)).length();
    return completed;
}

Completed replaceAll(binding::IRegExp2& regExp, const HostileCase& hostileCase,
                     const com::Bstr& input, std::chrono::nanoseconds* callTime) {
    const com::Variant replacement(hostileCase.replacement);
    const com::Bstr result = [&] {
        const CallTimer timer(callTime);
        return binding::replace(regExp, input, replacement);
    }();
    // For a replacement the count holds the result's length in code units: "-" put at each empty
    // match of 1,000,000 a gives 2,000,001.
    return {result.length(), 0};
}

}  // namespace

// A ComError from a setter also becomes a Failure, but no timer exists yet, so `callTime` keeps
// its old value.
Outcome run(binding::IRegExp2& regExp, const HostileCase& hostileCase, const PreparedCase& prepared,
            std::chrono::nanoseconds* callTime) {
    try {
        binding::setPattern(regExp, prepared.pattern.view());
        binding::setGlobal(regExp, hasFlag(hostileCase, 'g'));
        binding::setIgnoreCase(regExp, hasFlag(hostileCase, 'i'));
        binding::setMultiline(regExp, hasFlag(hostileCase, 'm'));
        if (hostileCase.operation == Operation::replace)
            return replaceAll(regExp, hostileCase, prepared.input, callTime);
        return executeAndRead(regExp, prepared.input, callTime);
    } catch (const binding::ComError& error) {
        return Failure{error.code(), error.what()};
    }
}

Outcome runAdvisory(binding::IRegExp2& regExp, const AdvisoryCase& advisory,
                    const std::u16string& text) {
    HostileCase hostileCase;
    hostileCase.pattern = [&] { return com::Bstr(advisory.pattern); };
    hostileCase.input = [&] { return com::Bstr(text); };
    hostileCase.flags = advisory.flags;
    return run(regExp, hostileCase, prepare(hostileCase));
}

bool accepts(const HostileCase& hostileCase, const Outcome& outcome) {
    // A case without a result matches no completed outcome, since an empty optional equals no
    // value.
    if (const auto* completed = std::get_if<Completed>(&outcome))
        return hostileCase.result == *completed;
    const auto& failure = std::get<Failure>(outcome);
    // The empty prefix is ruled out first because every message starts with it; a case that names
    // no failure would otherwise accept any.
    return !hostileCase.failurePrefix.empty() && com::failed(failure.code) &&
           failure.message.starts_with(hostileCase.failurePrefix);
}

std::vector<std::u16string> runNormalOperation(binding::IRegExp2& regExp) {
    binding::setPattern(regExp, u"[0-9]+");
    binding::setGlobal(regExp, true);
    binding::setIgnoreCase(regExp, false);
    binding::setMultiline(regExp, false);
    const com::ComPtr<binding::IMatchCollection2> matches = binding::execute(regExp, u"a1b22");
    std::vector<std::u16string> values;
    for (std::int32_t i = 0, count = binding::count(*matches); i < count; ++i)
        values.emplace_back(binding::value(*binding::item(*matches, i)).view());
    return values;
}

namespace {

std::string describe(const Completed& completed, Operation operation) {
    if (operation == Operation::replace)
        return "result of " + std::to_string(completed.count) + " units";
    return std::to_string(completed.count) + " matches of " + std::to_string(completed.valueUnits) +
           " units";
}

}  // namespace

std::string describe(const Outcome& outcome, Operation operation) {
    if (const auto* completed = std::get_if<Completed>(&outcome))
        return describe(*completed, operation);
    const auto& failure = std::get<Failure>(outcome);
    char code[16];
    // The code prints as eight hex digits, E_FAIL as 80004005, which fit the buffer with their
    // terminator.
    std::snprintf(code, sizeof code, "%08x", static_cast<unsigned>(failure.code));
    return "failed (" + std::string(code) + "): " + failure.message;
}

// A case may accept a result, a failure or both; ", or " joins them only when a result was written
// first.
std::string describeAccepted(const HostileCase& hostileCase) {
    std::string text;
    if (hostileCase.result)
        text = describe(*hostileCase.result, hostileCase.operation);
    if (!hostileCase.failurePrefix.empty())
        text +=
            (text.empty() ? "" : ", or ") + ("a failure \"" + hostileCase.failurePrefix + "...\"");
    return text;
}

void discardErrorInfo() {
    // GetErrorInfo clears the thread's slot and passes its reference to the pointer, which
    // releases it on return.
    com::ComPtr<com::IErrorInfo> errorInfo;
    static_cast<void>(com::GetErrorInfo(0, errorInfo.put()));
}

}  // namespace runaway
