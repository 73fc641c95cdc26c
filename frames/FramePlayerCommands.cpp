/*
 * Keeps one checkable action for each input byte in step with the shared selection. A trigger
 * flips the byte in the selection, and the actions are then repainted from it, so they hold no
 * state of their own. Opening, closing or reformatting a movie and changes made elsewhere arrive
 * through the two subscriptions and end in the same repaint.
 */
#include "frames/FramePlayerCommands.h"

#include "pattern/PlayerWords.h"
#include "session/MovieSession.h"

#include <QAction>
#include <QKeySequence>
#include <QWidget>

namespace plix {

FramePlayerCommands::FramePlayerCommands(MovieSession& session, FrameSelection& selection, QWidget& window)
    : QObject(&window), m_session(session), m_selection(selection)
{
    // One key for each byte, indexed by it: a larger kInputByteCount needs more entries here.
    constexpr Qt::Key kDigits[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3};
    for (int byte = 0; byte < kInputByteCount; ++byte) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("mnuByte%1").arg(byte + 1));
        action->setCheckable(true);
        action->setShortcut(QKeySequence(Qt::ALT | kDigits[byte]));
        action->setShortcutContext(Qt::WindowShortcut);
        // Listens to triggered, not toggled: setChecked in ShowSelection emits only the latter, so
        // a repaint can't start another Toggle.
        connect(action, &QAction::triggered, this, [this, byte] { Toggle(byte); });
        m_actions.push_back(action);
    }
    // Subscribing comes after the actions are made, since each callback indexes m_actions.
    m_session.Subscribe(*this);
    m_selection.Subscribe(*this);
    ShowSelection();
}

FramePlayerCommands::~FramePlayerCommands()
{
    // The session and the selection must both outlive this object, which unsubscribes from them
    // here.
    m_selection.Unsubscribe(*this);
    m_session.Unsubscribe(*this);
}

void FramePlayerCommands::Toggle(int byte)
{
    if (!m_session.IsOpen() || byte < 0 || byte >= kInputByteCount) return;
    ByteSelection bytes = m_selection.Bytes();
    // Flips one byte in a local copy and hands the whole set back, so the other bytes keep their
    // ticks.
    bytes[static_cast<std::size_t>(byte)] = !bytes[static_cast<std::size_t>(byte)];
    m_selection.SetBytes(bytes);
    // A refused change of the boxes leaves the item as the selection is.
    ShowSelection();
}

void FramePlayerCommands::ShowSelection()
{
    const bool open = m_session.IsOpen();
    // With no movie open the items take their three-player names, greyed out.
    const bool threePlayer = open ? m_session.Is3Player() : true;
    for (int byte = 0; byte < kInputByteCount; ++byte) {
        QAction& action = *m_actions[static_cast<std::size_t>(byte)];
        const QString number = QString::number(byte + 1);
        // The byte's number is the item's access key, as it is its key.
        action.setText(QString::fromStdString(ByteText(byte + 1, threePlayer))
                           .replace(QStringLiteral("Byte ") + number, QStringLiteral("Byte &") + number));
        action.setChecked(m_selection.Bytes()[static_cast<std::size_t>(byte)]);
        action.setEnabled(open);
    }
}

void FramePlayerCommands::MovieOpened()
{
    ShowSelection();
}

void FramePlayerCommands::MovieClosed()
{
    ShowSelection();
}

void FramePlayerCommands::MovieChanged(const ChangeNotice& notice)
{
    // A format change renames byte 3.
    if (notice.metrics.flagChanged) ShowSelection();
}

void FramePlayerCommands::SelectionChanged()
{
    ShowSelection();
}

}  // namespace plix
