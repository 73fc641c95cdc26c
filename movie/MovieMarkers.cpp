#include "movie/MovieMarkers.h"

#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "movie/MarkerMessages.h"
#include "movie/MarkersFile.h"

namespace plix {

MovieMarkers::MovieMarkers(FileChannels& channels, Prompter& prompter)
    : m_channels(channels), m_prompter(prompter)
{
}

namespace {

// In the movie's state folder: the markers as they were before a step that
// moves them, until the new ones are written.
constexpr char kPendingName[] = "markers.pending";

}  // namespace

void MovieMarkers::Open(const std::string& moviePath, std::optional<MovieStateFolder> stateFolder)
{
    Close();
    m_path = MarkersFile::PathOf(moviePath);
    m_stateFolder = std::move(stateFolder);
    m_folderMade = false;
    m_pendingPath = m_stateFolder ? m_stateFolder->Entry(kPendingName) : std::string();
    if (!m_pendingPath.empty()) {
        // Our own copy: one we cannot read is no copy at all.
        const Result<std::optional<MarkerLines::Parsed>> pending =
            MarkersFile::Read(m_channels, m_pendingPath);
        if (pending && pending.Value() && pending.Value()->problem.empty())
            m_pending = std::move(pending.Value()->markers);
        else if (!pending || pending.Value())
            DropPending();
    }
    ReadFile();
}

void MovieMarkers::ReadFile()
{
    // Seen before it is read: a write in between shows at the next look.
    m_seen = MarkersFile::IdentityOf(m_path);
    const Result<std::optional<MarkerLines::Parsed>> read = MarkersFile::Read(m_channels, m_path);
    if (!read)
        Report("Error " + TrimmedNumberText(read.Error()));
    else if (read.Value() && !read.Value()->problem.empty())
        Report(read.Value()->problem);
    else if (read.Value())
        m_markers = std::move(read.Value()->markers);
}

bool MovieMarkers::FollowFile()
{
    if (m_path.empty() || MarkersFile::IdentityOf(m_path) == m_seen) return false;
    m_markers = {};
    m_unread = false;
    ReadFile();
    // A file that no longer reads was reported as on opening.
    if (!m_unread)
        m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, m_seen ? MarkerMessages::ReadAgainText(Name())
                                                                     : MarkerMessages::RemovedText(Name()));
    return true;
}

void MovieMarkers::Close()
{
    m_markers = {};
    m_pending.reset();
    m_unread = false;
    m_path.clear();
    m_seen.reset();
}

void MovieMarkers::Report(const std::string& why)
{
    m_unread = true;
    m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, MarkerMessages::UnreadText(Name(), why));
}

std::string MovieMarkers::Name() const
{
    return m_path.substr(m_path.find_last_of('/') + 1);
}

bool MovieMarkers::MayChange()
{
    if (!m_unread) return true;
    if (!m_prompter.AskYesNo(MarkerMessages::kMarkersTitle, MarkerMessages::StartWithoutMarkersText(Name()),
                             Prompter::Default::No))
        return false;
    m_unread = false;
    return true;
}

void MovieMarkers::Take(MarkerSet markers)
{
    m_markers = std::move(markers);
    if (m_unread) return;
    if (Status written = MarkersFile::Write(m_channels, m_path, m_markers); !written) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MarkerMessages::NotWrittenText(Name(), written.Error()));
        return;
    }
    m_seen = MarkersFile::IdentityOf(m_path);
}

void MovieMarkers::KeepPending()
{
    if (m_pendingPath.empty()) return;
    // Without the copy the change still goes ahead; only a crash before
    // the new markers are written would then leave the old ones. The
    // history makes the folder with its first step, which comes after.
    if (!m_folderMade && !m_stateFolder->Make(m_channels)) return;
    m_folderMade = true;
    (void)MarkersFile::Write(m_channels, m_pendingPath, m_markers, MarkersFile::Empty::Keep);
}

void MovieMarkers::DropPending()
{
    m_pending.reset();
    if (!m_pendingPath.empty()) (void)MarkersFile::Write(m_channels, m_pendingPath, {});
}

}  // namespace plix
