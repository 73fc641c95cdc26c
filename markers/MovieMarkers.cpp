/*
 * Holds the open movie's markers and keeps them in step with the file beside it. Open and
 * FollowFile load through ReadFile, which sorts the outcome into markers, a file that does not
 * hold any (m_unread) or a disk failure (m_readFailure). Took and Replace bring in changed
 * markers, and both record the file's identity in m_seen, which FollowFile compares to notice a
 * write by another program.
 */
#include "markers/MovieMarkers.h"

#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "fileio/FileChannels.h"
#include "markers/MarkerMessages.h"
#include "markers/MarkersFile.h"

namespace plix {

MovieMarkers::MovieMarkers(FileChannels& channels, Prompter& prompter)
    : m_channels(channels), m_prompter(prompter)
{
}

void MovieMarkers::Open(const std::string& moviePath)
{
    Close();
    m_path = MarkersFile::PathOf(moviePath);
    // ReadFile sets markers and m_unread but does not clear them, so the Close above has to come
    // first.
    ReadFile(false);
}

void MovieMarkers::ReadFile(bool quietFailure)
{
    // Seen before it is read: a write in between shows at the next look.
    m_seen = MarkersFile::IdentityOf(m_path);
    const Result<std::optional<MarkerLines::Parsed>> read = MarkersFile::Read(m_channels, m_path);
    m_readFailure = read ? 0 : read.Error();
    if (!read) {
        if (!quietFailure) Report("Error " + TrimmedNumberText(read.Error()));
    } else if (read.Value() && !read.Value()->problem.empty()) {
        m_unread = true;
        Report(read.Value()->problem);
    } else if (read.Value()) {
        m_markers = std::move(read.Value()->markers);
    }
}

bool MovieMarkers::FollowFile()
{
    if (m_path.empty()) return false;
    const bool failedBefore = m_readFailure != 0;
    // After a failure the identity proves nothing, so the file is read again even when it looks
    // the same.
    if (!failedBefore && MarkersFile::IdentityOf(m_path) == m_seen) return false;
    m_markers = {};
    m_unread = false;
    // A failure that lasts was told already; the step it stops says so again.
    ReadFile(failedBefore);
    // A new failure returns true, because the markers held until now are gone; a lasting one
    // changed nothing.
    if (m_readFailure != 0) return failedBefore ? false : true;
    // A file that no longer reads was reported as on opening.
    if (!m_unread)
        m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, m_seen ? MarkerMessages::ReadAgainText(Name())
                                                                     : MarkerMessages::RemovedText(Name()));
    return true;
}

void MovieMarkers::Close()
{
    m_markers = {};
    m_unread = false;
    m_readFailure = 0;
    m_path.clear();
    m_seen.reset();
}

void MovieMarkers::Report(const std::string& why)
{
    m_prompter.ShowMessage(MarkerMessages::kMarkersTitle, MarkerMessages::UnreadText(Name(), why));
}

std::string MovieMarkers::Name() const
{
    return MarkersFile::NameOf(m_path);
}

// Asks only about a file that does not hold markers; a disk failure does not lead to the question.
// After a Yes the file itself is still untouched until the next write, and the question is not put
// again for it.
bool MovieMarkers::MayChange()
{
    if (!m_unread) return true;
    if (!m_prompter.AskYesNo(MarkerMessages::kMarkersTitle, MarkerMessages::StartWithoutMarkersText(Name()),
                             Prompter::Default::No))
        return false;
    m_unread = false;
    return true;
}

void MovieMarkers::Took(MarkerSet markers)
{
    m_markers = std::move(markers);
    // Looked at after the step's write, or FollowFile would take that write for another program's.
    m_seen = MarkersFile::IdentityOf(m_path);
}

void MovieMarkers::Replace(MarkerSet markers)
{
    m_markers = std::move(markers);
    if (Status written = MarkersFile::Write(m_channels, m_path, m_markers); !written)
        m_prompter.ShowMessage(MessageTitles::kFileIoError,
                               MarkerMessages::NotReplacedText(Name(), written.Error()));
    // Also after a failed write, so that m_seen matches whatever the file is now.
    m_seen = MarkersFile::IdentityOf(m_path);
}

}  // namespace plix
