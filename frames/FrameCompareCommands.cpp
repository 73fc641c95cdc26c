/*
 * Compares the open movie with another file or with a state of its own history, and can take the
 * differences over. Each way in prepares an OtherMovie, passes it through LookAt and hands it to
 * Begin, which starts a count on a worker thread. The worker posts the hunks it finds to the
 * window's thread, where they are added to the list that the grid draws and that the difference
 * commands search. Each count has a number, and raising it in EndCount makes late reports void.
 * The worker reads through m_other, so it must be joined before m_other is replaced or freed.
 */
#include "frames/FrameCompareCommands.h"

#include "common/ChangeProgress.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "fileio/FileChannels.h"
#include "fileio/FileErrorCodes.h"
#include "frames/CompareWords.h"
#include "frames/FrameGrid.h"
#include "frames/HistoryStateChoice.h"
#include "frames/WindowAction.h"
#include "frames/frmBookmarks.h"
#include "frames/frmHistoryState.h"
#include "record/MovieFile.h"
#include "session/FrameSelection.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"
#include "session/StateExport.h"
#include "take/HunkTake.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <chrono>
#include <optional>
#include <variant>

namespace plix {
namespace {

// How often the counting thread hands what it found so far to the window.
constexpr auto kReportEvery = std::chrono::milliseconds(100);

// The counting thread's progress: between blocks it asks whether to go on.
class CountTicks final : public ChangeProgress {
public:
    // The callback runs on the counting thread. Begin and End do nothing, because the count shows
    // itself in the line and the grid and not as a progress box.
    explicit CountTicks(std::function<bool()> goOn) : m_goOn(std::move(goOn)) {}
    void Begin(const std::string&, std::uint64_t, bool) override {}
    bool Advance(std::uint64_t) override { return m_goOn(); }
    void End() override {}

private:
    std::function<bool()> m_goOn;
};

}  // namespace

// The movie compared with, held only to look at it, and the open movie on
// channels of the comparison's own, so that the counting thread reads
// neither through the session the window changes the movie with.
struct FrameCompareCommands::OtherMovie {
    explicit OtherMovie(Prompter& prompter) : session(channels, prompter) {}

    // Where a state of the history compared with was written; removed with
    // it, after the channels below that read it are closed.
    std::unique_ptr<QTemporaryDir> stateFolder;

    // Declared before the session that is built on it: members are destroyed in reverse, so the
    // session goes while its channels still exist.
    FileChannels channels{FileChannels::Reach::LookOnly};
    MovieSession session;
    std::string path;
    // What messages call this movie: its file name, or for a state of the history the label the
    // caller gives.
    std::string name;
    FileChannels openMovie{FileChannels::Reach::LookOnly};
    // The file as it was when the last count began.
    std::optional<FileIdentity> counted;
};

FrameCompareCommands::FrameCompareCommands(MovieSession& session, Prompter& prompter,
                                           FrameSelection& selection, MoviePicker picker, FrameGrid& grid,
                                           QLabel& foundLine, QLabel& countLine, QWidget& window)
    : QObject(&window),
      m_session(session),
      m_prompter(prompter),
      m_selection(selection),
      m_picker(std::move(picker)),
      m_grid(grid),
      m_foundLine(foundLine),
      m_countLine(countLine),
      m_window(window)
{
    AddWindowAction(*this, m_actions, "mnuCompare", QStringLiteral("&Compare with Movie..."), QKeySequence(),
                    &FrameCompareCommands::OnCompareClick);
    AddWindowAction(*this, m_actions, "mnuNextDifference", QStringLiteral("Next &Difference"),
                    QKeySequence(Qt::Key_F4), &FrameCompareCommands::OnNextDifferenceClick);
    AddWindowAction(*this, m_actions, "mnuPreviousDifference", QStringLiteral("Previous D&ifference"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F4), &FrameCompareCommands::OnPreviousDifferenceClick);
    AddWindowAction(*this, m_actions, "mnuStopComparing", QStringLiteral("S&top Comparing"), QKeySequence(),
                    &FrameCompareCommands::Stop);
    AddWindowAction(*this, m_actions, "mnuTakeFromOther", QStringLiteral("Take F&rom Other Movie"),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T), &FrameCompareCommands::OnTakeClick);
    AddWindowAction(*this, m_actions, "mnuCompareWithState", QStringLiteral("Compare with &History State..."),
                    QKeySequence(), &FrameCompareCommands::OnCompareWithStateClick);
    AddWindowAction(*this, m_actions, "mnuCompareWithBookmark", QStringLiteral("Compare with Boo&kmark..."),
                    QKeySequence(), &FrameCompareCommands::OnCompareWithBookmarkClick);
    m_stateBox = new frmHistoryState(&window);
    connect(m_stateBox, &frmHistoryState::Confirmed, this, &FrameCompareCommands::OnStateConfirmed);
    m_bookmarkBox = new frmBookmarks(&window, frmBookmarks::Use::Choose);
    connect(m_bookmarkBox, &frmBookmarks::Confirmed, this, &FrameCompareCommands::OnBookmarkConfirmed);
    // These follow the order of the calls above, so a command put in between shifts every index
    // after it. Entry 5, the history state command, is not kept because nothing switches it on or
    // off.
    m_next = m_actions[1];
    m_previous = m_actions[2];
    m_stop = m_actions[3];
    m_take = m_actions[4];
    m_compareBookmark = m_actions[6];
    m_session.Subscribe(*this);
    ShowState();
}

