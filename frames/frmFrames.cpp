/*
 * Shows the open movie's frames in a grid, with an overview strip beside it and text lines below,
 * and turns clicks and painting into edits. An edit goes to the session, whose MovieChanged
 * notices then refresh the grid and the text; a picked range goes to the shared selection and
 * comes back through SelectionChanged. Most menu commands live in helper objects that supply their
 * actions. Frames are read only when the grid or a header click asks for them. When the window
 * becomes active again, it checks whether the files were changed elsewhere.
 */
#include "frames/frmFrames.h"

#include "changes/MovieChange.h"
#include "common/MessageTitles.h"
#include "common/Prompter.h"
#include "common/QtChangeProgress.h"
#include "common/WindowGeometry.h"
#include "frames/ButtonEdits.h"
#include "frames/CyclePaint.h"
#include "frames/EditWords.h"
#include "frames/FrameAutofireCommands.h"
#include "frames/FrameBookmarkCommands.h"
#include "frames/FrameClipCommands.h"
#include "frames/FrameCompareCommands.h"
#include "frames/FrameFindCommands.h"
#include "frames/FrameGrid.h"
#include "frames/FrameMarkerCommands.h"
#include "frames/FramePlayerCommands.h"
#include "frames/FrameSelectCommands.h"
#include "frames/FrameShiftCommands.h"
#include "frames/GoToFrame.h"
#include "frames/LockedBytes.h"
#include "frames/OverviewStrip.h"
#include "frames/SelectionSpans.h"
#include "frames/ShiftSelection.h"
#include "frames/frmGoToFrame.h"
#include "session/MovieMessages.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>
#include <variant>

