#pragma once

#include <functional>
#include <string>

namespace plix::testing {

// Runs `body` in a forked child process and returns the text it produced, so
// a test can see what another running process of this program meets. A child
// that crashes or cannot start yields a text starting with "child failed".
std::string RunInChild(const std::function<std::string()>& body);

// A child's text that asks the test to skip, with the reason after the prefix.
constexpr const char* kSkipPrefix = "SKIP: ";

}  // namespace plix::testing