FrameCompareCommands::~FrameCompareCommands()
{
    // Leaving the session first means no change can start another count. The worker is then
    // joined, since it uses this object and m_other, and destroying a std::thread that is still
    // joinable ends the program.
    m_session.Unsubscribe(*this);
    EndCount();
}

void FrameCompareCommands::OnCompareClick()
{
    if (!m_session.IsOpen()) return;
    // The chooser and every message after it come up over this window.
    const QtChangeProgress::Over over(m_window);
    auto other = std::make_unique<OtherMovie>(m_prompter);
    // The chooser starts in the open movie's folder and works on the new movie's own channels. An
    // empty path means none was picked, and a comparison already running goes on.
    const std::string path =
        m_picker(other->channels, MovieFile::kChannel,
                 QFileInfo(QString::fromStdString(m_session.Path())).absolutePath().toStdString());
    if (path.empty()) return;
    Begin(LookAt(path, std::move(other)));
}

void FrameCompareCommands::Begin(std::unique_ptr<OtherMovie> other)
{
    // Null means the other movie could not be looked at. Returning before Stop keeps the
    // comparison that was there.
    if (!other) return;
    // The old count has to be over before the assignment below frees the movie it reads.
    Stop();
    m_other = std::move(other);
    // The grid gets a pointer to this object's list, so later hunks need just a ComparisonChanged;
    // Stop takes the pointer back.
    m_grid.SetComparison(&m_hunks);
    StartCount();
}

void FrameCompareCommands::OnCompareWithStateClick()
{
    if (!m_session.IsOpen()) return;
    m_stateBox->Ask(LastStepNumber(m_session.HistoryLinks()), m_session.CurrentStep());
}

void FrameCompareCommands::OnStateConfirmed(const QString& text)
{
    const HistoryStateCheck check = CheckHistoryState(text.toStdString(), m_session.HistoryLinks());
    // A refused step leaves the box open with its text selected, ready to be typed over. The box
    // is accepted only when the step passed the check.
    if (const auto* refused = std::get_if<HistoryStateRefusal>(&check)) {
        m_prompter.ShowMessage(FramesMessages::kHistoryStateTitle, refused->text);
        m_stateBox->StepField().selectAll();
        m_stateBox->StepField().setFocus(Qt::OtherFocusReason);
        return;
    }
    m_stateBox->accept();
    const std::uint64_t step = std::get<std::uint64_t>(check);
    CompareWithState(step, HistoryStateName(step));
}