namespace plix {
namespace {

const QString kTitle = QStringLiteral("Frames");

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

// The order matters: the widgets come first because the command objects take references to them,
// then the menus, which need the commands' actions, then the saved settings, the connections and
// the subscriptions. The session, prompter and selection are held by reference and must outlive
// this window.
frmFrames::frmFrames(FramesLinks links, QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      m_links(std::move(links)),
      m_session(*m_links.session),
      m_prompter(*m_links.prompter),
      m_selection(*m_links.selection)
{
    setObjectName(QStringLiteral("frmFrames"));
    setWindowTitle(kTitle);
    grdFrames = new FrameGrid(this);
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblWritten = new QLabel(this);
    lblWritten->setObjectName(QStringLiteral("lblWritten"));
    lblCompare = new QLabel(this);
    lblCompare->setObjectName(QStringLiteral("lblCompare"));
    for (QLabel* line : {lblCompare, lblPreview, lblWritten}) {
        line->setWordWrap(true);
        // Tab reaches the lines too, so that it leaves the grid, and the
        // keyboard selects their text.
        line->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        line->setFocusPolicy(Qt::StrongFocus);
        // Room for two lines whether the text takes one or two, so that the
        // grid keeps its height when a line wraps.
        line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        line->setMinimumHeight(line->fontMetrics().size(0, QStringLiteral("X\nX")).height());
    }
    ovwFrames = new OverviewStrip(m_session, *grdFrames, this);
    auto* layout = new QVBoxLayout(this);
    auto* gridRow = new QHBoxLayout;
    gridRow->setSpacing(2);
    gridRow->addWidget(grdFrames, 1);
    gridRow->addWidget(ovwFrames);
    layout->addLayout(gridRow, 1);
    // Shown only while comparing with another movie.
    layout->addWidget(lblCompare);
    layout->addWidget(lblPreview);
    layout->addWidget(lblWritten);
    m_goTo = new frmGoToFrame(this);
    m_shifts = new FrameShiftCommands(m_session, m_prompter, m_selection, *this);
    m_clips = new FrameClipCommands(m_session, m_prompter, m_selection, *lblWritten, *this);
    m_autofire = new FrameAutofireCommands(m_session, m_selection, *grdFrames, *lblWritten, *this);
    m_selects = new FrameSelectCommands(m_session, m_selection, *grdFrames, *this);
    m_find = new FrameFindCommands(m_session, m_prompter, *grdFrames, *lblWritten, *this);
    m_compare = new FrameCompareCommands(m_session, m_prompter, m_selection, m_links.pickMovie, *grdFrames,
                                         *lblWritten, *lblCompare, *this);
    m_markers = new FrameMarkerCommands(m_session, *grdFrames, *lblWritten, *this);
    m_bookmarks = new FrameBookmarkCommands(m_session, m_links.goToStep, *this);
    m_players = new FramePlayerCommands(m_session, m_selection, *this);
    CreateMenus();

    const QSettings settings(QString::fromLatin1(kSettingsOrganization),
                             QString::fromLatin1(kSettingsApplication));
    const bool overview = settings.value(QString::fromLatin1(kOverviewKey), true).toBool();
    // Set before ConnectWidgets connects the toggled signal, so restoring the choice does not
    // write it back to the settings. For the same reason the strip has to be shown or hidden by
    // hand on the next line.
    mnuOverview->setChecked(overview);
    ovwFrames->setVisible(overview);
    // Beside the 480-pixel main window on a 1280-pixel-wide screen; the
    // button columns narrow to fit, the overview beside them.
    const QMargins margins = layout->contentsMargins();
    // At least 560 high: a grid hint of 700 with margins of 9 above and below gives 718, while a
    // hint of 400 gives 560. A remembered geometry replaces this size below.
    resize(kFirstWidth, std::max(560, grdFrames->sizeHint().height() + margins.top() + margins.bottom()));
    // A first opening goes beside the main window where the screen has room,
    // so both stay in sight; a remembered place is kept while the screen
    // still holds it whole.
    OpenBeside(*this, mainWindow,
               restoreGeometry(settings.value(QString::fromLatin1(kGeometryKey)).toByteArray()));

    ConnectWidgets();
    // Lets eventFilter see the main window's Close event.
    mainWindow.installEventFilter(this);
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    // Catches up with a movie that was opened before the subscriptions above.
    ShowSession();
}

// Both lists of subscribers hold a reference to this window, so it leaves them before any part of
// it is torn down.
frmFrames::~frmFrames()
{
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

// The same QAction objects go into the menu bar and the grid's context menu, so a command's text,
// key and enabled state agree in both. Needs the command objects, and creates mnuOverview, which
// the constructor uses right afterwards.
void frmFrames::CreateMenus()
{
    auto* bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("mnuFrames"));
    layout()->setMenuBar(bar);
    mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // The owner may leave any of these three links null; such a step gets no menu entry.
    for (QAction* step : {m_links.undo, m_links.redo, m_links.history})
        if (step) mnuEdit->addAction(step);
    mnuEdit->addSeparator();
    mnuGrid = new QMenu(this);
    mnuGrid->setObjectName(QStringLiteral("mnuGrid"));
    for (QAction* command : m_shifts->Actions()) {
        mnuEdit->addAction(command);
        mnuGrid->addAction(command);
    }
    mnuEdit->addSeparator();
    mnuGrid->addSeparator();
    for (QAction* command : m_clips->Actions()) {
        mnuEdit->addAction(command);
        mnuGrid->addAction(command);
    }
    for (const std::vector<QAction*>* group : {&m_autofire->Actions(), &m_selects->Actions()}) {
        mnuEdit->addSeparator();
        mnuGrid->addSeparator();
        for (QAction* command : *group) {
            mnuEdit->addAction(command);
            mnuGrid->addAction(command);
        }
    }
    mnuGrid->addSeparator();
    mnuGrid->addAction(&m_compare->TakeAction());
    // Makes the grid emit customContextMenuRequested, which OnGridMenuRequested answers with
    // mnuGrid.
    grdFrames->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu* search = bar->addMenu(QStringLiteral("&Search"));
    search->setObjectName(QStringLiteral("mnuSearch"));
    for (QAction* command : m_find->Actions()) search->addAction(command);
    QMenu* markers = bar->addMenu(QStringLiteral("&Markers"));
    markers->setObjectName(QStringLiteral("mnuMarkers"));
    for (QAction* command : m_markers->Actions()) markers->addAction(command);
    markers->addSeparator();
    for (QAction* command : m_bookmarks->Actions()) markers->addAction(command);
    markers->addSeparator();
    for (QAction* command : m_compare->Actions()) markers->addAction(command);
    QMenu* view = bar->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("mnuView"));
    mnuOverview = view->addAction(QStringLiteral("&Overview"));
    mnuOverview->setObjectName(QStringLiteral("mnuOverview"));
    mnuOverview->setCheckable(true);
    // Which bytes are ticked, and so which columns stay locked.
    view->addSeparator();
    for (QAction* command : m_players->Actions()) view->addAction(command);
}

// Runs once, after CreateMenus, since a second call would connect each signal twice and run its
// slot twice.
void frmFrames::ConnectWidgets()
{
    connect(grdFrames, &FrameGrid::RowsPicked, this, &frmFrames::OnRowsPicked);
    connect(grdFrames, &FrameGrid::RunPainted, this, &frmFrames::OnRunPainted);
    connect(grdFrames, &FrameGrid::HeaderClicked, this, &frmFrames::OnHeaderClicked);
    connect(grdFrames, &FrameGrid::BandClicked, m_players, &FramePlayerCommands::Toggle);
    connect(m_shifts, &FrameShiftCommands::LeftPastTheEnd, this, &frmFrames::NotePastTheEnd);
    connect(m_autofire, &FrameAutofireCommands::LeftPastTheEnd, this, &frmFrames::NotePastTheEnd);
    // Reads fail while painting or scrolling; the message waits until that is over.
    connect(grdFrames, &FrameGrid::ReadFailed, this, &frmFrames::OnReadFailed, Qt::QueuedConnection);
    connect(m_goTo, &frmGoToFrame::Confirmed, this, &frmFrames::OnGoToConfirmed);
    connect(grdFrames, &QWidget::customContextMenuRequested, this, &frmFrames::OnGridMenuRequested);
    // Held by the window itself too, so their keys work wherever its menus are shown.
    for (QAction* step : {m_links.undo, m_links.redo, m_links.history})
        if (step) addAction(step);
    for (QAction* command : m_shifts->Actions()) addAction(command);
    for (QAction* command : m_clips->Actions()) addAction(command);
    for (QAction* command : m_autofire->Actions()) addAction(command);
    for (QAction* command : m_selects->Actions()) addAction(command);
    for (QAction* command : m_find->Actions()) addAction(command);
    for (QAction* command : m_compare->Actions()) addAction(command);
    for (QAction* command : m_markers->Actions()) addAction(command);
    for (QAction* command : m_bookmarks->Actions()) addAction(command);
    for (QAction* command : m_players->Actions()) addAction(command);
    connect(grdFrames, &FrameGrid::MarkDoubleClicked, m_markers, &FrameMarkerCommands::EditNote);
    connect(mnuOverview, &QAction::toggled, this, &frmFrames::OnOverviewToggled);
    // The strip outlines the rows in view and the highlighted ones, and marks the compared differences.
    connect(grdFrames->verticalScrollBar(), &QScrollBar::valueChanged, ovwFrames,
            qOverload<>(&QWidget::update));
    connect(grdFrames->verticalScrollBar(), &QScrollBar::rangeChanged, ovwFrames,
            qOverload<>(&QWidget::update));
    connect(grdFrames, &FrameGrid::DifferingMarksChanged, ovwFrames, qOverload<>(&QWidget::update));
    // The strip asks this for a range of frames. Whether a comparison is running is tested first,
    // so the hunks are looked at only while there is one.
    ovwFrames->SetDiffering([this](std::int32_t first, std::int32_t last) {
        return m_compare->IsComparing() && m_compare->Hunks().AnyIn(first, last);
    });
    auto* goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    // Ctrl+G works while this window is the active one, wherever in it the focus is.
    goTo->setContext(Qt::WindowShortcut);
    connect(goTo, &QShortcut::activated, this, &frmFrames::AskGoToFrame);
}

// Brings the whole window in line with the session, for a movie opened as well as closed. Without
// a movie it empties and disables everything and stops before anything could be read.
void frmFrames::ShowSession()
{
    if (!m_session.IsOpen()) {
        setWindowTitle(kTitle);
        grdFrames->ShowNoMovie();
        lblPreview->clear();
        lblWritten->clear();
        setEnabled(false);
        return;
    }
    setWindowTitle(kTitle + QStringLiteral(" - ") + QFileInfo(Text(m_session.Path())).fileName());
    setEnabled(true);
    // The grid is given the frame count and a way to read, not the records themselves. The
    // callback captures this window, which owns the grid and so outlives it.
    grdFrames->ShowMovie(m_session.FrameCount(), m_session.Is3Player(),
                         [this](std::int32_t first, std::span<std::uint8_t> into) {
                             return m_session.ReadRecords(first, into);
                         });
    // A pointer to the session's own markers, which is why MarkersChanged hands over nothing new.
    grdFrames->SetMarkers(&m_session.Markers());
    lblWritten->clear();
    // The selection may date from before this movie was shown, so its ticks, range and preview are
    // applied afresh.
    SelectionChanged();
}

void frmFrames::PatternChanged()
{
    UpdatePreview();
}

// Rebuilds the preview line from the selection, the pattern, the movie's length and its format;
// whatever changes one of these has to end up here.
void frmFrames::UpdatePreview()
{
    if (!m_session.IsOpen()) return;
    // Without a pattern source, the preview describes writing frames with nothing held.
    const FrameBytes bytes = m_links.patternBytes ? m_links.patternBytes() : kNothingHeld;
    std::string preview =
        OverwritePreviewText(m_selection.StartText(), m_selection.EndText(), m_session.FrameCount(), bytes,
                             m_selection.Bytes(), m_session.Is3Player());
    // A header click changes only frames the movie has, so a selection running past the end gets a
    // sentence about that.
    if (FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount()))
        preview += CaptionClickInMovieText(*SelectedFrames(m_selection.Frames(), m_session.FrameCount()));
    lblPreview->setText(Text(preview));
}

void frmFrames::SelectionChanged()
{
    // Done even with no movie open, since the ticked bytes belong to the selection and not to the
    // movie.
    grdFrames->SetTickedBytes(m_selection.Bytes());
    if (!m_session.IsOpen()) return;
    // The span from 1 to 0 is empty, its last frame lying before its first (0 - 1 + 1 = 0 frames),
    // so no selection clears the highlight.
    const FrameSpan frames = m_selection.Frames().value_or(FrameSpan{1, 0});
    grdFrames->SetRange(frames.first, frames.last);
    ovwFrames->update();
    UpdatePreview();
}

void frmFrames::OnRowsPicked(int first, int last)
{
    // The grid does not keep the pick for itself: the shared selection does, and its notice sets
    // the highlight in SelectionChanged.
    m_selection.Pick(first, last);
}

// Button columns count from 1, so column 3 is Columns()[2] and column 0 is refused. The cycle
// starts at `from`, whichever way the mouse went, while the span is put in order: painting from 20
// up to 12 passes 20 as the start and 12 to 20 as the span.
void frmFrames::OnRunPainted(int column, int from, int to, const ButtonCycle& cycle)
{
    if (!m_session.IsOpen() || column < 1 || column > static_cast<int>(grdFrames->Columns().size())) return;
    const FrameColumn& button = grdFrames->Columns()[static_cast<std::size_t>(column - 1)];
    if (!IsWritable(m_selection, button.Bit)) return NoteLocked(button);
    // Has to stay in scope until the change below is finished.
    const QtChangeProgress::Over over(*this);
    (void)MakeCyclePaint(m_session, m_selection,
                         {button, cycle, from, {std::min(from, to), std::max(from, to)}});
}

// Holds the button in all selected frames, or releases it if every one already holds it. It
// therefore reads the frames first, under the same progress display as the edit, and makes the
// edit only if that reading neither failed nor was cancelled.
void frmFrames::OnHeaderClicked(int column)
{
    if (!m_session.IsOpen() || column < 1 || column > static_cast<int>(grdFrames->Columns().size())) return;
    const std::optional<FrameSpan> frames = SelectedFrames(m_selection.Frames(), m_session.FrameCount());
    if (!frames) return;
    const FrameColumn& button = grdFrames->Columns()[static_cast<std::size_t>(column - 1)];
    // Nothing is read for a column that cannot be written.
    if (!IsWritable(m_selection, button.Bit)) return NoteLocked(button);
    const FrameRun run{frames->first, frames->last, 1};
    const QtChangeProgress::Over over(*this);
    // Reading to decide is part of the click: it shows as the change does,
    // and Cancel there leaves the movie as it was.
    ChangeProgress* progress = m_session.Progress();
    // Both ends count: frames 10 to 19 give 19 - 10 + 1 = 10. The sum is done in 64 bits so that a
    // long run cannot overflow. The session may have no progress display, hence the test.
    if (progress)
        progress->Begin(HoldOrReleaseDescription(run, button),
                        static_cast<std::uint64_t>(std::int64_t{run.last} - run.first + 1), true);
    // The last argument decides whether to go on: Advance returning false stops the reading, and
    // without a progress display it simply runs to the end.
    const Result<bool> all = HeldInAll(
        [this](std::int32_t from, std::span<std::uint8_t> into) { return m_session.ReadRecords(from, into); },
        run.first, run.last, button.Bit,
        [progress](std::uint64_t looked) { return !progress || progress->Advance(looked); });
    // Comes before the result is looked at, so the display also ends after a failure or a cancel.
    if (progress) progress->End();
    if (!all) {
        // A cancel was the user's own choice and gets no message; any other error does. Either way
        // nothing has been written yet.
        if (all.Error() != kCancelled)
            m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(all.Error()));
        return;
    }
    // One released frame is enough to hold them all: with 9 of 10 frames held, the click fills in
    // the tenth, and the next click releases all 10.
    const bool held = !all.Value();
    // Worked out before the edit, from the selection and length the click was made with.
    const std::optional<FrameSpan> left = FramesPastTheEnd(m_selection.Frames(), m_session.FrameCount());
    if (EditUnlocked(m_session, m_selection, ButtonEdit(run, button.Bit, held),
                     ButtonEditDescription(run, button, held)) == MovieSession::Outcome::Done &&
        left)
        NotePastTheEnd(*left);
}

