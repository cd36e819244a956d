#include "vcl/qt/QtTabRowAccessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>
#include <vector>

#include "vcl/qt/QtWidgets.h"

namespace {

// The tab widget whose pages the row's tabs stand for.
QTabWidget* PagesOf(const QTabBar* row)
{
    return row ? qobject_cast<QTabWidget*>(row->parentWidget()) : nullptr;
}

// One tab as a screen reader sees it: a page tab named after its text,
// selected while its page is shown, pressed to show its page. It stands
// for the tab of one page wherever that tab is in the row, so a reader
// keeps the same object for a tab while others come and go; it is gone
// once its page has no tab.
class QtTabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QtTabAccessible(QTabBar& row, QWidget& page) : row_(&row), page_(&page) {}

    // Where the tab is in the row now, or -1.
    int Index() const
    {
        const QTabWidget* pages = PagesOf(row_);
        const int index = pages && page_ ? pages->indexOf(page_) : -1;
        return index < row_->count() ? index : -1;
    }
    QWidget* Page() const { return page_; }

    bool isValid() const override { return Index() >= 0; }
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
        const int index = Index();
        if (index < 0 || kind != QAccessible::Name)
            return {};
        const QString name = row_->accessibleTabName(index);
        return name.isEmpty() ? row_->tabText(index) : name;
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        const int index = Index();
        if (index < 0)
            return {};
        const QRect tab = row_->tabRect(index);
        return {row_->mapToGlobal(tab.topLeft()), tab.size()};
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        const int index = Index();
        if (index < 0) {
            state.invalid = true;
            return state;
        }
        if (QAccessibleInterface* rowInterface = parent())
            state = rowInterface->state();
        const bool current = index == row_->currentIndex();
        state.selectable = true;
        state.selected = current;
        state.focused = current && row_->hasFocus();
        state.invisible = state.invisible || !row_->isTabVisible(index);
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
        if (const int index = Index(); index >= 0 && action == pressAction())
            row_->setCurrentIndex(index);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QTabBar> row_;
    QPointer<QWidget> page_;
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
        const QTabWidget* pages = PagesOf(Row());
        QWidget* page = pages && index >= 0 && index < childCount() ? pages->widget(index) : nullptr;
        if (!page)
            return nullptr;
        if (QAccessibleInterface* known = TabOf(page))
            return known;
        // One interface per tab, made when first asked for and kept while
        // the tab is there, so a screen reader gets the same object each
        // time. Those of tabs gone unannounced go now.
        DropGone();
        const QAccessible::Id id =
            QAccessible::registerAccessibleInterface(new QtTabAccessible(*Row(), *page));
        tabs_.push_back(id);
        return QAccessible::accessibleInterface(id);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        const QAccessible::Id id =
            child ? QAccessible::uniqueId(const_cast<QAccessibleInterface*>(child)) : 0;
        if (std::find(tabs_.begin(), tabs_.end(), id) == tabs_.end())
            return -1;
        return static_cast<const QtTabAccessible*>(child)->Index();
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

    void Came(int index) const
    {
        if (QAccessibleInterface* tab = child(index)) {
            QAccessibleEvent came(tab, QAccessible::ObjectCreated);
            QAccessible::updateAccessibility(&came);
        }
    }

    void Going(int index) const
    {
        const QTabWidget* pages = PagesOf(Row());
        QAccessibleInterface* tab = pages ? TabOf(pages->widget(index)) : nullptr;
        if (!tab)
            return;  // never asked for: no reader knows of it
        QAccessibleEvent going(tab, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&going);
        const QAccessible::Id id = QAccessible::uniqueId(tab);
        tabs_.erase(std::find(tabs_.begin(), tabs_.end(), id));
        QAccessible::deleteAccessibleInterface(id);
    }

private:
    QTabBar* Row() const { return static_cast<QTabBar*>(widget()); }

    QtTabAccessible* TabOf(const QWidget* page) const
    {
        for (const QAccessible::Id id : tabs_) {
            auto* tab = static_cast<QtTabAccessible*>(QAccessible::accessibleInterface(id));
            if (page && tab && tab->Page() == page)
                return tab;
        }
        return nullptr;
    }

    void DropGone() const
    {
        const auto gone = std::remove_if(tabs_.begin(), tabs_.end(), [](QAccessible::Id id) {
            QAccessibleInterface* tab = QAccessible::accessibleInterface(id);
            if (tab && tab->isValid())
                return false;
            QAccessible::deleteAccessibleInterface(id);
            return true;
        });
        tabs_.erase(gone, tabs_.end());
    }

    mutable std::vector<QAccessible::Id> tabs_;
};

// The row's interface, where a screen reader is there to hear of it.
const QtTabRowAccessibleWidget* RowInterface(QTabBar& row)
{
    if (!QAccessible::isActive())
        return nullptr;
    return dynamic_cast<const QtTabRowAccessibleWidget*>(QAccessible::queryAccessibleInterface(&row));
}

}  // namespace

QAccessibleInterface* QtTabRowAccessible(const QString&, QObject* object)
{
    auto* row = qobject_cast<QTabBar*>(object);
    const bool ofPageControl = row && dynamic_cast<QtPageControlWidget*>(row->parentWidget());
    return ofPageControl ? new QtTabRowAccessibleWidget(row) : nullptr;
}

void QtTabRowTabCame(QTabBar& row, int index)
{
    if (const QtTabRowAccessibleWidget* tabs = RowInterface(row))
        tabs->Came(index);
}

void QtTabRowTabGoing(QTabBar& row, int index)
{
    if (const QtTabRowAccessibleWidget* tabs = RowInterface(row))
        tabs->Going(index);
}