void FrameCompareCommands::OnCompareWithBookmarkClick()
{
    if (m_session.IsOpen() && !m_session.Bookmarks().empty()) m_bookmarkBox->Ask(m_session.Bookmarks());
}

void FrameCompareCommands::OnBookmarkConfirmed()
{
    const std::optional<std::string> name = m_bookmarkBox->Chosen();
    if (!m_session.IsOpen() || !name) return;
    // The list has closed: what the lookup or the writing says comes up over this window.
    const QtChangeProgress::Over over(m_window);
    const std::optional<std::uint64_t> step = m_session.BookmarkedStep(*name);
    if (step) CompareWithState(*step, BookmarkStateName(*name));
}

void FrameCompareCommands::CompareWithState(std::uint64_t step, const std::string& name)
{
    // Every message after the box comes up over this window.
    const QtChangeProgress::Over over(m_window);
    // Held here until the movie takes it over, so each early return below removes the folder and
    // whatever was written in it.
    auto folder = std::make_unique<QTemporaryDir>();
    const std::string path = folder->filePath(QStringLiteral("state.pxr")).toStdString();
    FileChannels out;
    // A folder that could not be made is turned into a failed write, so both failures go through
    // the one message below.
    const StateExported written =
        folder->isValid()
            ? ExportHistoryState(m_session, step, path, ExistingFile::Refuse, out)
            : StateExported{StateExported::Outcome::Failed, FileErrorCodes::PathFileAccessError};
    if (written.outcome != StateExported::Outcome::Written) {
        // A Cancel of the state's writing compares with nothing and says nothing.
        if (written.outcome == StateExported::Outcome::Failed)
            m_prompter.ShowMessage(MessageTitles::kFileIoError,
                                   MovieMessages::WriteFailureText(written.code));
        return;
    }
    auto other = std::make_unique<OtherMovie>(m_prompter);
    if (const Status opened = other->channels.OpenForReading(MovieFile::kChannel, path); !opened) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(opened.Error()));
        return;
    }
    // Handed over before LookAt, so that if the look fails, the folder goes together with the
    // movie that was reading from it.
    other->stateFolder = std::move(folder);
    other = LookAt(path, std::move(other));
    // LookAt has named it after the temporary file, which would mean nothing to the user.
    if (other) other->name = name;
    Begin(std::move(other));
}

std::unique_ptr<FrameCompareCommands::OtherMovie> FrameCompareCommands::LookAt(
    const std::string& path, std::unique_ptr<OtherMovie> other)
{
    // Expects the movie's channel to be open for reading already. The three steps run in this
    // order, and the first to fail drops the movie by returning null.
    if (other->session.CheckLookedAt(path, MovieSession::MarkersLooked::Skipped) !=
            MovieSession::OpenStep::Ready ||
        !other->session.EnterOpen() || !other->session.LooksFinished())
        return nullptr;
    // The open movie's file is opened a second time, so the worker has a channel of its own and
    // does not share the session's.
    const Status opened = other->openMovie.OpenForReading(MovieFile::kChannel, m_session.Path());
    if (!opened) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(opened.Error()));
        return nullptr;
    }
    other->path = path;
    other->name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
    return other;
}

void FrameCompareCommands::CheckOtherMovie()
{
    // A count under way looks when it ends.
    if (m_other && !IsCounting() && OtherChangedSinceCount()) LookAgain();
}

bool FrameCompareCommands::OtherChangedSinceCount()
{
    // Changed in place, or another file put in its place.
    const Result<FileIdentity> held = m_other->channels.Identity(MovieFile::kChannel);
    const Result<FileIdentity> named = m_other->channels.IdentityOf(m_other->path);
    // Being unable to tell counts as changed. The held file differing from the counted one shows a
    // change in place. A file saved under another name and then renamed over this one leaves the
    // held file as it was, and is caught by the second test, on what the path leads to now.
    return !held || !named || !m_other->counted || held.Value() != *m_other->counted ||
           !named.Value().SameFile(held.Value());
}

