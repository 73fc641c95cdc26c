#include "frames/frmFrames.h"

#include "common/MessageTitles.h"
#include "common/NumberText.h"
#include "common/Prompter.h"
#include "common/WindowGeometry.h"
#include "frames/ButtonEdits.h"
#include "frames/EditWords.h"
#include "frames/FrameGrid.h"
#include "frames/GoToFrame.h"
#include "frames/frmGoToFrame.h"
#include "movie/FrameRange.h"
#include "movie/MovieMessages.h"
#include "movie/MovieSession.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <utility>
#include <variant>

namespace plix {
namespace {

const QString kTitle = QStringLiteral("Frames");

// A frame-number text's value, held to what a frame number can be.
std::int32_t FrameOf(const std::string& text)
{
    const double value = FrameNumberValue(text);
    return static_cast<std::int32_t>(std::min<double>(value, std::numeric_limits<std::int32_t>::max()));
}

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

}  // namespace

frmFrames::frmFrames(FramesLinks links, QWidget& mainWindow)
    : QWidget(&mainWindow, Qt::Window),
      m_links(std::move(links)),
      m_session(*m_links.session),
      m_prompter(*m_links.prompter)
{
    setObjectName(QStringLiteral("frmFrames"));
    setWindowTitle(kTitle);
    grdFrames = new FrameGrid(this);
    lblPreview = new QLabel(this);
    lblPreview->setObjectName(QStringLiteral("lblPreview"));
    lblWritten = new QLabel(this);
    lblWritten->setObjectName(QStringLiteral("lblWritten"));
    for (QLabel* line : {lblPreview, lblWritten}) {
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grdFrames, 1);
    layout->addWidget(lblPreview);
    layout->addWidget(lblWritten);
    m_goTo = new frmGoToFrame(this);

    // Room for every button column, around the layout's margins.
    resize(grdFrames->sizeHint().grownBy(layout->contentsMargins()).expandedTo(QSize(720, 560)));
    const QSettings settings(QString::fromLatin1(kSettingsOrganization),
                             QString::fromLatin1(kSettingsApplication));
    if (!restoreGeometry(settings.value(QString::fromLatin1(kGeometryKey)).toByteArray())) {
        // A first opening: beside the main window where the screen has room,
        // so both stay in sight. This window's frame is not known yet; the
        // main window's stands in for it.
        const QSize frame = mainWindow.frameGeometry().size() - mainWindow.geometry().size();
        if (const QScreen* screen = mainWindow.screen())
            if (const auto at =
                    PlaceBeside(mainWindow.frameGeometry(), size() + frame, screen->availableGeometry()))
                move(*at);
    }

    ConnectWidgets();
    mainWindow.installEventFilter(this);
    m_session.Subscribe(*this);
    HistoryChanged();
    ShowSession();
}

frmFrames::~frmFrames()
{
    m_session.Unsubscribe(*this);
}

void frmFrames::ConnectWidgets()
{
    connect(grdFrames, &FrameGrid::RowsPicked, this, &frmFrames::OnRowsPicked);
    connect(grdFrames, &FrameGrid::RunPainted, this, &frmFrames::OnRunPainted);
    connect(grdFrames, &FrameGrid::HeaderClicked, this, &frmFrames::OnHeaderClicked);
    // Reads fail while painting or scrolling; the message waits until that is over.
    connect(grdFrames, &FrameGrid::ReadFailed, this, &frmFrames::OnReadFailed, Qt::QueuedConnection);
    connect(m_goTo, &frmGoToFrame::Confirmed, this, &frmFrames::OnGoToConfirmed);
    for (QLineEdit* box : {m_links.txtStart, m_links.txtEnd})
        connect(box, &QLineEdit::textChanged, this, &frmFrames::OnRangeBoxesChanged);
    for (QCheckBox* box : m_links.byteBoxes)
        connect(box, &QCheckBox::toggled, this, &frmFrames::UpdatePreview);
    for (QAction* step : {m_links.undo, m_links.redo})
        if (step) addAction(step);
    auto* goTo = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    goTo->setContext(Qt::WindowShortcut);
    connect(goTo, &QShortcut::activated, this, &frmFrames::AskGoToFrame);
}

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
    grdFrames->ShowMovie(m_session.FrameCount(), m_session.Is3Player(),
                         [this](std::int32_t first, std::span<std::uint8_t> into) {
                             return m_session.ReadRecords(first, into);
                         });
    lblWritten->clear();
    OnRangeBoxesChanged();
}

void frmFrames::PatternChanged()
{
    UpdatePreview();
}

