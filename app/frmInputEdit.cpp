/*
 * Builds the main window around one pattern state, m_editor, and keeps the labels, lines and check
 * boxes in step with it. A press on a label, Reset or a shift changes the editor first and then
 * calls DrawPattern, which paints from the editor. A format change goes through ApplyFormat, which
 * moves the lines and hides or shows labels; chk3Player and the editor drive each other there, so
 * the handlers can nest. Load and Save are passed on to PatternFileCommands, and a dropped file
 * goes to OpenNamedFile once the drop has ended.
 */
#include "app/frmInputEdit.h"

#include "app/EditCommands.h"
#include "app/MovieCommands.h"
#include "app/NamedFile.h"
#include "app/PatternFileCommands.h"
#include "app/ViewCommands.h"
#include "common/QtChangeProgress.h"
#include "common/WindowGeometry.h"
#include "dialogs/ModalFilePicker.h"
#include "dialogs/QtPrompter.h"
#include "dialogs/frmAbout.h"
#include "pattern/GridLine.h"
#include "pattern/PatternArea.h"
#include "pattern/PatternKeyboard.h"
#include "pattern/PatternLabel.h"
#include "pattern/PlayerWords.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDropEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

namespace plix {
namespace {

// The bytes are read as UTF-8, as QString::fromStdString does.
QString Spoken(const std::string& text)
{
    return QString::fromStdString(text);
}

// The first local file a drag carries; empty when none.
std::string DroppedFile(const QMimeData* data)
{
    // Links that are not local files are passed over, and of several local files just the first
    // counts. Null data gives the same empty path as a drag without files.
    if (!data) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return LocalFilePath(url);
    return {};
}

}  // namespace

// Members are built in the order the header declares them, not the order written here: the
// prompter comes before the picker that uses it, and m_session before the commands that hold a
// reference to it. The lambdas capture this and look up m_session, m_movie or m_edit when they
// run. A prompter or picker passed in is not owned and must outlive the window.
frmInputEdit::frmInputEdit(Prompter* prompter, FilePicker* picker, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_ownPrompter(prompter ? nullptr : std::make_unique<QtPrompter>(this)),
      m_prompter(prompter ? prompter : m_ownPrompter.get()),
      m_ownPicker(picker ? nullptr : std::make_unique<ModalFilePicker>(*this, *m_prompter)),
      m_picker(picker ? picker : m_ownPicker.get()),
      m_controls(MainControls::Create(*this)),
      m_pattern(std::make_unique<PatternArea>(*m_controls.client)),
      m_progress(std::make_unique<QtChangeProgress>(*this)),
      m_session(std::make_unique<MovieSession>(m_channels, *m_prompter)),
      m_keyboard(std::make_unique<PatternKeyboard>(*m_pattern, *this)),
      m_movie(std::make_unique<MovieCommands>(m_controls, m_editor, m_channels, *m_prompter, *m_picker,
                                              *m_session, m_selection, [this] { ApplyFormat(); })),
      m_edit(std::make_unique<EditCommands>(m_controls, *m_session, m_selection, *m_prompter, *m_picker)),
      m_patternFiles(std::make_unique<PatternFileCommands>(
          *this, [this] { return m_session->IsOpen(); },
          [this](bool to3Player) { m_movie->SwitchFormat(to3Player); })),
      m_view(std::make_unique<ViewCommands>(
          m_controls, *m_session, m_selection, *m_prompter, *m_picker, m_editor,
          [this](std::uint64_t step) { m_edit->GoTo(step); }, *this))
{
    // The session gets a plain pointer. It stays valid because m_progress is declared before
    // m_session and so is destroyed after it.
    m_session->SetProgress(m_progress.get());
    setObjectName(QStringLiteral("frmInputEdit"));
    setWindowTitle(QStringLiteral("Plix Tindrel"));
    // The client area is fixed; the window takes the menu bar on top of it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    SetFocusOrder();
    ConnectWidgets();
    setAcceptDrops(true);

    // The design state already is the 3-player layout, so only the paint is
    // needed; the editor starts empty in that format with colour 1.
    DrawPattern();
    // ApplyFormat, which otherwise does the naming, is not run during construction.
    NameByteBoxes();
    // Runs the layout now instead of at the first show, so the fixed size is in force before the
    // window is centred.
    layout()->activate();
    CentreOnScreen(*this);
}

// Defined here because the header only forward-declares the types its unique_ptr members delete.
// Destruction runs backwards through the declarations: the command objects go first, then the
// session, then the progress, the picker and the prompter they use.
frmInputEdit::~frmInputEdit() = default;

void frmInputEdit::SetFocusOrder()
{
    const MainControls& c = m_controls;
    QWidget* const order[] = {c.txtFile, c.cmdOpen,    c.chkRoll,  c.cmdLeft,     c.cmdRight, c.cmdReset,
                              c.cmdLoad, c.cmdSave,    c.txtStart, c.txtDuration, c.txtEnd,   c.cmdInsert,
                              c.cmdExit, c.chk3Player, c.chkByte1, c.chkByte2,    c.chkByte3};
    // Links neighbours in pairs, so the array order is the Tab order: txtFile to cmdOpen, cmdOpen
    // to chkRoll, and so on. The focus still starts on cmdOpen, the second entry.
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    c.cmdOpen->setFocus();
}

void frmInputEdit::ConnectWidgets()
{
    const MainControls& c = m_controls;
    for (PatternLabel* label : m_pattern->Labels())
        connect(label, &PatternLabel::Pressed, this, &frmInputEdit::OnInputLabelMouseDown);
    connect(c.cmdReset, &QPushButton::clicked, this, &frmInputEdit::OnResetClick);
    // toggled, not clicked: a change made by the program must run the click
    // handling too, nested, also while the box is disabled.
    connect(c.chk3Player, &QCheckBox::toggled, this, &frmInputEdit::On3PlayerClick);
    connect(c.chkRoll, &QCheckBox::toggled, this, &frmInputEdit::OnRollClick);
    connect(c.cmdLeft, &QPushButton::clicked, this, &frmInputEdit::OnLeftClick);
    connect(c.cmdRight, &QPushButton::clicked, this, &frmInputEdit::OnRightClick);
    connect(c.mnuAbout, &QAction::triggered, this, &frmInputEdit::OnAboutClick);
    connect(c.cmdLoad, &QPushButton::clicked, this, &frmInputEdit::OnLoadClick);
    connect(c.cmdSave, &QPushButton::clicked, this, &frmInputEdit::OnSaveClick);
    connect(c.cmdExit, &QPushButton::clicked, this, &QWidget::close);
    // cmdExit is the cancel button: Esc anywhere in the window clicks it.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    // Going through click() keeps Esc bound to the button's state: while cmdExit is disabled, Esc
    // does nothing.
    connect(cancel, &QShortcut::activated, c.cmdExit, &QPushButton::click);
}

// In the 3-player format the buttons above kButtonsIn3Player are hidden and keep their old paint,
// so they need a repaint when they are shown again; ApplyTwoPlayerFormat ends with one.
void frmInputEdit::DrawPattern()
{
    const int buttons = m_editor.Is3Player() ? kButtonsIn3Player : kButtonCount;
    for (int k = 1; k <= buttons; ++k) {
        const int color = m_editor.ButtonColorIndex(k);
        PatternLabel& button = m_pattern->Label(k);
        button.SetForeColor(m_editor.ShownColor(color));
        button.SetSpokenText(Spoken(ButtonText(k, color)));
    }
    PatternLabel& current = m_pattern->Label(kCurrentSwatch);
    current.SetBackColor(m_editor.ShownColor(m_editor.CurColor()));
    current.SetSpokenText(Spoken(CurrentColorText(m_editor.CurColor())));
    // m_view is the last member built, so a repaint that comes before it exists has to skip it.
    if (m_view) m_view->PatternChanged();
}

void frmInputEdit::ApplyFormat()
{
    if (m_editor.Is3Player())
        ApplyThreePlayerFormat();
    else
        ApplyTwoPlayerFormat();
    NameByteBoxes();
}

// The nesting ends after one round: toggled fires only when the state changes, and the inner call
// finds the box already checked. With the box checked from the start nothing here repaints the
// buttons, so a caller that changed their colours must call DrawPattern itself.
void frmInputEdit::ApplyThreePlayerFormat()
{
    // May run On3PlayerClick nested, which also repaints the buttons.
    m_controls.chk3Player->setChecked(true);
    for (int i = 0; i < kColorCount; ++i) {
        PatternLabel& swatch = m_pattern->Label(kFirstSwatch + i);
        swatch.SetBackColor(m_editor.PaletteColor(i).Color3P);
        swatch.setVisible(true);
        swatch.setEnabled(true);
        // The first four swatches each hide a line, the others each show one: i = 2 hides
        // Line1(22), i = 5 shows Line1(5).
        if (i <= 3)
            m_pattern->Line1(20 + i).setVisible(false);
        else
            m_pattern->Line1(i).setVisible(true);
    }
    for (int k = kButtonsIn3Player + 1; k <= kButtonCount; ++k) {
        m_pattern->Line1(k + 11).setVisible(false);
        PatternLabel& button = m_pattern->Label(k);
        button.setVisible(false);
        button.setEnabled(false);
    }
    // All four lines end at the same X here; in the 2-player layout 0 and 1 end at the buttons'
    // edge, 4 and 5 at the palette's.
    for (int line : {0, 1, 4, 5}) m_pattern->Line2(line).SetX2(PatternArea::kButtonsX2In3Player);
}

void frmInputEdit::ApplyTwoPlayerFormat()
{
    m_controls.chk3Player->setChecked(false);
    for (int i = 0; i < kColorsIn2Player; ++i) {
        PatternLabel& swatch = m_pattern->Label(kFirstSwatch + i);
        swatch.SetBackColor(m_editor.PaletteColor(i).Color2P);
        swatch.setVisible(true);
        swatch.setEnabled(true);
    }
    for (int i = kColorsIn2Player; i < kColorCount; ++i) {
        PatternLabel& swatch = m_pattern->Label(kFirstSwatch + i);
        swatch.SetBackColor(kBlack);
        swatch.setVisible(false);
        swatch.setEnabled(false);
        m_pattern->Line1(i).setVisible(false);
    }
    for (int k = kButtonsIn3Player + 1; k <= kButtonCount; ++k) {
        m_pattern->Line1(k + 11).setVisible(true);
        PatternLabel& button = m_pattern->Label(k);
        button.setVisible(true);
        button.setEnabled(true);
    }
    for (int line : {0, 1}) m_pattern->Line2(line).SetX2(PatternArea::kButtonsX2In2Player);
    for (int line : {4, 5}) m_pattern->Line2(line).SetX2(PatternArea::kPaletteX2In2Player);
    // Comes before the repaint, so that kCurrentSwatch shows the colour left after the fit.
    m_editor.FitColorToFormat();
    DrawPattern();
}

// The texts depend on the format, so this must run again after a format change. Bytes count from 1
// and the array from 0: byte 3 names boxes[2].
void frmInputEdit::NameByteBoxes()
{
    QCheckBox* const boxes[] = {m_controls.chkByte1, m_controls.chkByte2, m_controls.chkByte3};
    for (int byte = 1; byte <= 3; ++byte) {
        const QString text = Spoken(ByteText(byte, m_editor.Is3Player()));
        boxes[byte - 1]->setToolTip(text);
        boxes[byte - 1]->setAccessibleName(text);
    }
}

void frmInputEdit::dragEnterEvent(QDragEnterEvent* event)
{
    // An enter event left unaccepted means Qt sends no drop for this drag.
    if (QApplication::activeModalWidget() || DroppedFile(event->mimeData()).empty()) return;
    event->acceptProposedAction();
}

void frmInputEdit::dropEvent(QDropEvent* event)
{
    const std::string path = DroppedFile(event->mimeData());
    // Asked again because a modal window may have opened since the drag entered, and once more in
    // the queued call, which runs later still. The path is copied into that call since the drag's
    // data lasts only as long as the event; a window destroyed meanwhile cancels the call.
    if (QApplication::activeModalWidget() || path.empty()) return;
    event->acceptProposedAction();
    // Opened once the drop is over: its messages must not hold up the drag's source.
    QMetaObject::invokeMethod(
        this,
        [this, path] {
            if (!QApplication::activeModalWidget()) OpenNamedFile(*this, path);
        },
        Qt::QueuedConnection);
}

void frmInputEdit::OnInputLabelMouseDown(int index)
{
    // PaintButton gets the index even when it is a swatch's, and runs before the colour changes,
    // so a press works with the colour that was current until then. Ten indexes choose a colour:
    // kFirstSwatch + 3 gives colour 3.
    m_editor.PaintButton(index);
    if (index >= kFirstSwatch && index <= kFirstSwatch + 9) m_editor.SetCurColor(index - kFirstSwatch);
    DrawPattern();
}

void frmInputEdit::OnResetClick()
{
    m_editor.ResetPattern();
    DrawPattern();
}

void frmInputEdit::On3PlayerClick()
{
    // When ApplyFormat set the box, the editor already has this format and the call repeats it;
    // when the user did, this is where the editor learns of it.
    m_editor.Set3Player(m_controls.chk3Player->isChecked());
    ApplyFormat();
    DrawPattern();
}

void frmInputEdit::OnRollClick()
{
    // Only the captions change here; the shift handlers read chkRoll themselves at the click. The
    // mnemonics stay on L and R in both wordings.
    const bool rolling = m_controls.chkRoll->isChecked();
    m_controls.cmdLeft->setText(rolling ? QStringLiteral("Roll &Left") : QStringLiteral("Shift &Left"));
    m_controls.cmdRight->setText(rolling ? QStringLiteral("Roll &Right") : QStringLiteral("Shift &Right"));
}

void frmInputEdit::OnLeftClick()
{
    m_editor.ShiftLeft(m_controls.chkRoll->isChecked());
    DrawPattern();
}

void frmInputEdit::OnRightClick()
{
    m_editor.ShiftRight(m_controls.chkRoll->isChecked());
    DrawPattern();
}

void frmInputEdit::OnAboutClick()
{
    // Lives on the stack, so it is gone when the handler returns, before its parent could delete
    // it.
    frmAbout about(this);
    ExecCentredOver(about, *this);
}

void frmInputEdit::OnLoadClick()
{
    m_patternFiles->Load();
}

void frmInputEdit::OnSaveClick()
{
    m_patternFiles->Save();
}

}  // namespace plix