void FrameCompareCommands::LookAgain()
{
    // Copied out, because Stop below frees the movie that holds it.
    const std::string path = m_other->path;
    // A new OtherMovie is built beside the old one and replaces it only after it has opened and
    // passed LookAt. The callers come here with no count running, so the old one can give up its
    // folder.
    auto other = std::make_unique<OtherMovie>(m_prompter);
    const Status opened = other->channels.OpenForReading(MovieFile::kChannel, path);
    if (!opened) {
        Stop();
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(opened.Error()));
        return;
    }
    // A state of the history keeps its folder and its name.
    other->stateFolder = std::move(m_other->stateFolder);
    const std::string name = m_other->name;
    other = LookAt(path, std::move(other));
    // Makes reports of the old count void before the movie they speak of is replaced.
    EndCount();
    if (!other) return Stop();
    // The folder marks a state of the history, whose label is put back over the temporary file's
    // name. An ordinary movie keeps the name LookAt gave it.
    if (other->stateFolder) other->name = name;
    m_other = std::move(other);
    StartCount();
}

void FrameCompareCommands::Stop()
{
    // Must come first: the join makes sure the worker no longer reads m_other when the next line
    // frees it. With nothing being compared, all of this does no harm, so callers need not ask
    // first.
    EndCount();
    m_other.reset();
    m_hunks.Clear(0);
    m_grid.SetComparison(nullptr);
    ShowState();
}

void FrameCompareCommands::StartCount()
{
    EndCount();
    m_hunks.Clear(m_session.FrameCount());
    m_grid.ComparisonChanged();
    // Read after EndCount has raised the number, so reports tagged with it belong to this count
    // and to no earlier one.
    const std::uint64_t count = m_count;
    // Lowered again only after the old worker has been joined, or that worker could miss the
    // request to stop.
    m_stopCount = false;
    // Taken before the first record is read, so a change made during the count shows up in the
    // comparison of identities at its end.
    const Result<FileIdentity> looked = m_other->channels.Identity(MovieFile::kChannel);
    m_other->counted = looked ? std::optional<FileIdentity>(looked.Value()) : std::nullopt;
    // The pointer leads into m_other, which stays put until EndCount has joined the worker. Length
    // and format are copied here, on the window's thread.
    ComparedMovie open{[channels = &m_other->openMovie](std::int32_t first, std::span<std::uint8_t> into) {
                           return MovieFile(*channels).Read(
                               static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
                       },
                       m_session.FrameCount(), m_session.Is3Player()};
    m_worker = std::thread(
        [this, count, align = MovieAlign(std::move(open), ComparedOf(m_other->session))]() mutable {
            // This list belongs to the worker alone. Each batch is moved into the posted call, so
            // the two threads share no list and need no lock for it.
            FoundHunks found;
            auto reported = std::chrono::steady_clock::now();
            // What was found so far goes to the window every so often, and the thread stops when asked.
            const auto goOn = [&] {
                if (m_stopCount) return false;
                // Hunks are gathered so that a movie full of differences does not flood the window
                // with calls. Those found 20, 50 and 90 ms after the last report go out together
                // at the first check from 100 ms on.
                if (!found.empty() && std::chrono::steady_clock::now() - reported >= kReportEvery) {
                    QMetaObject::invokeMethod(
                        this, [this, count, hunks = std::move(found)] { OnHunksFound(count, hunks); },
                        Qt::QueuedConnection);
                    // A list that was moved from may hold anything, so it is emptied before it is
                    // used again.
                    found.clear();
                    reported = std::chrono::steady_clock::now();
                }
                return true;
            };
            CountTicks ticks(goOn);
            // The worker can be stopped at two places: after each hunk, and through the ticks in
            // long stretches where the movies agree and no hunk turns up.
            const AlignOutcome outcome = align.Run(
                [&](const AlignHunk& hunk) {
                    found.push_back(hunk);
                    return goOn();
                },
                &ticks);
            // The last hunks and the end travel in one call, so the list is complete before it is
            // marked done. Queued calls to one object arrive in the order posted, so earlier
            // batches are in by then.
            QMetaObject::invokeMethod(
                this,
                [this, count, outcome, hunks = std::move(found)] {
                    OnHunksFound(count, hunks);
                    OnCountEnded(count, outcome);
                },
                Qt::QueuedConnection);
        });
    ShowState();
}

void FrameCompareCommands::EndCount()
{
    // The flag goes up before the join, or the window would wait for the whole count. The worker's
    // posts are queued and do not wait for this thread, so the join returns soon after its next
    // check.
    m_stopCount = true;
    if (m_worker.joinable()) m_worker.join();
    // What it reported and has not been heard yet is dropped.
    ++m_count;
}

void FrameCompareCommands::OnHunksFound(std::uint64_t count, const FoundHunks& hunks)
{
    // Calls already queued when a count ends still arrive. If count 4 is ended, m_count becomes 5,
    // and a batch tagged 4 is dropped here before it can mix with newer hunks.
    if (count != m_count || hunks.empty()) return;
    for (const AlignHunk& hunk : hunks) m_hunks.Add(hunk);
    m_grid.ComparisonChanged();
}

void FrameCompareCommands::OnCountEnded(std::uint64_t count, const AlignOutcome& outcome)
{
    if (count != m_count) return;
    // The worker has posted its last call and has next to nothing left to do. Joining it here
    // means the count no longer passes for running when the state is shown below.
    EndCount();
    m_hunks.Done(outcome);
    if (outcome.kind == CompareOutcome::Kind::Failed) {
        // What is marked may be wrong: the comparison ends.
        Stop();
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(outcome.error));
        return;
    }
    // Changed while it was read: what was counted may be half of each.
    if (OtherChangedSinceCount()) return LookAgain();
    ShowState();
}