void frmFrames::NoteLocked(const FrameColumn& column)
{
    lblWritten->setText(Text(LockedEditText(column)));
}

// Adds to the line instead of replacing it, so it must run after MovieChanged has written its text
// for the finished edit, or that text would wipe the note out.
void frmFrames::NotePastTheEnd(const FrameSpan& pastTheEnd)
{
    lblWritten->setText(lblWritten->text() + Text(PastTheEndText(pastTheEnd)));
}

void frmFrames::OnGridMenuRequested(const QPoint& at)
{
    // A scroll area reports the position relative to its viewport, so the viewport does the
    // mapping; mapping from the grid itself would be off by its headers.
    if (m_session.IsOpen()) mnuGrid->popup(grdFrames->viewport()->mapToGlobal(at));
}

// The code is either the row cache's own mark for a file that ended too soon or an error from
// reading, and each has its own wording.
void frmFrames::OnReadFailed(int code)
{
    m_prompter.ShowMessage(MessageTitles::kFileIoError, code == FrameRowCache::kCutShort
                                                            ? std::string(FramesMessages::kCutShortText)
                                                            : FramesMessages::UnreadableText(code));
}

void frmFrames::AskGoToFrame()
{
    if (!m_session.IsOpen()) return;
    // With no frames there is nothing to ask, so the refusal is shown without opening the box.
    // std::get throws on the wrong alternative, so CheckGoToFrame must refuse empty text whenever
    // the count is below 1.
    if (m_session.FrameCount() < 1) {
        m_prompter.ShowMessage(FramesMessages::kGoToTitle,
                               std::get<GoToRefusal>(CheckGoToFrame("", m_session.FrameCount())).text);
        return;
    }
    m_goTo->Ask(m_session.FrameCount(), grdFrames->FocusFrame());
}

