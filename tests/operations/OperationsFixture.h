// The fixture of the operations' tests: an initialised thread, the scripted component under
// CLASS_RegExp, and a check that every object made during the test is gone at its end.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ComApartmentTest.h"
#include "ComError.h"
#include "FakeRegExp.h"
#include "com/Object.h"
#include "com/Runtime.h"

namespace operationstest {

class OperationsTest : public comtest::ComApartmentTest<> {
  protected:
    // Runs `operation`, which must fail, and returns the message it failed with.
    template <class Operation>
    std::string failureOf(Operation operation) {
        try {
            operation();
        } catch (const VBScript_RegExp_55_TLB::ComError& error) {
            return error.what();
        }
        return "no failure";
    }

    std::shared_ptr<fake::Script> script = std::make_shared<fake::Script>();
    fake::Registration registration{script};
};

}  // namespace operationstest
