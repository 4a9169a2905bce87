#pragma once

#include <QString>

namespace wc::test {

// Set (to a Qt platform name) in a test program that runs again on that platform;
// TestMain starts Qt on it instead of offscreen.
inline constexpr const char* kPlatformVariable = "WORKCARD_TEST_PLATFORM";

// True inside such a second run.
bool secondRun();

// Runs the test cases that `gtestFilter` selects once more, in a child run of this test
// program on the xcb platform of a private Xvfb server, and checks that all
// `expectedTests` of them passed there. Keys typed on a real X11 desktop reach text
// fields differently than offscreen (single-line fields claim Emacs-style keys such as
// Ctrl+E before an application shortcut), so a shortcut test runs under both.
void expectPassUnderXvfb(const QString& gtestFilter, int expectedTests);

} // namespace wc::test
