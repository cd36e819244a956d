// What a screen reader is told of a drop-down list.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// The accessibility factory of drop-down lists, for
// QAccessible::installFactory: a combo box named by its accessible name,
// whose value is the line chosen. Qt's own one on Unix names it by that
// line and leaves its accessible name out.
QAccessibleInterface* QtComboBoxAccessible(const QString& className, QObject* object);
