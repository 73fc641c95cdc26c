/*
 * Asks through NumberBox how many frames to insert; the caption is built from the insert position
 * and movie length, and no starting number is passed.
 */
#include "frames/frmInsertFrames.h"

#include "frames/InsertCount.h"

namespace plix {

frmInsertFrames::frmInsertFrames(QWidget* parent)
    : NumberBox(parent, QString::fromLatin1(FramesMessages::kInsertFramesTitle), QStringLiteral("txtCount"))
{
    setObjectName(QStringLiteral("frmInsertFrames"));
}

void frmInsertFrames::Ask(std::int32_t before, std::int32_t frameCount)
{
    AskUnder(QString::fromStdString(FramesMessages::InsertCountCaption(before, frameCount)));
}

}  // namespace plix
