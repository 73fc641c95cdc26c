#pragma once

#include "frames/NumberBox.h"
#include "session/FrameSelection.h"

#include <cstdint>

namespace plix {

// The box Clone Frames Number of Times opens in the Frames window: how many
// copies of the highlighted frames to insert after them.
class frmCloneTimes : public NumberBox {
    Q_OBJECT

public:
    explicit frmCloneTimes(QWidget* parent);

    QLineEdit& TimesField() { return Field(); }
    // Copies of `frames`, from 1 to `most`.
    void Ask(const FrameSpan& frames, std::int32_t most);
};

}  // namespace plix
