// The handle of a popup menu on Qt: a QMenu made for each opening.
#include <QAction>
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
            // QMenu shows what follows a tab in its short-cut column.
            QString text = ToQt(entry.caption);
            if (!entry.shortCut.empty())
                text += QLatin1Char('\t') + ToQt(entry.shortCut);
            QAction* action = menu->addAction(text);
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
