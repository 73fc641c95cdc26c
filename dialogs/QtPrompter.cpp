#include "dialogs/QtPrompter.h"

#include "common/QtChangeProgress.h"
#include "common/WindowGeometry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace plix {
namespace {

// A box sized to a short text would be narrower than its title as the window
// manager draws it, which then cuts the title short. The box sizes itself to
// its layout when shown, so a spacer across the layout sets the least width.
void KeepTitleWhole(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    const QMargins margins = grid->contentsMargins();
    const int width = TitleBarMinimumWidth(box) - margins.left() - margins.right();
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox::StandardButton Run(QWidget* owner, const std::string& title, const std::string& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton preferred)
{
    // The texts carry "\r\n" breaks; a label wants "\n" alone.
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title), shown, buttons, owner);
    box.setTextFormat(Qt::PlainText);
    box.setFont(WindowFont());
    box.setDefaultButton(preferred);
    // Some platform themes put icons on OK/Yes/No; the boxes have none.
    for (QAbstractButton* button : box.buttons()) button->setIcon(QIcon());
    KeepTitleWhole(box);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

QWidget* QtPrompter::Owner() const
{
    // A box belongs over the window where the action happened: one of the
    // owner's own windows (the Frames window, a dialog of it) when that is
    // the active one.
    // A window that names itself for the command under way is that window,
    // whichever one the window system has made active by then.
    if (QWidget* acting = QtChangeProgress::Over::Window(); acting && acting->isVisible()) return acting;
    // isAncestorOf() stops at a window's edge; windows are walked up by hand.
    QWidget* active = QApplication::activeWindow();
    for (QWidget* up = active; up && m_owner; up = up->parentWidget())
        if (up == m_owner->window()) return active;
    return m_owner;
}

void QtPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    Run(Owner(), title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompter::AskYesNo(const std::string& title, const std::string& text, Default byDefault)
{
    const QMessageBox::StandardButton preferred =
        byDefault == Default::Yes ? QMessageBox::Yes : QMessageBox::No;
    return Run(Owner(), title, text, QMessageBox::Yes | QMessageBox::No, preferred) == QMessageBox::Yes;
}

}  // namespace plix
