/*
 * Describes a drop-down list to screen readers as a combo box whose one child is the view of its
 * popup. The factory makes this interface for a QtComboBoxWidget and for no other type. Text and
 * state are read from the widget at each call, so no copy has to be kept in step with it.
 */
#include "vcl/qt/QtComboBoxAccessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>

#include "vcl/qt/QtWidgets.h"

namespace {

// A combo box whose one child is its list of lines, opened by its actions.
class QtComboBoxAccessibleWidget : public QAccessibleWidget {
public:
    explicit QtComboBoxAccessibleWidget(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(Combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == Combo()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return Combo()->currentText();
        // With no accessible name set, the chosen line serves as the name as well, so name and
        // value then read the same.
        if (kind == QAccessible::Name && Combo()->accessibleName().isEmpty())
            return Combo()->currentText();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = Combo()->view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        // Both actions open the popup; neither closes it.
        if (action == showMenuAction() || action == pressAction())
            Combo()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(widget()); }
};

}  // namespace

QAccessibleInterface* QtComboBoxAccessible(const QString&, QObject* object)
{
    // Null for another type lets Qt go on to its other factories.
    auto* combo = dynamic_cast<QtComboBoxWidget*>(object);
    return combo ? new QtComboBoxAccessibleWidget(combo) : nullptr;
}