// The box stays open until the text passes. A refusal selects the text again so that typing
// replaces it; only a valid frame number closes the box and moves the grid.
void frmFrames::OnGoToConfirmed(const QString& text)
{
    const GoToCheck check = CheckGoToFrame(text.toStdString(), m_session.FrameCount());
    if (const auto* refused = std::get_if<GoToRefusal>(&check)) {
        m_prompter.ShowMessage(FramesMessages::kGoToTitle, refused->text);
        m_goTo->FrameField().selectAll();
        m_goTo->FrameField().setFocus(Qt::OtherFocusReason);
        return;
    }
    m_goTo->accept();
    grdFrames->GoToFrame(std::get<std::int32_t>(check));
    CheckForOutsideChange();
}

// After a change made elsewhere, any row may be out of date, so the grid drops everything from
// frame 1 on and the strip counts again.
void frmFrames::CheckForOutsideChange()
{
    if (!m_session.ChangedElsewhere()) return;
    lblWritten->setText(Text(MovieMessages::kMovieChangedText));
    grdFrames->FramesShifted(1, m_session.FrameCount());
    ovwFrames->RecountAll();
}

void frmFrames::MovieOpened()
{
    ShowSession();
}

void frmFrames::MovieClosed()
{
    // The Go To box would otherwise stay up, asking for a frame of a movie that is gone.
    m_goTo->reject();
    ShowSession();
}

