#pragma once

#include "cli/ExitStatus.h"
#include "cli/TerminalProgress.h"

#include <QStringList>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace plix {

class ToolOutput;

// The batch tool: one subcommand per run (the command table, CommandTable)
// over the same movie session and undo history as the window. Returns the
// exit status (ExitStatus).
class BatchTool {
public:
    // `historyFolder` is where undo histories live (the window's by default).
    // When `errIsTerminal`, changes show their progress on `err`.
    BatchTool(ToolOutput& out, std::ostream& err, std::string historyFolder, bool errIsTerminal);

    // `arguments` as the process got them (its bytes), the program's name
    // first. Closes `out`: a run whose output could not all be written fails.
    int Run(const std::vector<std::string>& arguments);

private:
    int Dispatch(const QStringList& arguments);

    ToolOutput& m_output;
    std::ostream m_out;
    std::ostream& m_err;
    std::string m_historyFolder;
    std::optional<TerminalProgress> m_progress;
    // What a run ends with when its output could not all be written: the
    // subcommand's word for a failure.
    int m_writeFailed = ExitStatus::kRefused;
};

}  // namespace plix
