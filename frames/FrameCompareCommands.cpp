#include "frames/FrameCompareCommands.h"

#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "fileio/FileChannels.h"
#include "frames/CompareWords.h"
#include "frames/FrameGrid.h"
#include "frames/WindowAction.h"
#include "record/MovieFile.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>
#include <chrono>
#include <optional>

namespace plix {
namespace {

// How often the counting thread hands what it found so far to the window.
constexpr auto kReportEvery = std::chrono::milliseconds(100);

}  // namespace

// The movie compared with, held only to look at it, and the open movie on
// channels of the comparison's own, so that the counting thread reads
// neither through the session the window changes the movie with.
struct FrameCompareCommands::OtherMovie {
    explicit OtherMovie(Prompter& prompter) : session(channels, prompter) {}

    FileChannels channels{FileChannels::Reach::LookOnly};
    MovieSession session;
    std::string path;
    std::string name;
    FileChannels openMovie{FileChannels::Reach::LookOnly};
    // The file as it was when the last count began.
    std::optional<FileIdentity> counted;
};

FrameCompareCommands::FrameCompareCommands(MovieSession& session, Prompter& prompter, MoviePicker picker,
                                           FrameGrid& grid, QLabel& foundLine, QLabel& countLine,
                                           QWidget& window)
    : QObject(&window),
      m_session(session),
      m_prompter(prompter),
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
    m_next = m_actions[1];
    m_previous = m_actions[2];
    m_stop = m_actions[3];
    m_session.Subscribe(*this);
    ShowState();
}

FrameCompareCommands::~FrameCompareCommands()
{
    m_session.Unsubscribe(*this);
    EndCount();
}

void FrameCompareCommands::OnCompareClick()
{
    if (!m_session.IsOpen()) return;
    // The chooser and every message after it come up over this window.
    const QtChangeProgress::Over over(m_window);
    auto other = std::make_unique<OtherMovie>(m_prompter);
    const std::string path =
        m_picker(other->channels, MovieFile::kChannel,
                 QFileInfo(QString::fromStdString(m_session.Path())).absolutePath().toStdString());
    if (path.empty()) return;
    other = LookAt(path, std::move(other));
    if (!other) return;
    Stop();
    m_other = std::move(other);
    m_grid.SetDiffering([this](std::int32_t frame) { return m_differing.Contains(frame); });
    StartCount();
}

std::unique_ptr<FrameCompareCommands::OtherMovie> FrameCompareCommands::LookAt(
    const std::string& path, std::unique_ptr<OtherMovie> other)
{
    if (other->session.CheckLookedAt(path, MovieSession::MarkersLooked::Skipped) !=
            MovieSession::OpenStep::Ready ||
        !other->session.EnterOpen() || !other->session.LooksFinished())
        return nullptr;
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
    return !held || !named || !m_other->counted || held.Value() != *m_other->counted ||
           !named.Value().SameFile(held.Value());
}

void FrameCompareCommands::LookAgain()
{
    const std::string path = m_other->path;
    auto other = std::make_unique<OtherMovie>(m_prompter);
    const Status opened = other->channels.OpenForReading(MovieFile::kChannel, path);
    if (!opened) {
        Stop();
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(opened.Error()));
        return;
    }
    other = LookAt(path, std::move(other));
    EndCount();
    if (!other) return Stop();
    m_other = std::move(other);
    StartCount();
}

void FrameCompareCommands::Stop()
{
    EndCount();
    m_other.reset();
    m_differing.Clear();
    m_grid.SetDiffering({});
    ShowState();
}

