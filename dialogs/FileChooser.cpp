/*
 * Turns a folder, a typed name and the Open button's caption into a file acquired on the caller's
 * channel. Confirm drives it: the path is composed first, then the caption picks open mode, handed
 * to FileAcquisition, or save mode, which adds the extension and goes through AcquireForSave. A
 * save failure comes back as a FileError and is shown here, and an empty path tells the caller
 * that nothing was acquired.
 */
#include "dialogs/FileChooser.h"

#include "acquire/FileAcquisition.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace plix {
namespace {

constexpr char kSeparator = '/';
constexpr const char* kOpenCaption = "&Open";
constexpr const char* kHomePrefix = "~/";

std::string Joined(const std::string& directory, const std::string& name)
{
    // The root already ends in the separator, so "/" and "a" give "/a" rather than "//a".
    if (!directory.empty() && directory.back() == kSeparator) return directory + name;
    return directory + kSeparator + name;
}

}  // namespace

std::string FileChooser::ComposePath(const std::string& directory, const std::string& name,
                                     const std::string& home)
{
    if (name.starts_with(kSeparator)) return name;
    // With home "/home/u", "~/a.pat" becomes "/home/u/a.pat". A bare "~" lacks the slash and is
    // taken as a name inside the directory.
    if (name.starts_with(kHomePrefix)) return Joined(home, name.substr(std::string(kHomePrefix).size()));
    return Joined(directory, name);
}

std::string FileChooser::HomeFolder()
{
    // An empty HOME counts as unset and falls through to the account of the effective user.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_dir && *account->pw_dir)
        return account->pw_dir;
    return std::string(1, kSeparator);
}

std::string FileChooser::WithSaveExtension(const std::string& path, const std::string& extension)
{
    const auto upper = [](std::string text) {
        // toupper is undefined for negative values, hence the unsigned char for bytes above 127.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return text;
    };
    // The length test must come first, or the subtraction would wrap for a short path. "A.PAT"
    // stays as it is; "a.pxr" becomes "a.pxr.pat".
    if (path.size() >= extension.size() &&
        upper(path.substr(path.size() - extension.size())) == upper(extension))
        return path;
    return path + extension;
}

bool FileChooser::CanList(const std::string& directory)
{
    struct stat info {};
    return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           ::faccessat(AT_FDCWD, directory.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
}

bool FileChooser::IsSaveMode(const std::string& openButtonCaption)
{
    // The ampersand counts: "Open" without it means save mode.
    return openButtonCaption != kOpenCaption;
}

Result<FileChooser::SaveOutcome> FileChooser::AcquireForSave(const std::string& path, int channel)
{
    // Any failure of the test counts as "new file"; acquiring it then reports
    // what is really wrong.
    if (m_channels.OpenForReading(channel, path)) {
        // The file was opened only to learn whether it exists; the channel must be free again
        // before OpenReplacing takes it.
        if (Status closed = m_channels.Close(channel); !closed) return FileError{closed.Error()};
        // A Yes that could not be honoured would only lead to a failed save.
        if (Status replaceable = FileChannels::CheckReplaceable(path); !replaceable)
            return FileError{replaceable.Error()};
        const std::string question =
            "Warning - the file " + path + " already exists.\r\nDo you want to overwrite?";
        if (!m_prompter.AskYesNo("Overwrite file?", question, Prompter::Default::Yes))
            return SaveOutcome::Declined;
    }
    // A temporary file that replaces the old one only once it is complete,
    // so a failed write never costs the old contents.
    if (Status acquired = m_channels.OpenReplacing(channel, path); !acquired)
        return FileError{acquired.Error()};
    return SaveOutcome::Acquired;
}

std::string FileChooser::Confirm(const std::string& directory, const std::string& name, int channel,
                                 const std::string& openButtonCaption, OpenAccess access,
                                 const std::string& saveExtension)
{
    std::string strFileName = ComposePath(directory, name);
    if (!IsSaveMode(openButtonCaption))
        return FileAcquisition(m_channels, m_prompter).Open(strFileName, channel, access) ? strFileName
                                                                                          : std::string();
    // The extension goes on before the existence test, so the overwrite question names the file
    // that will really be replaced.
    strFileName = WithSaveExtension(strFileName, saveExtension);
    const Result<SaveOutcome> saved = AcquireForSave(strFileName, channel);
    // The user has just answered No, so no message follows.
    if (saved && saved.Value() == SaveOutcome::Declined) return {};
    if (saved) return strFileName;
    m_prompter.ShowMessage(MessageTitles::kFileIoError, FileAcquisition::ErrorMessage(saved.Error()));
    return {};
}

}  // namespace plix
