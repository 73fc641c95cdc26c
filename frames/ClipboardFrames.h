#pragma once

#include "frames/CopiedFrames.h"

#include <QMimeData>
#include <memory>

namespace plix {

// What a Copy of the Frames window puts on the clipboard: the copied
// frames, whose text (UTF-8, the lines `show` prints) is made each time a
// program asks for it and not kept, so that a long Copy holds no second
// copy of the clip.
class ClipboardFrames : public QMimeData {
    Q_OBJECT

public:
    explicit ClipboardFrames(std::shared_ptr<const CopiedFrames> frames);

    // The frames a Copy of this program put in `data`; null for anything else.
    static std::shared_ptr<const CopiedFrames> CopiedIn(const QMimeData* data);

    // How many times the text was asked for and made.
    int TextsMade() const { return m_textsMade; }

    bool hasFormat(const QString& mimeType) const override;
    QStringList formats() const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const CopiedFrames> m_frames;
    mutable int m_textsMade = 0;
};

}  // namespace plix
