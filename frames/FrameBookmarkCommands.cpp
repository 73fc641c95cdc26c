/*
 * Connects the bookmark menu commands and their two boxes to the session, which holds the
 * bookmarks. A click opens a box filled from the session, and the box's signal comes back here to
 * add, rename, remove or go to a bookmark. Since the movie may have closed while a box was up,
 * each handler tests again that one is open before it acts. Going to a bookmark turns its name
 * into a history step and passes that to the callback given at construction.
 */
#include "frames/FrameBookmarkCommands.h"

#include "common/QtChangeProgress.h"
#include "frames/WindowAction.h"
#include "frames/frmBookmarkName.h"
#include "frames/frmBookmarks.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QWidget>

namespace plix {

FrameBookmarkCommands::FrameBookmarkCommands(MovieSession& session,
                                             std::function<void(std::uint64_t)> goToStep, QWidget& window)
    : QObject(&window), m_session(session), m_goToStep(std::move(goToStep)), m_window(window)
{
    AddWindowAction(*this, m_actions, "mnuBookmarkState", QStringLiteral("&Bookmark This State..."),
                    QKeySequence(Qt::CTRL | Qt::Key_B), &FrameBookmarkCommands::OnBookmarkClick);
    AddWindowAction(*this, m_actions, "mnuBookmarks", QStringLiteral("B&ookmarks..."),
                    QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B), &FrameBookmarkCommands::OnListClick);
    m_nameBox = new frmBookmarkName(&window);
    m_listBox = new frmBookmarks(&window);
    connect(m_nameBox, &frmBookmarkName::Confirmed, this, &FrameBookmarkCommands::OnNameConfirmed);
    connect(m_listBox, &frmBookmarks::Confirmed, this, &FrameBookmarkCommands::OnListConfirmed);
    connect(m_listBox, &frmBookmarks::RenameAsked, this, &FrameBookmarkCommands::OnRenameAsked);
    connect(m_listBox, &frmBookmarks::RemoveAsked, this, &FrameBookmarkCommands::OnRemoveAsked);
}

void FrameBookmarkCommands::OnBookmarkClick()
{
    if (m_session.IsOpen()) m_nameBox->Ask(m_session.CurrentStep());
}

void FrameBookmarkCommands::OnNameConfirmed()
{
    if (!m_session.IsOpen()) return;
    // The box has just closed: a message about the name goes over this window.
    const QtChangeProgress::Over over(m_window);
    (void)m_session.AddBookmark(m_nameBox->Name());
}

void FrameBookmarkCommands::OnListClick()
{
    if (m_session.IsOpen()) m_listBox->Ask(m_session.Bookmarks());
}

void FrameBookmarkCommands::OnListConfirmed()
{
    // The list may be confirmed with no bookmark chosen, which gives no name and ends here.
    const std::optional<std::string> name = m_listBox->Chosen();
    if (!m_session.IsOpen() || !name) return;
    // The name is looked up now, not when the list was filled; without a step for it, the movie
    // stays where it is.
    const std::optional<std::uint64_t> step = m_session.BookmarkedStep(*name);
    if (!step) return;
    // The walk's progress comes up over this window, the list being closed.
    const QtChangeProgress::Over over(m_window);
    m_goToStep(*step);
}

void FrameBookmarkCommands::OnRenameAsked(const std::string& name, const std::string& newName)
{
    if (!m_session.IsOpen()) return;
    // An unchanged name counts as renamed without asking the session, so "boss" to "boss" cannot
    // be refused as a name already in use.
    const bool renamed = name == newName || m_session.RenameBookmark(name, newName);
    // Whether or not it was renamed, the list shows the bookmarks as they are.
    m_listBox->Show(m_session.Bookmarks(), renamed ? newName : name);
}

void FrameBookmarkCommands::OnRemoveAsked(const std::string& name)
{
    if (!m_session.IsOpen()) return;
    (void)m_session.RemoveBookmark(name);
    // Listed afresh whether or not the removal went through, with no name passed on, as the one
    // asked about may be gone.
    m_listBox->Show(m_session.Bookmarks(), {});
}

}  // namespace plix
