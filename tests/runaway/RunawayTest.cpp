// Every hostile case ends with the result it asks for or with a clear failure, nothing
// crashes or hangs, the object answers the next ordinary operation normally, and every object
// made on the way is gone afterwards. Times are the benchmark's business (runaway-bench).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseRunner.h"
#include "CoRegExp.h"
#include "ComApartmentTest.h"
#include "HostileCases.h"
#include "com/Object.h"
#include "com/Runtime.h"
#include "regexp/Registration.h"

namespace runaway {
namespace {

// Under AddressSanitizer, where every access is checked, reading ten million matches one by
// one takes about ten seconds; there such cases are skipped, the others still run.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool memoryChecked = true;
#else
constexpr bool memoryChecked = false;
#endif

class RunawayTest : public comtest::ComApartmentTest<::testing::TestWithParam<HostileCase>> {
  protected:
    void enterApartment() override { ASSERT_EQ(regexp::registerRegExpClass(), com::S_OK); }
};

TEST_P(RunawayTest, EndsWithItsOutcomeAndLeavesTheObjectWorking) {
    const HostileCase& hostileCase = GetParam();
    if (hostileCase.slowWhenMemoryChecked && memoryChecked)
        GTEST_SKIP() << "too slow under AddressSanitizer";

    discardErrorInfo();
    const std::size_t objectsAtStart = com::liveObjectCount();
    {
        const auto regExp = VBScript_RegExp_55_TLB::CoRegExp::Create();
        {
            const PreparedCase prepared = prepare(hostileCase);
            const Outcome outcome = run(*regExp, hostileCase, prepared);
            EXPECT_TRUE(accepts(hostileCase, outcome))
                << "got " << describe(outcome, hostileCase.operation) << "\nexpected "
                << describeAccepted(hostileCase);
        }
        EXPECT_EQ(runNormalOperation(*regExp), (std::vector<std::u16string>{u"1", u"22"}));
    }
    discardErrorInfo();
    EXPECT_EQ(com::liveObjectCount(), objectsAtStart) << "an object outlived its last reference";
}

INSTANTIATE_TEST_SUITE_P(HostileCases, RunawayTest, ::testing::ValuesIn(hostileCases()),
                         [](const ::testing::TestParamInfo<HostileCase>& info) {
                             return info.param.name;
                         });

}  // namespace

// Keeps gtest from dumping the case's bytes (its std::function members) when naming it.
void PrintTo(const HostileCase& hostileCase, std::ostream* out) {
    *out << hostileCase.summary;
}

}  // namespace runaway
