#pragma once

#include "historystore/Bookmarks.h"

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace plix {

// A list of the bookmarks: every bookmark's name, the step it names and
// when it was made, in the order made. The Bookmarks list (Ctrl+Shift+B,
// `Use::Manage`): Go To (the default button, Enter or a double-click)
// confirms the one chosen; F2 or Rename edits its name in the list and
// Delete or Remove removes it, each asked of the owner, which shows the list
// again. Compare with Bookmark's (`Use::Choose`): OK confirms the one
// chosen, nothing else.
class frmBookmarks : public QDialog {
    Q_OBJECT

public:
    enum Column { kNameColumn, kStepColumn, kMadeColumn };
    enum class Use { Manage, Choose };

    explicit frmBookmarks(QWidget* parent, Use use = Use::Manage);

    // Opens the box window-modally with `bookmarks`, the first chosen.
    void Ask(const std::vector<Bookmark>& bookmarks);
    // Shows `bookmarks` again in the open box, the one named `chosen` chosen if there is one.
    void Show(const std::vector<Bookmark>& bookmarks, const std::string& chosen);
    // The name of the bookmark chosen; none when the list is empty.
    std::optional<std::string> Chosen() const;

    QTreeWidget& List() { return *lstBookmarks; }
    // Only the Bookmarks list has them.
    QPushButton& RenameButton() { return *cmdRename; }
    QPushButton& RemoveButton() { return *cmdRemove; }

signals:
    void Confirmed();
    void RenameAsked(const std::string& name, const std::string& newName);
    void RemoveAsked(const std::string& name);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Confirm();
    void Rename();
    void Remove();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    QTreeWidget* lstBookmarks = nullptr;
    // Go To, or Compare with Bookmark's OK.
    QPushButton* cmdGoTo = nullptr;
    QPushButton* cmdRename = nullptr;
    QPushButton* cmdRemove = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Rows are being filled, not edited.
    bool m_filling = false;
};

}  // namespace plix