// Notices come while a change is still running as well as at its end. Every notice refreshes the
// rows it concerns, but the written line and the marked rows wait for the finished one.
void frmFrames::MovieChanged(const ChangeNotice& notice)
{
    const ChangeMetrics& moved = notice.metrics;
    if (moved.flagChanged) {
        grdFrames->SetFormat(m_session.Is3Player());
        UpdatePreview();
    }
    // The first frame is raised to at least 1, the lowest frame number, so a notice naming 0
    // refreshes the whole grid. The selection is applied again because the movie's length may have
    // changed.
    if (moved.Shifts() || !notice.finished) {
        // Rows read while it ran may be stale: from its first frame on they are read again when shown.
        grdFrames->FramesShifted(std::max(moved.firstFrame, 1), m_session.FrameCount());
        SelectionChanged();
    } else if (!moved.flagChanged) {
        // A finished change that moved no frames and kept the format: only its own frames need
        // reading again.
        grdFrames->FramesChanged(moved.firstFrame, moved.lastFrame);
    }
    if (!notice.finished) return;
    // A format change is the last change too: the line no longer names the other format's players.
    lblWritten->setText(Text(WrittenText(notice, m_session.FrameCount(), m_session.Is3Player())));
    if (moved.flagChanged) return;
    // If the notice names no written rows, the empty span from 1 to 0 clears the marks left by the
    // change before.
    const FrameSpan written = RowsWritten(notice).value_or(FrameSpan{1, 0});
    grdFrames->SetHot(written.first, written.last);
}

