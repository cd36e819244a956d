// What a screen reader is told of a page control's tab row.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QTabBar;

// The accessibility factory of page controls' tab rows, for
// QAccessible::installFactory: a page tab list whose children are its tabs
// alone, as many as the row holds now and each of them there. The scroll
// arrows are left out; every tab can be pressed itself.
QAccessibleInterface* QtTabRowAccessible(const QString& className, QObject* object);

// A screen reader that keeps the row's children hears of a tab that came
// (after it is in the row) and of one that goes (while it is still there,
// the one moment it can be named), so it keeps no tab that is gone.
void QtTabRowTabCame(QTabBar& row, int index);
void QtTabRowTabGoing(QTabBar& row, int index);
