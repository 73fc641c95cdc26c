/*
 * Builds the main window's fixed-size client area, the controls on it and the menu bar. Create
 * makes the client widget first, as the parent of the controls, then the controls through the Make
 * helpers and the menus last. A helper uses one name both as the object name and as the key into
 * kPlacements, so a new control needs a row there before it can be made. The returned struct just
 * points at widgets that the window owns.
 */
#include "app/MainControls.h"

#include "app/BoxColors.h"
#include "app/CommandButton.h"
#include "app/ControlCharacterFilter.h"

#include "common/WindowGeometry.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <stdexcept>
#include <string_view>

namespace plix {
namespace {

// A twip is a 1440th of an inch, so at 96 dots per inch 15 of them make a pixel and a button of
// 1545 x 510 twips measures 103 x 34 pixels.
struct Placement {
    std::string_view name;
    int left, top, width, height;  // twips of the client area
};

// The rows have to stay inside the client area, 7170 x 4740, because a child widget is clipped at
// its parent's edge. The furthest right edge is 5535 + 1545 = 7080 and the lowest bottom edge 4140
// + 510 = 4650.
constexpr Placement kPlacements[] = {
    {"lblFile", 495, 225, 1050, 285},       {"txtFile", 1665, 180, 3750, 360},
    {"cmdOpen", 5535, 90, 1545, 510},       {"chkByte1", 1710, 585, 960, 330},
    {"chkByte2", 3150, 585, 915, 330},      {"chkByte3", 4590, 585, 915, 330},
    {"Label1", 45, 1080, 1545, 285},        {"lblColors", 585, 1710, 960, 285},
    {"lblCurColor", 4860, 1710, 1365, 285}, {"chk3Player", 135, 2205, 3030, 465},
    {"lblFrame_3", 3600, 2295, 3390, 285},  {"lblFrame_0", 3465, 2790, 1500, 285},
    {"txtStart", 5040, 2745, 2040, 360},    {"lblFrame_2", 4095, 3240, 870, 285},
    {"txtDuration", 5040, 3195, 2040, 360}, {"lblFrame_1", 3555, 3690, 1410, 285},
    {"txtEnd", 5040, 3645, 2040, 360},      {"chkRoll", 135, 2880, 1410, 510},
    {"cmdReset", 1755, 2880, 1545, 510},    {"cmdLeft", 90, 3510, 1545, 510},
    {"cmdRight", 1755, 3510, 1545, 510},    {"cmdLoad", 90, 4140, 1545, 510},
    {"cmdSave", 1755, 4140, 1545, 510},     {"cmdInsert", 3870, 4140, 1545, 510},
    {"cmdExit", 5535, 4140, 1545, 510},
};

QRect PlaceOf(std::string_view name)
{
    for (const Placement& place : kPlacements) {
        if (place.name == name) return TwipsRect(place.left, place.top, place.width, place.height);
    }
    // A name without a row is a programming mistake, so building the window stops here instead of
    // leaving the control at a default place.
    throw std::logic_error("control without a placement");
}

// Works for widget types with a constructor taking a text and a parent. For a label or button the
// text is its caption, for a QLineEdit its first contents.
template <typename Widget>
Widget* Make(QWidget* client, const char* name, const QString& caption)
{
    auto* widget = new Widget(caption, client);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(PlaceOf(name));
    return widget;
}

QLabel* MakeLabel(QWidget* client, const char* name, const QString& caption, Qt::Alignment alignment)
{
    QLabel* label = Make<QLabel>(client, name, caption);
    label->setAlignment(alignment | Qt::AlignVCenter);
    // Without this a QLabel guesses the format, and a text that looks like markup would be shown
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* MakeLabel(QWidget* client, const char* name, const QString& caption)
{
    return MakeLabel(client, name, caption, Qt::AlignLeft);
}

QCheckBox* MakeCheckBox(QWidget* client, const char* name, const QString& caption, bool enabled)
{
    QCheckBox* box = Make<QCheckBox>(client, name, caption);
    box->setEnabled(enabled);
    return box;
}

// Makes a CommandButton, so that Enter clicks it when focused, but hands it back as a plain
// QPushButton: callers need no more than that.
QPushButton* MakeButton(QWidget* client, const char* name, const QString& caption, bool enabled = true)
{
    QPushButton* button = Make<CommandButton>(client, name, caption);
    button->setEnabled(enabled);
    return button;
}

// Starts disabled, in the grey that marks a box without a movie.
QLineEdit* MakeTextBox(QWidget* client, const char* name, bool readOnly)
{
    QLineEdit* box = Make<QLineEdit>(client, name, QString());
    // Separate from being enabled: a read-only box that is enabled later still lets its text be
    // selected and copied.
    box->setReadOnly(readOnly);
    box->setEnabled(false);
    SetBoxBackground(*box, BoxBackground::InactiveCaptionText);
    return box;
}

void CreateMenu(QMainWindow& window, MainControls& controls)
{
    QMenuBar* bar = window.menuBar();
    controls.mnuControl = bar->addMenu(QStringLiteral("Controller"));
    controls.mnuControl->setObjectName(QStringLiteral("mnuControl"));
    // Disables the menu's entry in the bar, so the menu can't be opened. The two items carry their
    // own enabled state, and both levels have to be enabled before a format can be picked.
    controls.mnuControl->menuAction()->setEnabled(false);
    // The items are checkable but share no action group, so ticking one does not untick the other.
    // Whoever changes the marks must set both.
    auto addFormat = [&](const char* name, const QString& caption, bool checked) {
        QAction* item = controls.mnuControl->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setCheckable(true);
        item->setChecked(checked);
        item->setEnabled(false);
        return item;
    };
    controls.mnu2Player = addFormat("mnu2Player", QStringLiteral("2-Player format"), false);
    controls.mnu3Player = addFormat("mnu3Player", QStringLiteral("3-Player format"), true);
    controls.mnuAbout = bar->addAction(QStringLiteral("About"));
    controls.mnuAbout->setObjectName(QStringLiteral("mnuAbout"));

    controls.mnuEdit = bar->addMenu(QStringLiteral("&Edit"));
    controls.mnuEdit->setObjectName(QStringLiteral("mnuEdit"));
    // Starting disabled also silences the item's shortcuts: Ctrl+Z does not trigger Undo until the
    // action is enabled.
    auto addStep = [&](const char* name, const QString& caption, const QList<QKeySequence>& keys) {
        QAction* item = controls.mnuEdit->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setShortcuts(keys);
        item->setEnabled(false);
        return item;
    };
    controls.mnuUndo = addStep("mnuUndo", QStringLiteral("&Undo"), {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    // Two shortcuts for one action; the first in the list is the one the menu shows.
    controls.mnuRedo =
        addStep("mnuRedo", QStringLiteral("&Redo"),
                {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    controls.mnuHistory =
        addStep("mnuHistory", QStringLiteral("&History..."), {QKeySequence(Qt::CTRL | Qt::Key_H)});

    controls.mnuView = bar->addMenu(QStringLiteral("&View"));
    controls.mnuView->setObjectName(QStringLiteral("mnuView"));
    controls.mnuFrames = controls.mnuView->addAction(QStringLiteral("&Frames"));
    controls.mnuFrames->setObjectName(QStringLiteral("mnuFrames"));
    controls.mnuFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    controls.mnuFrames->setEnabled(false);
}

}  // namespace

MainControls MainControls::Create(QMainWindow& window)
{
    MainControls c;
    c.client = new QWidget(&window);
    c.client->setObjectName(QStringLiteral("client"));
    // Below the menu bar the window is 7170 x 4740 twips.
    c.client->setFixedSize(TwipsRect(0, 0, 7170, 4740).size());
    c.client->setFont(WindowFont());
    // The controls take the black text from the client. The Disabled group is left out, so
    // disabled controls keep the usual look of disabled text.
    QPalette colors = c.client->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        colors.setColor(group, QPalette::WindowText, Qt::black);
    c.client->setPalette(colors);
    // The window takes ownership of the client here and deletes it, with its controls, when it is
    // destroyed.
    window.setCentralWidget(c.client);
    QWidget* w = c.client;

    // Qt's default Tab order follows the order of creation and nothing here sets another, so
    // moving these calls about changes how Tab walks the window.
    c.lblFile = MakeLabel(w, "lblFile", QStringLiteral("Movie File"));
    c.txtFile = MakeTextBox(w, "txtFile", true);
    c.cmdOpen = MakeButton(w, "cmdOpen", QStringLiteral("&Open"));
    c.chkByte1 = MakeCheckBox(w, "chkByte1", QStringLiteral("Byte 1"), false);
    c.chkByte2 = MakeCheckBox(w, "chkByte2", QStringLiteral("Byte 2"), false);
    c.chkByte3 = MakeCheckBox(w, "chkByte3", QStringLiteral("Byte 3"), false);
    c.Label1 = MakeLabel(w, "Label1", QStringLiteral("Controller Input:"), Qt::AlignRight);
    c.lblColors = MakeLabel(w, "lblColors", QStringLiteral("Pallette:"), Qt::AlignRight);
    c.lblCurColor = MakeLabel(w, "lblCurColor", QStringLiteral("Current Color:"), Qt::AlignRight);
    c.chk3Player = MakeCheckBox(w, "chk3Player", QStringLiteral("3-Player movie format"), true);
    // Has to agree with the start-up tick on the "3-Player format" menu item.
    c.chk3Player->setChecked(true);
    // The array index goes with the suffix of the name, not with the position: from top to bottom
    // the labels are 3, 0, 2, 1.
    c.lblFrame[3] = MakeLabel(w, "lblFrame_3", QStringLiteral("Movie Length:"));
    c.lblFrame[0] = MakeLabel(w, "lblFrame_0", QStringLiteral("Starting Frame"));
    c.txtStart = MakeTextBox(w, "txtStart", false);
    c.lblFrame[2] = MakeLabel(w, "lblFrame_2", QStringLiteral("Duration"));
    c.txtDuration = MakeTextBox(w, "txtDuration", false);
    c.lblFrame[1] = MakeLabel(w, "lblFrame_1", QStringLiteral("Ending Frame"));
    c.txtEnd = MakeTextBox(w, "txtEnd", true);
    // The two boxes a person can type in get a filter. Its parent is the box, which deletes it.
    for (QLineEdit* box : {c.txtStart, c.txtDuration}) box->setValidator(new ControlCharacterFilter(box));
    c.chkRoll = MakeCheckBox(w, "chkRoll", QStringLiteral("Roll Input?"), true);
    c.cmdReset = MakeButton(w, "cmdReset", QStringLiteral("Rese&t"));
    c.cmdLeft = MakeButton(w, "cmdLeft", QStringLiteral("Shift &Left"));
    c.cmdRight = MakeButton(w, "cmdRight", QStringLiteral("Shift &Right"));
    c.cmdLoad = MakeButton(w, "cmdLoad", QStringLiteral("Load Pattern"));
    c.cmdSave = MakeButton(w, "cmdSave", QStringLiteral("Save Pattern"));
    c.cmdInsert = MakeButton(w, "cmdInsert", QStringLiteral("&Insert"), false);
    c.cmdExit = MakeButton(w, "cmdExit", QStringLiteral("E&xit"));

    CreateMenu(window, c);
    // The copy holds plain pointers and owns nothing; they dangle once the window is gone.
    return c;
}

}  // namespace plix
