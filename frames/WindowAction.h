#pragma once

#include <QAction>
#include <QKeySequence>
#include <QString>
#include <vector>

namespace plix {

// Adds to `actions` one command of the Frames window's menus: its object
// name, caption and key, calling `handler` on `owner`. The key is answered
// in that window only, and never through Qt's standard bindings, which on
// X11 also take Ctrl+Insert and Shift+Insert.
template <typename Owner>
void AddWindowAction(Owner& owner, std::vector<QAction*>& actions, const char* name, const QString& caption,
                     const QKeySequence& key, void (Owner::*handler)())
{
    auto* action = new QAction(caption, &owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    QObject::connect(action, &QAction::triggered, &owner, handler);
    actions.push_back(action);
}

}  // namespace plix
