/*
 * Rewrites the text in place and accepts the result, moving the cursor so that it stays between
 * the same kept characters.
 */
#include "app/ControlCharacterFilter.h"

namespace plix {
namespace {

bool IsDropped(QChar c)
{
    // The Unicode line and paragraph separators are line breaks too.
    return c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
           c == QChar::ParagraphSeparator;
}

}  // namespace

QValidator::State ControlCharacterFilter::validate(QString& input, int& position) const
{
    QString kept;
    kept.reserve(input.size());
    // Drops before the cursor pull it back: with "ab", a tab and "c", position 3 becomes 2.
    int keptPosition = position;
    for (qsizetype i = 0; i < input.size(); ++i) {
        if (!IsDropped(input[i]))
            kept.append(input[i]);
        else if (i < position)
            --keptPosition;
    }
    input = kept;
    position = keptPosition;
    return Acceptable;
}

}  // namespace plix
