/*
 * Compares the text shown for a failure message, and the title derived from an executable's path,
 * with fixed examples.
 */
#include "vcl/FailureText.h"

#include <gtest/gtest.h>

#include "vcl/Application.h"

namespace {

struct FullStopCase {
    const char* message;
    const char* shown;
};

// The last character decides: "/" (0x2F) is just above "." (0x2E) and gains a full stop, "-"
// (0x2D) is just below and does not. The UTF-8 byte 0xA9 has to count as above, though it is
// negative in a signed char. An empty message stays empty.
TEST(FailureText, AppendsFullStopOnlyAfterCharactersAboveIt) {
    const FullStopCase cases[] = {
        {"Syntax error", "Syntax error."},
        {"Error 42", "Error 42."},
        {"Why?", "Why?."},
        {"Failed:", "Failed:."},
        {"Done.", "Done."},
        {"Trailing blank ", "Trailing blank "},
        {"Line break\n", "Line break\n"},
        {"Tab\t", "Tab\t"},
        {"Bang!", "Bang!"},
        {"Hyphen-", "Hyphen-"},
        {"Comma,", "Comma,"},
        {"Quote\"", "Quote\""},
        {"Slash/", "Slash/."},
        {"Bracket)", "Bracket)"},
        {"Brace}", "Brace}."},
        {"Caf\xC3\xA9", "Caf\xC3\xA9."},
        {"", ""},
    };
    for (const FullStopCase& c : cases) {
        EXPECT_EQ(vcl::failureText(c.message), c.shown) << "message: \"" << c.message << '"';
    }
}

TEST(ApplicationTitle, IsTheExecutableFileNameWithoutExtension) {
    EXPECT_EQ(vcl::titleFromExecutablePath("/usr/bin/regexp-demo"), "regexp-demo");
    EXPECT_EQ(vcl::titleFromExecutablePath("build/Project1.exe"), "Project1");
    EXPECT_EQ(vcl::titleFromExecutablePath("tool"), "tool");
    // A leading dot starts the name, not an extension.
    EXPECT_EQ(vcl::titleFromExecutablePath("/opt/x/.hidden"), ".hidden");
}

}  // namespace
