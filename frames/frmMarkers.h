#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plix {

class MarkerSet;

// The Markers list (Ctrl+Shift+M): every marker's frame and whole note, in
// frame order. Go to (the default button, Enter or a double-click) confirms
// the one chosen; F2 edits its note in the list and Delete removes it, each
// asked of the owner, which makes the step and shows the list again.
class frmMarkers : public QDialog {
    Q_OBJECT

public:
    explicit frmMarkers(QWidget* parent);

    // Opens the box window-modally with `markers`, the first one at or
    // after `near` chosen.
    void Ask(const MarkerSet& markers, std::int32_t near);
    // Shows `markers` again in the open box, the first one at or after `near` chosen.
    void Show(const MarkerSet& markers, std::int32_t near);
    // The frame of the marker chosen; none when the list is empty.
    std::optional<std::int32_t> Chosen() const;

    QTreeWidget& List() { return *lstMarkers; }

signals:
    void Confirmed();
    // The note of the marker at `frame` was edited to `note`.
    void NoteEdited(std::int32_t frame, const std::string& note);
    // Delete was pressed on the marker at `frame`.
    void RemoveAsked(std::int32_t frame);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Confirm();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    QTreeWidget* lstMarkers = nullptr;
    QPushButton* cmdGoTo = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Rows are being filled, not edited.
    bool m_filling = false;
};

}  // namespace plix
