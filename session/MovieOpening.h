#pragma once

#include "fileio/FileIdentity.h"
#include "fileio/Result.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace plix {

class FileChannels;
class HistoryStore;
class MovieFile;
class MovieIdentity;
class Prompter;
class StepWriter;

// Opening the movie on channel 1 and settling what a stop left: the checks
// every open makes, the history attached (or only looked at), a change cut
// short recovered with both of its files, and the movie's identity, which
// every change first compares with the file the path names. Refusals and
// questions go through the prompter; a refused movie's channel is closed.
class MovieOpening {
public:
    MovieOpening(FileChannels& channels, Prompter& prompter, MovieFile& movie, HistoryStore& history,
                 MovieIdentity& identity, StepWriter& writer);

    // The file `path` was just acquired on channel 1: a movie it can edit,
    // its history attached, a change a crash left unfinished settled (or
    // asked about). False when it was refused.
    bool Acquire(const std::string& path);
    // The same for a run that only reads it, on channels that only look:
    // its history read as it stands, nothing settled or written.
    bool Look(const std::string& path);
    // Reports `text`, and closes the movie and its history.
    void Refuse(const std::string& title, const std::string& text);

    // See MovieSession::SetAskAboutUnfinished and SetAskWhenWhole.
    void SetAskAboutUnfinished(bool ask) { m_askAboutUnfinished = ask; }
    void SetAskWhenWhole(bool ask) { m_askWhenWhole = ask; }

    // The path opened, and the frame count the checks read (or a recovery left).
    const std::string& Path() const { return m_path; }
    std::int32_t CheckedFrameCount() const { return m_checkedFrameCount; }

    // Why the history cannot be used for this movie (its code); 0 when it can.
    int HistoryFailure() const { return m_historyFailure; }
    void HistoryFailed(int code) { m_historyFailure = code; }
    // Reads the history back after a failed write and settles it as the
    // next open would, so that undo is not lost for the rest of the run.
    void ReloadHistory();

    // Whether the file is still the one opened here, as this program left
    // it; reports why not. ChangedElsewhere asks the same silently.
    bool StillTheSameFile();
    bool ChangedElsewhere();
    // When the identity could not be read right after our own write, takes
    // `held` (read later) on trust if it is still the same file, and has the
    // history record it too.
    void TakeOnTrust(const Result<FileIdentity>& held);

    // See MovieSession::UnfinishedStep, LooksFinished and UnchangedSinceLooked.
    std::optional<std::size_t> UnfinishedStep() const;
    bool LooksFinished();
    bool UnchangedSinceLooked();

private:
    // The checks every open makes first: a movie whose frame count fits.
    bool CheckMovie(const std::string& path);
    Result<bool> CompareIdentity();
    // What became of a change the history holds unfinished.
    struct Recovery {
        bool refused = false;          // reported, and channel 1 closed
        bool keptAsLeft = false;       // the person chose to keep the movie as the change left it
        Status settled = Succeeded();  // the history's write that records the outcome
    };
    Recovery RecoverUnfinished();
    // Forgets a history whose steps do not fit the movie's bytes; true when
    // they did not.
    bool DropHistoryOfAnotherFile();

    FileChannels& m_channels;
    Prompter& m_prompter;
    MovieFile& m_movie;
    HistoryStore& m_history;
    MovieIdentity& m_identity;
    StepWriter& m_writer;
    std::string m_path;
    std::int32_t m_checkedFrameCount = 0;
    int m_historyFailure = 0;
    bool m_askAboutUnfinished = true;
    bool m_askWhenWhole = false;
};

}  // namespace plix
