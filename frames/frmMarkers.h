#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

class QListWidget;
class QPushButton;

namespace plix {

class MarkerSet;

// The Markers list (Ctrl+Shift+M): every marker with its frame and note, in
// frame order. Go to (the default button, Enter or a double-click) confirms
// the one chosen.
class frmMarkers : public QDialog {
    Q_OBJECT

public:
    explicit frmMarkers(QWidget* parent);

    // Opens the box window-modally with `markers`, the first one at or
    // after `near` chosen.
    void Ask(const MarkerSet& markers, std::int32_t near);
    // The frame of the marker chosen; none when the list is empty.
    std::optional<std::int32_t> Chosen() const;

    QListWidget& List() { return *lstMarkers; }

signals:
    void Confirmed();

private:
    void Confirm();

    QListWidget* lstMarkers = nullptr;
    QPushButton* cmdGoTo = nullptr;
    QPushButton* cmdCancel = nullptr;
};

}  // namespace plix