void frmFrames::MarkersChanged()
{
    grdFrames->MarkersChanged();
}

void frmFrames::SaveGeometry()
{
    QSettings settings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    settings.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
}

void frmFrames::OnOverviewToggled(bool shown)
{
    ovwFrames->setVisible(shown);
    // Saved at each toggle, under the key the constructor reads.
    QSettings settings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    settings.setValue(QString::fromLatin1(kOverviewKey), shown);
}

// ActivationChange arrives on losing activation too, so isActiveWindow keeps the checks to the
// moment the user comes back. The movie, its markers file and the compared movie are then each
// looked at for outside changes.
void frmFrames::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow()) return;
    CheckForOutsideChange();
    m_session.FollowMarkersFile();
    m_compare->CheckOtherMovie();
}

void frmFrames::closeEvent(QCloseEvent* event)
{
    // Nothing shows the comparison any more: its reading stops and the other movie is let go.
    m_compare->Stop();
    QWidget::closeEvent(event);
}

void frmFrames::hideEvent(QHideEvent* event)
{
    // Closing hides the window, so its place is stored here, while it is still known.
    SaveGeometry();
    QWidget::hideEvent(event);
}

bool frmFrames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Close && event->isAccepted()) close();
    // A box that closes while the person is in another window (the movie
    // closed in the main window) leaves the keyboard there; as it hides, the
    // box itself is no longer the active window.
    auto* box = qobject_cast<QDialog*>(watched);
    const QWidget* active = QApplication::activeWindow();
    // The focus goes back to the grid only if the box was a direct child of this window and the
    // user had not moved on: nothing active, the box itself, or this window. With the main window
    // active, nothing happens.
    if (box && event->type() == QEvent::Hide && box->parentWidget() == this &&
        (!active || active == box || active == this))
        // Once the box has gone, and whatever its closing made active has come.
        QMetaObject::invokeMethod(this, &frmFrames::BackToGrid, Qt::QueuedConnection);
    return QWidget::eventFilter(watched, event);
}

// Already runs during the constructor, as each child is added, so it must not rely on members that
// are not set yet. Menus are windows too and get the filter, but eventFilter acts only on dialogs.
// Installing the same filter twice on an object does not make it run twice.
void frmFrames::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // Every box over this window is a window of its own among its children,
    // whoever made it: this window's boxes, a message box, the History box.
    if (event->added() && event->child()->isWidgetType() && static_cast<QWidget*>(event->child())->isWindow())
        event->child()->installEventFilter(this);
}

// Runs from the event queue after a box has hidden, when this window may have been hidden or
// another box opened, so both are checked again here.
void frmFrames::BackToGrid()
{
    // Another box is up over it: its closing comes back here.
    if (!isVisible() || QApplication::activeModalWidget()) return;
    raise();
    activateWindow();
    grdFrames->setFocus(Qt::OtherFocusReason);
}

}  // namespace plix
