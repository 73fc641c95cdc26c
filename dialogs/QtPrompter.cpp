#include "dialogs/QtPrompter.h"

#include "common/WindowGeometry.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace plix {
namespace {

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
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

}  // namespace

void QtPrompter::ShowMessage(const std::string& title, const std::string& text)
{
    Run(m_owner, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompter::AskYesNo(const std::string& title, const std::string& text)
{
    return Run(m_owner, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

}  // namespace plix
