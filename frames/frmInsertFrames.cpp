/*
 * Gives a NumberBox its title and names, and asks for a count of blank frames without passing a
 * starting number.
 */
#include "frames/frmInsertFrames.h"

#include "frames/InsertCount.h"

namespace plix {

frmInsertFrames::frmInsertFrames(QWidget* parent)
    : NumberBox(parent, QString::fromLatin1(FramesMessages::kInsertFramesTitle), QStringLiteral("txtCount"))
{
    setObjectName(QStringLiteral("frmInsertFrames"));
}

void frmInsertFrames::Ask()
{
    AskUnder(QStringLiteral("Number of blank frames to insert:"));
}

}  // namespace plix
