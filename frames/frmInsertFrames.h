#pragma once

#include "frames/NumberBox.h"

#include <cstdint>

namespace plix {

// The box Insert Number of Frames opens in the Frames window: how many
// blank frames to insert.
class frmInsertFrames : public NumberBox {
    Q_OBJECT

public:
    explicit frmInsertFrames(QWidget* parent);

    QLineEdit& CountField() { return Field(); }
    // Asks how many to insert before frame `before` of a movie of `frameCount` frames.
    void Ask(std::int32_t before, std::int32_t frameCount);
};

}  // namespace plix
