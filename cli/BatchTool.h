#pragma once

#include <QStringList>
#include <ostream>
#include <string>

namespace plix {

// The batch tool: one subcommand per run (info, show, insert, format,
// pattern, undo, redo, history, recover) over the same movie session and
// undo history as the window. Returns the exit status: 0 done, 1 the file
// or the range was refused or a write failed, 2 the command line is wrong
// (and then nothing was opened).
class BatchTool {
public:
    static constexpr int kDone = 0;
    static constexpr int kRefused = 1;
    static constexpr int kBadUsage = 2;

    // `historyFolder` is where undo histories live (the window's by default).
    BatchTool(std::ostream& out, std::ostream& err, std::string historyFolder);

    // `arguments` as the process got them, the program's name first.
    int Run(const QStringList& arguments);

private:
    std::ostream& m_out;
    std::ostream& m_err;
    std::string m_historyFolder;
};

}  // namespace plix
