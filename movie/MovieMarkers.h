#pragma once

#include "fileio/FileIdentity.h"
#include "history/MovieStateFolder.h"
#include "movie/MarkerSet.h"

#include <optional>
#include <string>

namespace plix {

class FileChannels;
class Prompter;

// The open movie's markers and their file beside it (MarkersFile), with the
// copy a change that moves them keeps in the movie's state folder until the
// new ones are written, so that a crash in between can be settled. A file
// that does not hold markers is reported once and left alone: the movie then
// has none until the person chooses to start without them.
class MovieMarkers {
public:
    MovieMarkers(FileChannels& channels, Prompter& prompter);

    // Reads the markers of the movie at `moviePath` (reporting a file that
    // cannot be read); the copy is kept in `stateFolder`, none for a run
    // that only looks, which writes nothing.
    void Open(const std::string& moviePath, std::optional<MovieStateFolder> stateFolder);
    void Close();

    const MarkerSet& Markers() const { return m_markers; }
    // Whether the file could not be read (and the person has not chosen to start without it).
    bool Unread() const { return m_unread; }

    // When another program changed or removed the file since it was last
    // read or written here, reads it again as on opening: its markers (none
    // for a removed file) become the movie's, and the person is told once.
    // Whether the markers were read again.
    bool FollowFile();

    // Whether markers may change: always, unless the file could not be read
    // and the person answers No to starting without them.
    bool MayChange();

    // Takes `markers` as the movie's and replaces the file (a failure is
    // reported; the markers stay and are written with the next change).
    void Take(MarkerSet markers);

    // The copy of the markers as they are, written ahead of a change that
    // moves them; DropPending removes it once the new ones are written.
    void KeepPending();
    void DropPending();
    // The copy a change cut short left, if any (read when opened).
    const std::optional<MarkerSet>& Pending() const { return m_pending; }

private:
    std::string Name() const;
    void ReadFile();
    void Report(const std::string& why);

    FileChannels& m_channels;
    Prompter& m_prompter;
    std::string m_path;
    std::optional<MovieStateFolder> m_stateFolder;
    bool m_folderMade = false;
    std::string m_pendingPath;
    MarkerSet m_markers;
    std::optional<MarkerSet> m_pending;
    bool m_unread = false;
    // The file as last read or written here; none when there was none.
    std::optional<FileIdentity> m_seen;
};

}  // namespace plix
