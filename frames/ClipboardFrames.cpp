/*
 * Offers copied frames to the clipboard as plain text made on request, and hands the frames
 * themselves back to a paste within this program.
 */
#include "frames/ClipboardFrames.h"

#include <QByteArray>
#include <QStringList>
#include <QVariant>

namespace plix {
namespace {

const QString& PlainText()
{
    static const QString kPlainText = QStringLiteral("text/plain");
    return kPlainText;
}

}  // namespace

ClipboardFrames::ClipboardFrames(std::shared_ptr<const CopiedFrames> frames) : m_frames(std::move(frames)) {}

std::shared_ptr<const CopiedFrames> ClipboardFrames::CopiedIn(const QMimeData* data)
{
    // The cast gives null for null data and for other types, so both yield no frames.
    const auto* ours = qobject_cast<const ClipboardFrames*>(data);
    return ours ? ours->m_frames : nullptr;
}

bool ClipboardFrames::hasFormat(const QString& mimeType) const
{
    return mimeType == PlainText();
}

QStringList ClipboardFrames::formats() const
{
    return {PlainText()};
}

// Must answer for the same format that hasFormat and formats announce.
QVariant ClipboardFrames::retrieveData(const QString& mimeType, QMetaType type) const
{
    (void)type;  // QMimeData makes the text a QString from the UTF-8 bytes where one is asked for
    if (mimeType != PlainText()) return {};
    ++m_textsMade;
    return QByteArray::fromStdString(m_frames->Text());
}

}  // namespace plix
