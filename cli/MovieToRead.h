#pragma once

#include "cli/CommandContext.h"

#include <cstdint>
#include <string>

namespace plix {

class OpenedMovie;

// The movie a command that only reads names: a file, or kStandardInput
// ("-"), or a pipe named as a file, or a state of a movie's own history.
// Standard input (and such a pipe) is copied to a private temporary folder
// first, since a pipe cannot be read at an offset, and the command then opens
// the copy like any movie, with an undo history folder of its own beside it
// that starts empty, so that no real history is read or written for it; a
// state is written there as export writes it.
class MovieToRead {
public:
    // `file` as the command line named it.
    MovieToRead(const CommandContext& context, std::string file);
    ~MovieToRead();  // removes the copy
    MovieToRead(const MovieToRead&) = delete;
    MovieToRead& operator=(const MovieToRead&) = delete;

    // Copies standard input or the pipe when it is named; false after saying why it could not.
    bool Prepare();
    // Stands instead for the state of the open `movie` at step `step` of its
    // history (one ChosenStep found), written to the private folder (ExportHistoryState)
    // and named "step N"; false after saying why it could not.
    bool PrepareState(OpenedMovie& movie, std::uint64_t step);

    // The name the messages use, the file to open and what to open it with.
    const std::string& Name() const { return m_name; }
    const std::string& Path() const { return m_path; }
    const CommandContext& Context() const { return m_context; }

private:
    // The private folder the copy goes in; false after saying why it could not be made.
    bool MakeFolder(const std::string& what);
    static bool IsPipe(const std::string& name);
    // Copies all `from` holds; `what` names it in a message.
    bool Copy(int from, const std::string& what);
    void Report(const std::string& text) const;

    std::string m_name;
    std::string m_path;
    std::string m_folder;  // the copy's; empty for a named file
    std::string m_historyFolder;
    CommandContext m_context;
};

}  // namespace plix
