// listIntoMemo: what an operation run on the work thread wrote reaches the memo on every path,
// and its failure still leaves the handler, as the failure display expects.
#include "BoxTargets.h"

#include <stdexcept>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <QWidget>

#include "vcl/Application.h"

namespace {

// Members are built in declaration order and destroyed in reverse, so the application object
// exists before the first widget and outlives the last. The window owns the memo as its Qt parent,
// so nothing here deletes it.
class ListIntoMemoTest : public ::testing::Test {
  protected:
    TApplication application{"/usr/bin/regexp-demo"};
    QWidget window;
    TMemo* memo = new TMemo(&window);
};

TEST_F(ListIntoMemoTest, EveryPathPutsWhatTheOperationWroteBeforeItsFailure) {
    struct Case {
        const char* name;
        bool clears;
        int linesBeforeFailure;
        bool fails;
        const char* shown;
    };
    const Case cases[] = {
        {"listed", true, 2, false, "line 0\r\nline 1\r\n"},
        {"failed before emptying", false, 0, true, "typed"},
        {"failed after emptying and two lines", true, 2, true, "line 0\r\nline 1\r\n"},
        {"appended only", false, 1, false, "typed\r\nline 0\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memo->SetText("typed");
        std::thread::id operationThread;
        auto operation = [&](operations::ResultsBox& results) {
            operationThread = std::this_thread::get_id();
            if (c.clears) {
                results.clear();
            }
            for (int line = 0; line < c.linesBeforeFailure; ++line) {
                results.appendLine("line " + std::to_string(line));
            }
            if (c.fails) {
                throw std::runtime_error("Unmatched ( in pattern");
            }
        };
        // The failure must come out of the call itself, and the memo is checked after it, so lines
        // written before the throw have to be there already.
        if (c.fails) {
            EXPECT_THROW(listIntoMemo(*memo, operation), std::runtime_error);
        } else {
            listIntoMemo(*memo, operation);
        }
        EXPECT_EQ(memo->Text(), c.shown);
        EXPECT_NE(operationThread, std::this_thread::get_id());
    }
}

}  // namespace