void frmFrames::UpdatePreview()
{
    if (!m_session.IsOpen()) return;
    ByteSelection selection{};
    for (std::size_t b = 0; b < selection.size(); ++b) selection[b] = m_links.byteBoxes[b]->isChecked();
    const FrameBytes bytes = m_links.patternBytes ? m_links.patternBytes() : kNothingHeld;
    lblPreview->setText(
        Text(InsertPreviewText(m_links.txtStart->text().toStdString(), m_links.txtEnd->text().toStdString(),
                               m_session.FrameCount(), bytes, selection, m_session.Is3Player())));
}

void frmFrames::OnRangeBoxesChanged()
{
    if (!m_session.IsOpen()) return;
    const std::string start = m_links.txtStart->text().toStdString();
    const std::string end = m_links.txtEnd->text().toStdString();
    if (IsPositiveWhole(start) && IsPositiveWhole(end))
        grdFrames->SetRange(FrameOf(start), FrameOf(end));
    else
        grdFrames->SetRange(1, 0);
    UpdatePreview();
}

void frmFrames::OnRowsPicked(int first, int last)
{
    m_links.txtStart->setText(Text(TrimmedNumberText(first)));
    m_links.txtDuration->setText(Text(TrimmedNumberText(static_cast<double>(last) - first + 1)));
}

void frmFrames::OnRunPainted(int column, int from, int to, bool everyOther, bool held)
{
    if (!m_session.IsOpen() || column < 1 || column > static_cast<int>(grdFrames->Columns().size())) return;
    const FrameColumn& button = grdFrames->Columns()[static_cast<std::size_t>(column - 1)];
    const FrameRun run = DragRun(from, to, everyOther);
    (void)m_session.Edit(ButtonEdit(run, button.Bit, held), ButtonEditDescription(run, button, held));
}

void frmFrames::OnHeaderClicked(int column)
{
    if (!m_session.IsOpen() || column < 1 || column > static_cast<int>(grdFrames->Columns().size())) return;
    const std::int32_t first = std::max(grdFrames->RangeFirst(), 1);
    const std::int32_t last = std::min(grdFrames->RangeLast(), m_session.FrameCount());
    if (first > last) return;
    const FrameColumn& button = grdFrames->Columns()[static_cast<std::size_t>(column - 1)];
    const Result<bool> all = HeldInAll(
        [this](std::int32_t from, std::span<std::uint8_t> into) { return m_session.ReadRecords(from, into); },
        first, last, button.Bit);
    if (!all) {
        m_prompter.ShowMessage(MessageTitles::kFileIoError, MovieMessages::ReadFailureText(all.Error()));
        return;
    }
    const FrameRun run{first, last, 1};
    const bool held = !all.Value();
    (void)m_session.Edit(ButtonEdit(run, button.Bit, held), ButtonEditDescription(run, button, held));
}

void frmFrames::OnReadFailed(int code)
{
    m_prompter.ShowMessage(MessageTitles::kFileIoError, code == FrameRowCache::kCutShort
                                                            ? std::string(FramesMessages::kCutShortText)
                                                            : FramesMessages::UnreadableText(code));
}

void frmFrames::AskGoToFrame()
{
    if (!m_session.IsOpen()) return;
    if (m_session.FrameCount() < 1) {
        m_prompter.ShowMessage(FramesMessages::kGoToTitle,
                               std::get<GoToRefusal>(CheckGoToFrame("", m_session.FrameCount())).text);
        return;
    }
    m_goTo->Ask(m_session.FrameCount());
}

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
}

void frmFrames::MovieOpened()
{
    ShowSession();
}

void frmFrames::MovieClosed()
{
    m_goTo->reject();
    ShowSession();
}

void frmFrames::FramesWritten(std::int32_t first, std::int32_t last)
{
    const HistoryStep* undone = m_session.RedoStep();
    const bool tookBack = undone && m_undoBefore && *undone == *m_undoBefore;
    const HistoryStep* step = tookBack ? undone : m_session.UndoStep();
    lblWritten->setText(Text(WrittenText(first, last, step, tookBack, m_session.Is3Player())));
    grdFrames->SetHot(first, last);
    grdFrames->FramesChanged(first, last);
}

void frmFrames::FormatChanged(bool threePlayer)
{
    grdFrames->SetFormat(threePlayer);
    UpdatePreview();
}

void frmFrames::HistoryChanged()
{
    const HistoryStep* step = m_session.UndoStep();
    m_undoBefore = step ? std::optional<HistoryStep>(*step) : std::nullopt;
}

void frmFrames::SaveGeometry()
{
    QSettings settings(QString::fromLatin1(kSettingsOrganization), QString::fromLatin1(kSettingsApplication));
    settings.setValue(QString::fromLatin1(kGeometryKey), saveGeometry());
}

void frmFrames::hideEvent(QHideEvent* event)
{
    SaveGeometry();
    QWidget::hideEvent(event);
}

bool frmFrames::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Close && event->isAccepted()) close();
    return QWidget::eventFilter(watched, event);
}

}  // namespace plix
