// What a screen reader is told of a page control's tab row.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The accessibility factory of page controls' tab rows, for
// QAccessible::installFactory: a page tab list whose children are its tabs
// alone, as many as the row holds now and each of them there. The scroll
// arrows are left out; every tab can be pressed itself.
QAccessibleInterface* QtTabRowAccessible(const QString& className, QObject* object);
