/*
 * Asks for a step of the history through NumberBox, supplying the title, object names and caption;
 * the largest step is only named in the caption, not checked here.
 */
#include "frames/frmHistoryState.h"

#include "frames/HistoryStateChoice.h"

namespace plix {

frmHistoryState::frmHistoryState(QWidget* parent)
    : NumberBox(parent, QString::fromLatin1(FramesMessages::kHistoryStateTitle), QStringLiteral("txtStep"))
{
    setObjectName(QStringLiteral("frmHistoryState"));
}

void frmHistoryState::Ask(std::uint64_t lastStep, std::uint64_t current)
{
    AskUnder(
        QStringLiteral("&Step of the history (0 to %1, as Edit > History... numbers them):").arg(lastStep),
        QString::number(current));
}

}  // namespace plix
