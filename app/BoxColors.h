#pragma once

class QLineEdit;

namespace plix {

// The two backgrounds of the file and frame boxes: the window background of
// an editable box, and the grey that marks a box no movie has filled.
enum class BoxBackground { WindowBackground, InactiveCaptionText };

// Gives `box` that background in every state, enabled or not.
void SetBoxBackground(QLineEdit& box, BoxBackground background);

}  // namespace plix
