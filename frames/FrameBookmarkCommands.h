#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace plix {

class MovieSession;
class frmBookmarkName;
class frmBookmarks;

// The Frames window's bookmarks, in its Markers menu: Bookmark This State...
// (Ctrl+B, the name box for the state the movie is at) and Bookmarks...
// (Ctrl+Shift+B, the list, which goes to the one chosen by `goToStep`, the
// walk under one progress, and renames and removes them). The session keeps
// them with the history and says what stops each.
class FrameBookmarkCommands : public QObject {
    Q_OBJECT

public:
    FrameBookmarkCommands(MovieSession& session, std::function<void(std::uint64_t)> goToStep,
                          QWidget& window);

    // In the order the menu shows them.
    const std::vector<QAction*>& Actions() const { return m_actions; }
    frmBookmarkName& NameBox() { return *m_nameBox; }
    frmBookmarks& ListBox() { return *m_listBox; }

private:
    void OnBookmarkClick();
    void OnListClick();
    void OnNameConfirmed();
    void OnListConfirmed();
    void OnRenameAsked(const std::string& name, const std::string& newName);
    void OnRemoveAsked(const std::string& name);

    MovieSession& m_session;
    std::function<void(std::uint64_t)> m_goToStep;
    QWidget& m_window;
    std::vector<QAction*> m_actions;
    frmBookmarkName* m_nameBox = nullptr;
    frmBookmarks* m_listBox = nullptr;
};

}  // namespace plix
