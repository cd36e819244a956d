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

// In the menu's short-cut column, and to screen readers as the entry's
// accelerator, apart from its name. The control it was opened on takes
// the key itself (TListBox::PopupShortCut); in the open menu it chooses
// the entry.
void ShowShortCut(QAction& action, const std::string& shortCut)
{
    if (shortCut.empty())
        return;
    const QKeySequence keys = QKeySequence::fromString(ToQt(shortCut), QKeySequence::PortableText);
    if (keys.isEmpty()) {
        // QMenu shows what follows a tab in its short-cut column.
        action.setText(action.text() + QLatin1Char('\t') + ToQt(shortCut));
        return;
    }
    action.setShortcut(keys);
    action.setShortcutContext(Qt::WidgetShortcut);
    // Some desktops leave short cuts out of context menus unless asked.
    action.setShortcutVisibleInContextMenu(true);
}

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
            action->setEnabled(entry.enabled);
            ShowShortCut(*action, entry.shortCut);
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
