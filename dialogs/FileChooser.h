#pragma once

#include "acquire/OpenAccess.h"
#include "fileio/Result.h"

#include <string>

namespace plix {

class FileChannels;
class Prompter;

// What the file chooser does when the user confirms a name, without its
// window: compose the path, acquire the file on the caller's channel, ask
// before replacing one and report failures through the prompter.
class FileChooser {
public:
    enum class SaveOutcome {
        Acquired,  // the channel holds the file (a replacement in the making)
        Declined,  // the user would not overwrite; nothing is open
    };

    FileChooser(FileChannels& channels, Prompter& prompter) : m_channels(channels), m_prompter(prompter) {}

    // A name starting with "/" as it stands; one starting with "~/" after
    // `home`; any other: the directory, then "/" unless it already ends in
    // one, then the name as typed.
    static std::string ComposePath(const std::string& directory, const std::string& name,
                                   const std::string& home = HomeFolder());

    // $HOME, or the account's home folder when that is unset, or "/".
    static std::string HomeFolder();

    // Whether this process may list `directory`: it is one, and readable and
    // searchable with the ids that the listing itself will use.
    static bool CanList(const std::string& directory);

    // Appends `extension` unless the path ends in it, compared upper-cased.
    static std::string WithSaveExtension(const std::string& path, const std::string& extension = ".pat");

    // Save mode is any Open button caption other than "&Open".
    static bool IsSaveMode(const std::string& openButtonCaption);

    // Acquires `path` (its extension already applied) for writing on
    // `channel`, asking first when it exists and could be replaced. The old
    // file stays untouched until the caller closes the channel after writes
    // that all succeeded.
    Result<SaveOutcome> AcquireForSave(const std::string& path, int channel);

    // The Confirm action: the acquired file's path, or "" when nothing was
    // acquired (after the failure's message, or a declined overwrite). Open
    // mode acquires as every file named elsewhere is (FileAcquisition).
    // A file saved gets `saveExtension` (WithSaveExtension).
    std::string Confirm(const std::string& directory, const std::string& name, int channel,
                        const std::string& openButtonCaption,
                        OpenAccess access = OpenAccess::ExclusiveReadWrite,
                        const std::string& saveExtension = ".pat");

private:
    FileChannels& m_channels;
    Prompter& m_prompter;
};

}  // namespace plix
