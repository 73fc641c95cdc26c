#pragma once

#include "fileio/FileIdentity.h"
#include "markers/MarkerSet.h"

#include <optional>
#include <string>

namespace plix {

class FileChannels;
class Prompter;

// The open movie's markers and their file beside it (MarkersFile), as last
// read or written here. A file that does not hold markers is reported once
// and left alone: the movie then has none until the person chooses to start
// without them. One that could not be read for a failure of the disk is
// tried again before each step, which it refuses while the failure lasts.
// The steps that change markers write the file themselves (StepWriter) and
// tell this what they left.
class MovieMarkers {
public:
    MovieMarkers(FileChannels& channels, Prompter& prompter);

    // Reads the markers of the movie at `moviePath` (reporting a file that cannot be read).
    void Open(const std::string& moviePath);
    void Close();

    const MarkerSet& Markers() const { return m_markers; }
    // Whether the file could not be read (and the person has not chosen to start without it).
    bool Unread() const { return m_unread || m_readFailure != 0; }
    // The error of the last read when it failed for the disk, not for what the file holds; 0 otherwise.
    int ReadFailure() const { return m_readFailure; }
    // The markers file's path and its name as messages give it.
    const std::string& Path() const { return m_path; }
    std::string Name() const;

    // When another program changed or removed the file since it was last
    // read or written here, or the last read failed, reads it again as on
    // opening: its markers (none for a removed file) become the movie's,
    // and the person is told once. Whether the markers were read again.
    bool FollowFile();

    // Whether markers may change: always, unless the file could not be read
    // and the person answers No to starting without them.
    bool MayChange();

    // Whether the file's markers are the movie's to write: not while it is
    // left alone for not reading.
    bool Writable() const { return !Unread(); }

    // The file now holds `markers`, written by a step.
    void Took(MarkerSet markers);
    // Takes `markers` and replaces the file, for a change kept by no
    // history: there is nothing to put back, so a failure is only reported.
    void Replace(MarkerSet markers);

private:
    void ReadFile(bool quietFailure);
    void Report(const std::string& why);

    FileChannels& m_channels;
    Prompter& m_prompter;
    std::string m_path;
    MarkerSet m_markers;
    bool m_unread = false;
    int m_readFailure = 0;
    // The file as last read or written here; none when there was none.
    std::optional<FileIdentity> m_seen;
};

}  // namespace plix
