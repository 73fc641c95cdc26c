#pragma once

#include "frames/NumberBox.h"

namespace plix {

// The box Insert Number of Frames opens in the Frames window: how many
// blank frames to insert.
class frmInsertFrames : public NumberBox {
    Q_OBJECT

public:
    explicit frmInsertFrames(QWidget* parent);

    QLineEdit& CountField() { return Field(); }
    void Ask();
};

}  // namespace plix
