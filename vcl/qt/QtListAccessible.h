// What a screen reader is told of a list of lines: the list boxes' and the
// one a drop-down list opens.
#pragma once

class QAbstractItemView;
class QAccessibleInterface;
class QObject;
class QString;

// The accessibility factory of the lists, for QAccessible::installFactory:
// a list whose items are its lines. As Qt's own one it is a table of one
// column; unlike Qt's own one, a line reports the focus only while its list
// has the keyboard focus, so a list on a page not shown, a closed drop-down
// list or a window without the focus has no focused line.
QAccessibleInterface* QtListAccessible(const QString& className, QObject* object);

// Moves a screen reader's focus from the list, which has just taken the
// keyboard focus, to its current line, once the list's own focus event has
// gone out.
void QtListFocusCurrentLine(QAbstractItemView& view);