void FrameCompareCommands::StartCount()
{
    EndCount();
    m_differing.Clear();
    m_grid.DifferingChanged();
    const std::uint64_t count = m_count;
    m_stopCount = false;
    const Result<FileIdentity> looked = m_other->channels.Identity(MovieFile::kChannel);
    m_other->counted = looked ? std::optional<FileIdentity>(looked.Value()) : std::nullopt;
    ComparedMovie open{[channels = &m_other->openMovie](std::int32_t first, std::span<std::uint8_t> into) {
                           return MovieFile(*channels).Read(
                               static_cast<std::uint64_t>(MovieFile::FrameOffset(first)), into);
                       },
                       m_session.FrameCount(), m_session.Is3Player()};
    MovieSession& otherSession = m_other->session;
    ComparedMovie other{[&otherSession](std::int32_t first, std::span<std::uint8_t> into) {
                            return otherSession.ReadRecords(first, into);
                        },
                        otherSession.FrameCount(), otherSession.Is3Player()};
    m_worker =
        std::thread([this, count, compare = MovieCompare(std::move(open), std::move(other))]() mutable {
            Runs runs;
            auto reported = std::chrono::steady_clock::now();
            const auto report = [&] {
                QMetaObject::invokeMethod(
                    this, [this, count, found = std::move(runs)] { OnRunsFound(count, found); },
                    Qt::QueuedConnection);
                runs.clear();
                reported = std::chrono::steady_clock::now();
            };
            const CompareOutcome outcome = compare.Run(
                1, compare.Length(),
                [&runs](std::int32_t first, std::int32_t last, const ComparedBlock&) {
                    runs.emplace_back(first, last);
                },
                [&](std::uint64_t) {
                    if (m_stopCount) return false;
                    if (!runs.empty() && std::chrono::steady_clock::now() - reported >= kReportEvery)
                        report();
                    return true;
                });
            if (!runs.empty()) report();
            QMetaObject::invokeMethod(
                this, [this, count, outcome] { OnCountEnded(count, outcome); }, Qt::QueuedConnection);
        });
    ShowState();
}

void FrameCompareCommands::EndCount()
{
    m_stopCount = true;
    if (m_worker.joinable()) m_worker.join();
    // What it reported and has not been heard yet is dropped.
    ++m_count;
}

void FrameCompareCommands::OnRunsFound(std::uint64_t count, const Runs& runs)
{
    if (count != m_count) return;
    for (const auto& [first, last] : runs) m_differing.Add(first, last);
    m_grid.DifferingChanged();
}

void FrameCompareCommands::OnCountEnded(std::uint64_t count, CompareOutcome outcome)
{
    if (count != m_count) return;
    EndCount();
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
    if (!m_other || !m_session.IsOpen()) return;
    // Frames only the other movie has differ too, but have no row to go to.
    const std::int32_t frames = m_session.FrameCount();
    const auto inMovie = [frames](std::optional<std::int32_t> frame) {
        return frame && *frame <= frames ? frame : std::nullopt;
    };
    const std::int32_t from = m_grid.FocusFrame();
    const bool forward = direction == FindDirection::Forward;
    std::optional<std::int32_t> found =
        forward ? inMovie(m_differing.After(from)) : m_differing.Before(std::min(from, frames + 1));
    bool wrapped = false;
    if (!found) {
        found = forward ? inMovie(m_differing.After(0)) : m_differing.Before(frames + 1);
        wrapped = found.has_value();
    }
    if (!found) {
        m_prompter.ShowMessage(FramesMessages::kCompareTitle,
                               IsCounting() ? FramesMessages::NoDifferenceYetText(m_other->name)
                                            : FramesMessages::NoDifferenceText(m_other->name));
        return;
    }
    m_grid.GoToFrame(*found);
    m_foundLine.setText(QString::fromStdString(
        FramesMessages::DifferenceFoundText(*found, m_other->name, wrapped, direction)));
}

void FrameCompareCommands::ShowState()
{
    const bool comparing = m_other != nullptr;
    for (QAction* command : {m_next, m_previous, m_stop}) command->setEnabled(comparing);
    m_countLine.setVisible(comparing);
    if (!comparing) {
        m_countLine.clear();
        return;
    }
    m_countLine.setText(QString::fromStdString(
        IsCounting() ? FramesMessages::ComparingText(m_other->name)
                     : FramesMessages::DifferCountText(m_differing.Count(), m_other->name)));
}

void FrameCompareCommands::MovieClosed()
{
    Stop();
}

void FrameCompareCommands::MovieChanged(const ChangeNotice& notice)
{
    // A step that touches no frame (a marker's) leaves what was counted true.
    const ChangeMetrics& moved = notice.metrics;
    if (moved.lastFrame < moved.firstFrame && !moved.Shifts() && !moved.flagChanged) return;
    if (m_other) StartCount();
}

}  // namespace plix
