/*
 * Routes a file named outside the chooser to the movie or the pattern command, judged by its first
 * four bytes and not by its extension. The path is made absolute, the movie already open is
 * handled apart, and any other file is probed on the pattern load channel. The probe closes that
 * channel again, because the command then acquires the file for itself.
 */
#include "app/NamedFile.h"

#include "acquire/FileAcquisition.h"
#include "app/MovieCommands.h"
#include "app/PatternFileCommands.h"
#include "app/frmInputEdit.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "dialogs/FileChooser.h"
#include "fileio/FileChannels.h"
#include "patfile/PatternFile.h"
#include "patfile/PatternMessages.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"

#include <QByteArray>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

namespace plix {
namespace {

// Asks the chooser's own rule: a path that it would leave unchanged already has the extension.
bool EndsWithPatternExtension(const std::string& path)
{
    return FileChooser::WithSaveExtension(path) == path;
}

std::string Absolute(const std::string& path)
{
    // From the working folder /data, "a.pxr" becomes "/data/a.pxr". If that folder cannot be found
    // out, the path is returned as given.
    if (path.empty() || path.front() == '/') return path;
    std::error_code failed;
    const std::filesystem::path made = std::filesystem::absolute(path, failed);
    return failed ? path : made.string();
}

// Whether `path` names the movie open on channel 1, which this process holds
// locked against any other channel.
bool IsTheOpenMovie(FileChannels& channels, const std::string& path)
{
    if (!channels.IsOpen(MovieFile::kChannel)) return false;
    const Result<FileIdentity> open = channels.Identity(MovieFile::kChannel);
    const Result<FileIdentity> named = channels.IdentityOf(path);
    // Identities are compared, not spellings, so another path to the same file matches too. A
    // failed lookup counts as no match and leaves the error to the probe.
    return open && named && named.Value().SameFile(open.Value());
}

}  // namespace

Result<FileKind> DetectFileKind(FileChannels& channels, int channel, const std::string& path)
{
    if (Status opened = channels.OpenForReading(channel, path); !opened) return FileError{opened.Error()};
    std::array<std::uint8_t, 4> start{};
    const Result<std::size_t> read = channels.Read(channel, 0, start);
    (void)channels.Close(channel);
    // The channel was closed before this test, so a failed read does not leave it held. A file of
    // three bytes reads without error but is too short for a signature, hence Neither.
    if (!read) return FileError{read.Error()};
    if (read.Value() < start.size()) return FileKind::Neither;
    if (std::equal(start.begin(), start.end(), MovieFile::MovieSignature.begin())) return FileKind::Movie;
    if (std::equal(start.begin(), start.end(), PatternFile::PatternSignature.begin()))
        return FileKind::Pattern;
    return FileKind::Neither;
}

void OpenNamedFile(frmInputEdit& window, const std::string& named)
{
    const std::string path = Absolute(named);
    // Probing the open movie would run into this process's own lock. OpenMoviePath closes it first
    // and then opens it again.
    if (IsTheOpenMovie(window.Channels(), path)) {
        window.Movie().OpenMoviePath(path);
        return;
    }
    // The movie's channel is not used for the probe, so a file that turns out unreadable or
    // unknown leaves the open movie open.
    const Result<FileKind> kind = DetectFileKind(window.Channels(), PatternFileCommands::kLoadChannel, path);
    if (!kind) {
        window.Prompts().ShowMessage(MessageTitles::kFileIoError,
                                     FileAcquisition::ErrorMessage(kind.Error()));
        return;
    }
    switch (kind.Value()) {
        case FileKind::Movie:
            window.Movie().OpenMoviePath(path);
            return;
        case FileKind::Pattern:
            window.PatternFiles().LoadPatternPath(path);
            return;
        case FileKind::Neither:
            // What the command its name points to would say of it.
            if (EndsWithPatternExtension(path))
                window.Prompts().ShowMessage(MessageTitles::kInvalidFile,
                                             PatternMessages::kInvalidPatternText);
            else
                window.Prompts().ShowMessage(MessageTitles::kInvalidFile, MovieMessages::kInvalidFileText);
            return;
    }
}

std::string LocalFilePath(const QUrl& url)
{
    if (!url.isLocalFile()) return {};
    // The fully encoded path is plain ASCII, so toLatin1 loses nothing, and "%FF" becomes the
    // single byte 0xFF.
    QByteArray path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // As toLocalFile gives it: a host names a share.
    if (!url.host().isEmpty()) path.prepend("//" + url.host(QUrl::FullyEncoded).toLatin1());
    return path.toStdString();
}

}  // namespace plix
