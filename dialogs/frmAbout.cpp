/*
 * Builds a small fixed-size window from positions given in twips: three centred text lines, a
 * picture and an OK button. The constructor creates the widgets before connecting them, and each
 * has the dialog as parent, which deletes it. OK accepts the dialog, while the key handler
 * swallows the cancel key and passes the rest on.
 */
#include "dialogs/frmAbout.h"

#include "common/WindowGeometry.h"
#include "dialogs/AppPicture.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace plix {
namespace {

// Client area and controls, in twips.
const QRect kClient = TwipsRect(0, 0, 3630, 3000);
const QRect kOK = TwipsRect(1170, 2430, 1230, 510);
const QRect kTitle = TwipsRect(45, 45, 3570, 285);
const QRect kCredit = TwipsRect(45, 360, 3570, 285);
const QRect kWebLine = TwipsRect(45, 2070, 3570, 285);
const QRect kPicture = TwipsRect(1215, 720, 1155, 1200);

// Plain text format keeps characters such as "<" from being read as markup.
QLabel* CentredLabel(QWidget* parent, const char* name, const QString& text, const QRect& rect, bool bold)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setFont(WindowFont(bold));
    label->setGeometry(rect);
    return label;
}

}  // namespace

// With CustomizeWindowHint the title bar gets just the parts named after it, here the title and
// the close button.
frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    CreateWidgets();
    ConnectWidgets();
}

void frmAbout::CreateWidgets()
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Plix Tindrel"));
    setFont(WindowFont());
    setFixedSize(kClient.size());

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(kOK);
    // The default button is what QDialog clicks on Enter.
    cmdOK->setDefault(true);
    cmdOK->setFocus();

    // PLIX_VERSION must be a string literal, since it is joined to the name at compile time.
    lblAbout = CentredLabel(this, "lblAbout", QStringLiteral("Plix Tindrel " PLIX_VERSION), kTitle, true);
    Label1 = CentredLabel(this, "Label1", QStringLiteral("By the Plix Tindrel developers"), kCredit, false);
    Label2 = CentredLabel(this, "Label2", QStringLiteral("Input pattern editor for movies"), kWebLine, false);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kPicture);
    // Drawn at the label's own size, so the pixmap needs no scaling.
    Image1->setPixmap(QPixmap::fromImage(DrawAppPicture(kPicture.size())));
}

void frmAbout::ConnectWidgets()
{
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // QDialog would reject on Escape; this window has no cancel button.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace plix
