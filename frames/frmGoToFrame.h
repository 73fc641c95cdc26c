#pragma once

#include "frames/NumberBox.h"

#include <cstdint>

namespace plix {

// The box Ctrl+G opens in the Frames window: the number of the frame to go to.
class frmGoToFrame : public NumberBox {
    Q_OBJECT

public:
    explicit frmGoToFrame(QWidget* parent);

    QLineEdit& FrameField() { return Field(); }
    // Opens the box, naming the frames there are to go to, the field
    // holding `current` (the focused frame).
    void Ask(std::int32_t frameCount, std::int32_t current);
};

}  // namespace plix