void FrameCompareCommands::OnNextDifferenceClick()
{
    GoToDifference(FindDirection::Forward);
}

void FrameCompareCommands::OnPreviousDifferenceClick()
{
    GoToDifference(FindDirection::Backward);
}

void FrameCompareCommands::GoToDifference(FindDirection direction)
{
    if (!m_other || !m_session.IsOpen() || m_session.FrameCount() < 1) return;
    const std::int32_t from = m_grid.FocusFrame();
    const bool forward = direction == FindDirection::Forward;
    std::optional<ComparePlace> found = forward ? m_hunks.PlaceAfter(from) : m_hunks.PlaceBefore(from);
    bool wrapped = false;
    // Nothing further on, so the search starts again from just outside the other end: 0 going
    // forward, or 1001 going back in a movie of 1000 frames, which lets a place on the very first
    // or last frame be found.
    if (!found) {
        // In 64 bits: one past the longest movie's last frame does not fit in 32.
        found =
            forward ? m_hunks.PlaceAfter(0) : m_hunks.PlaceBefore(std::int64_t{m_session.FrameCount()} + 1);
        wrapped = found.has_value();
    }
    if (!found) {
        // While the count is running, finding nothing may just mean nothing yet, so the message
        // differs.
        m_prompter.ShowMessage(FramesMessages::kCompareTitle,
                               IsCounting() ? FramesMessages::NoDifferenceYetText(m_other->name)
                                            : FramesMessages::NoDifferenceText(m_other->name));
        return;
    }
    // The keyboard goes to the place's first frame, while the highlight covers all of it, so that
    // a Take straight afterwards acts on this place.
    m_grid.GoToFrame(found->first);
    m_selection.Pick(found->first, found->last);
    m_foundLine.setText(
        QString::fromStdString(FramesMessages::PlaceFoundText(*found, m_other->name, wrapped, direction)));
}

