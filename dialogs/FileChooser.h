#pragma once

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

    // The directory, then "/" unless it already ends in one, then the name as typed.
    static std::string ComposePath(const std::string& directory, const std::string& name);

    // Appends ".pat" unless the last four characters, upper-cased, are ".PAT".
    static std::string WithSaveExtension(const std::string& path);

    // Save mode is any Open button caption other than "&Open".
    static bool IsSaveMode(const std::string& openButtonCaption);

    // Tests that the file exists, then holds it on `channel` for exclusive
    // read-write access. On failure the channel holds nothing.
    Status AcquireForOpen(const std::string& path, int channel);

    // Acquires `path` (its extension already applied) for writing on
    // `channel`, asking first when it exists. The old file stays untouched
    // until the caller closes the channel after writes that all succeeded.
    Result<SaveOutcome> AcquireForSave(const std::string& path, int channel);

    // The message shown for a failed acquisition.
    static std::string ErrorMessage(int code);

    // The Confirm action: the acquired file's path, or "" when nothing was
    // acquired (after the failure's message, or a declined overwrite).
    std::string Confirm(const std::string& directory, const std::string& name, int channel,
                        const std::string& openButtonCaption);

private:
    FileChannels& m_channels;
    Prompter& m_prompter;
};

}  // namespace plix
