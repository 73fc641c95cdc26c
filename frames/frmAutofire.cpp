/*
 * Edits an autofire pattern through two spin boxes and a check box. Ask loads a pattern and
 * returns at once, since open() does not wait for an answer; the answer comes later through
 * Confirmed, which carries what Pattern reads from the fields.
 */
#include "frames/frmAutofire.h"

#include "frames/DialogButtons.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace plix {
namespace {

QSpinBox* FramesField(QWidget& box, const QString& name)
{
    auto* field = new QSpinBox(&box);
    field->setObjectName(name);
    // The range binds typed numbers and setValue alike, so neither part of the pattern can drop
    // below one frame.
    field->setRange(1, AutofirePattern::kMostFrames);
    return field;
}

}  // namespace

frmAutofire::frmAutofire(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAutofire"));
    setWindowTitle(QStringLiteral("Autofire"));
    txtHeld = FramesField(*this, QStringLiteral("txtHeld"));
    txtReleased = FramesField(*this, QStringLiteral("txtReleased"));
    chkStartHeld = new QCheckBox(QStringLiteral("&Start with the held frames"), this);
    chkStartHeld->setObjectName(QStringLiteral("chkStartHeld"));
    const DialogButtons buttons = MakeDialogButtons(*this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("&Held frames (1 to 999):"), txtHeld);
    fields->addRow(QStringLiteral("&Released frames (1 to 999):"), txtReleased);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(chkStartHeld);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttons.confirm, &QPushButton::clicked, this, [this] {
        // Hidden first, so that whoever takes the pattern runs with this modal box already out of
        // the way.
        accept();
        emit Confirmed(Pattern());
    });
}

void frmAutofire::Ask(const AutofirePattern& pattern)
{
    // setValue clamps to the range: a pattern holding 0 frames would show as 1.
    txtHeld->setValue(pattern.held);
    txtReleased->setValue(pattern.released);
    chkStartHeld->setChecked(pattern.startHeld);
    open();
    activateWindow();
    txtHeld->selectAll();
    txtHeld->setFocus(Qt::OtherFocusReason);
}

AutofirePattern frmAutofire::Pattern() const
{
    // A number still being typed counts as it stands, held to the range.
    txtHeld->interpretText();
    txtReleased->interpretText();
    return {txtHeld->value(), txtReleased->value(), chkStartHeld->isChecked()};
}

}  // namespace plix