void FrameCompareCommands::OnTakeClick()
{
    if (!m_other || !m_session.IsOpen()) return;
    const std::string& name = m_other->name;
    // Takes need both movies in one format, so a 2-player movie gives nothing to a 3-player one.
    // This is settled before any file is looked at again.
    if (m_other->session.Is3Player() != m_session.Is3Player()) {
        m_prompter.ShowMessage(
            FramesMessages::kTakeTitle,
            FramesMessages::TakeFormatsDifferText(name, m_other->session.Is3Player(), m_session.Is3Player()));
        return;
    }
    // What was counted must be what both movies hold now.
    if (!IsCounting() && OtherChangedSinceCount()) LookAgain();
    if (!m_other) return;
    if (IsCounting()) {
        m_prompter.ShowMessage(FramesMessages::kTakeTitle, FramesMessages::TakeWhileCountingText(name));
        return;
    }
    // Without a highlight the list stays empty and ends in the same message as a highlight that
    // touches no difference.
    const std::optional<FrameSpan> highlight = m_selection.Frames();
    const std::vector<AlignHunk> hunks =
        highlight ? m_hunks.Touched(highlight->first, highlight->last) : std::vector<AlignHunk>();
    if (hunks.empty()) {
        m_prompter.ShowMessage(FramesMessages::kTakeTitle, FramesMessages::NothingToTakeText(name));
        return;
    }
    m_session.FollowMarkersFile();
    const TakeStep step = MakeTakeStep(hunks, m_session, m_other->session);
    const std::size_t places = CompareHunks::PlacesAmong(hunks);
    // A step holds a change to apply only when it was made. Every other kind says why and returns,
    // so the dereference after the switch is reached with Made alone.
    switch (step.kind) {
        case TakeStep::Kind::Made:
            break;
        case TakeStep::Kind::ReadFailed:
            m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(step.error));
            return;
        case TakeStep::Kind::ShortLastRecord:
            m_prompter.ShowMessage(FramesMessages::kTakeTitle, FramesMessages::kTakeShortRecordText);
            return;
        case TakeStep::Kind::TooManyPlaces:
            m_prompter.ShowMessage(FramesMessages::kTakeTitle, FramesMessages::TakeTooManyText(places));
            return;
    }
    // The change counts again when the session tells of it.
    const QtChangeProgress::Over over(m_window);
    (void)m_session.Apply(*step.change, TakeDescription(places, name));
}

void FrameCompareCommands::ShowState()
{
    const bool comparing = m_other != nullptr;
    // These four need a comparison. The bookmark command goes by the open movie and its bookmarks
    // instead, so it works before anything is compared.
    for (QAction* command : {m_next, m_previous, m_stop, m_take}) command->setEnabled(comparing);
    m_compareBookmark->setEnabled(m_session.IsOpen() && !m_session.Bookmarks().empty());
    m_countLine.setVisible(comparing);
    if (!comparing) {
        m_countLine.clear();
        return;
    }
    m_countLine.setText(QString::fromStdString(IsCounting()
                                                   ? FramesMessages::ComparingText(m_other->name)
                                                   : FramesMessages::CountLineText(m_hunks, m_other->name)));
}

void FrameCompareCommands::MovieOpened()
{
    ShowState();
}

void FrameCompareCommands::MovieClosed()
{
    // The count reads the closing movie's file, so it is ended here along with the comparison.
    Stop();
}

void FrameCompareCommands::HistoryChanged()
{
    // Bookmarks may have come or gone, which decides whether comparing with one is offered.
    ShowState();
}

void FrameCompareCommands::MovieChanged(const ChangeNotice& notice)
{
    // A step that touches no frame (a marker's) leaves what was counted true.
    const ChangeMetrics& moved = notice.metrics;
    // A last frame before the first stands for an empty range, such as 1 to 0. Even then, a shift
    // of frames or a changed flag calls for a new count.
    if (moved.lastFrame < moved.firstFrame && !moved.Shifts() && !moved.flagChanged) return;
    // The other movie is the same as before, so it is kept and just counted again from the start,
    // against the open movie's new length.
    if (m_other) StartCount();
}

}  // namespace plix
