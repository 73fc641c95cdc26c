#pragma once

#include <string>

namespace plix::testing {

// The folder under `base` (a state folder's "plix-tindrel") where the
// history of the file at `moviePath` lives, as MovieStateFolder names it.
std::string HistoryFolderOf(const std::string& base, const std::string& moviePath);

// Removes the history kept under `base` for the file at `moviePath`, and
// every copy of it set aside, when the file is there: a test that writes a
// new movie over an old one's file starts it afresh, as a new file would.
void ForgetHistory(const std::string& base, const std::string& moviePath);

}  // namespace plix::testing
