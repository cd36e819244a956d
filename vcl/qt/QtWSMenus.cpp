// The handle of a popup menu on Qt: a QMenu made for each opening.
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <memory>

#include "vcl/Menus.h"
#include "vcl/qt/QtWSControls.h"

namespace {

class TQtWSPopupMenu : public TWSPopupMenu {
public:
    int Popup(const std::vector<TMenuEntry>& entries, TWSControl& control, TPoint where) override
    {
        // On the heap with a guard: closing the control's window while the
        // menu is open deletes the menu with it.
        QPointer<QMenu> menu = new QMenu(QtWidgetOfHandle(&control));
        std::vector<QAction*> actions;
        for (const TMenuEntry& entry : entries) {
            if (entry.caption == "-") {
                actions.push_back(menu->addSeparator());
                continue;
            }
            QAction* action = menu->addAction(ToQt(entry.caption));
            // Shown in the menu's short-cut column and told to screen
            // readers apart from the caption, which they read as it is.
            if (!entry.shortCut.empty()) {
                action->setShortcut(QKeySequence(ToQt(entry.shortCut), QKeySequence::PortableText));
                action->setShortcutVisibleInContextMenu(true);
            }
            action->setEnabled(entry.enabled);
            actions.push_back(action);
        }
        QAction* chosen = menu->exec(QPoint(where.X, where.Y));
        const auto found = std::find(actions.begin(), actions.end(), chosen);
        const int index = chosen && found != actions.end() ? static_cast<int>(found - actions.begin()) : -1;
        delete menu.data();
        return index;
    }
};

}  // namespace

std::unique_ptr<TWSPopupMenu> CreateWSPopupMenu(TPopupMenu&)
{
    return std::make_unique<TQtWSPopupMenu>();
}
