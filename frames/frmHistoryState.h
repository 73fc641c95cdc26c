#pragma once

#include "frames/NumberBox.h"

#include <cstdint>

namespace plix {

// The box Compare with History State... opens: the number of the step of
// the history whose state the open movie is compared with.
class frmHistoryState : public NumberBox {
    Q_OBJECT

public:
    explicit frmHistoryState(QWidget* parent);

    QLineEdit& StepField() { return Field(); }
    // Opens the box, naming the steps there are, the field holding `current`
    // (the step the movie is at).
    void Ask(std::uint64_t lastStep, std::uint64_t current);
};

}  // namespace plix
