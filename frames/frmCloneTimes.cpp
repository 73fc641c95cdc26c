/*
 * Sets up a NumberBox for a count of copies, its caption built from the frames and the largest
 * count allowed.
 */
#include "frames/frmCloneTimes.h"

#include "frames/CloneTimes.h"

namespace plix {

frmCloneTimes::frmCloneTimes(QWidget* parent)
    : NumberBox(parent, QString::fromLatin1(FramesMessages::kCloneTimesTitle), QStringLiteral("txtTimes"))
{
    setObjectName(QStringLiteral("frmCloneTimes"));
}

void frmCloneTimes::Ask(const FrameSpan& frames, std::int32_t most)
{
    AskUnder(QString::fromStdString(CloneTimesCaption(frames, most)));
}

}  // namespace plix
