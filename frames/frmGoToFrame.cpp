/*
 * Words the question for a frame number: Ask puts the movie's frame count in the label and the
 * current frame in the field, then leaves the rest to NumberBox.
 */
#include "frames/frmGoToFrame.h"

#include "common/NumberText.h"

namespace plix {

frmGoToFrame::frmGoToFrame(QWidget* parent)
    : NumberBox(parent, QStringLiteral("Go to Frame"), QStringLiteral("txtFrame"))
{
    setObjectName(QStringLiteral("frmGoToFrame"));
}

void frmGoToFrame::Ask(std::int32_t frameCount, std::int32_t current)
{
    AskUnder(
        QStringLiteral("&Frame number (1 to %1):").arg(QString::fromStdString(TrimmedNumberText(frameCount))),
        QString::fromStdString(TrimmedNumberText(current)));
}

}  // namespace plix
