#include "vcl/qt/QtTabRowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>

#include <vector>

#include "vcl/qt/QtWidgets.h"

namespace {

// One tab as a screen reader sees it: a page tab named after its text,
// selected while its page is shown, pressed to show its page. It stands
// for the row's tab at its index, whichever that is now.
class QtTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QtTabAccessible(QTabBar& row, int index) : row_(&row), index_(index) {}

    bool isValid() const override { return row_ && index_ < row_->count(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(row_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return {};
        const QString name = row_->accessibleTabName(index_);
        return name.isEmpty() ? row_->tabText(index_) : name;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = row_->tabRect(index_);
        return {row_->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (QAccessibleInterface* rowInterface = parent())
            state = rowInterface->state();
        const bool current = index_ == row_->currentIndex();
        state.selectable = true;
        state.selected = current;
        state.focused = current && row_->hasFocus();
        state.invisible = state.invisible || !row_->isTabVisible(index_);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override
    {
        if (isValid() && action == pressAction())
            row_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> row_;
    int index_;
};

// The row as a page tab list whose children are its tabs.
class QtTabRowAccessibleWidget : public QAccessibleWidget {
public:
    explicit QtTabRowAccessibleWidget(QTabBar* row) : QAccessibleWidget(row, QAccessible::PageTabList) {}
    ~QtTabRowAccessibleWidget() override
    {
        for (const QAccessible::Id id : tabs_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return Row() ? Row()->count() : 0; }

    QAccessibleInterface* child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // One interface per place, made when first asked for and kept, so a
        // screen reader gets the same object each time.
        while (static_cast<int>(tabs_.size()) <= index) {
            auto* tab = new QtTabAccessible(*Row(), static_cast<int>(tabs_.size()));
            tabs_.push_back(QAccessible::registerAccessibleInterface(tab));
        }
        return QAccessible::accessibleInterface(tabs_[static_cast<size_t>(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id =
            child ? QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) : 0;
        for (size_t i = 0; i < tabs_.size(); ++i) {
            if (tabs_[i] == id)
                return static_cast<int>(i) < childCount() ? static_cast<int>(i) : -1;
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!Row())
            return nullptr;
        const int tab = Row()->tabAt(Row()->mapFromGlobal(QPoint(x, y)));
        return tab >= 0 ? child(tab) : nullptr;
    }

    QAccessibleInterface* focusChild() const override
    {
        return Row() && Row()->hasFocus() ? child(Row()->currentIndex()) : nullptr;
    }

    QString text(QAccessible::Text kind) const override
    {
        // Named after the tab of the page shown.
        if (kind == QAccessible::Name && Row()) {
            if (QAccessibleInterface* current = child(Row()->currentIndex()))
                return current->text(kind);
        }
        return QAccessibleWidget::text(kind);
    }

private:
    QTabBar* Row() const { return static_cast<QTabBar*>(widget()); }

    mutable std::vector<QAccessible::Id> tabs_;
};

}  // namespace

QAccessibleInterface* QtTabRowAccessible(const QString&, QObject* object)
{
    auto* row = qobject_cast<QTabBar*>(object);
    const bool ofPageControl = row && dynamic_cast<QtPageControlWidget*>(row->parentWidget());
    return ofPageControl ? new QtTabRowAccessibleWidget(row) : nullptr;
}
