// The component answers the runaway patterns of public advisories as Node.js does, at the
// smallest size of each attack text, without stopping at its work limit. Their times are the
// benchmark's business (runaway-bench --advisories).
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>
#include <vector>

#include "AdvisoryCases.h"
#include "CaseRunner.h"
#include "CoRegExp.h"
#include "ComApartmentTest.h"
#include "regexp/Registration.h"

namespace runaway {
namespace {

class AdvisoryAnswerTest
    : public comtest::ComApartmentTest<::testing::TestWithParam<const AdvisoryCase*>> {
  protected:
    void enterApartment() override { ASSERT_EQ(regexp::registerRegExpClass(), com::S_OK); }
};

TEST_P(AdvisoryAnswerTest, AnswersAsNodeDoesAtTheSmallestSize) {
    const AdvisoryCase& advisory = *GetParam();
    const auto regExp = VBScript_RegExp_55_TLB::CoRegExp::Create();
    const Outcome outcome = runAdvisory(*regExp, advisory, advisory.attack(advisory.sizes.front()));
    discardErrorInfo();
    const auto* completed = std::get_if<Completed>(&outcome);
    ASSERT_NE(completed, nullptr) << describe(outcome, Operation::execute);
    EXPECT_EQ(completed->count, advisory.nodeMatches);
}

std::vector<const AdvisoryCase*> testedCases() {
    std::vector<const AdvisoryCase*> cases;
    for (const AdvisoryCase& advisory : advisoryCases())
        if (advisory.answerTested)
            cases.push_back(&advisory);
    return cases;
}

// The case's name with every character outside [A-Za-z0-9] made "_", as gtest wants.
std::string testName(const ::testing::TestParamInfo<const AdvisoryCase*>& info) {
    std::string name = info.param->name;
    for (char& character : name)
        if (!std::isalnum(static_cast<unsigned char>(character)))
            character = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Advisories, AdvisoryAnswerTest, ::testing::ValuesIn(testedCases()),
                         testName);

}  // namespace
}  // namespace runaway
