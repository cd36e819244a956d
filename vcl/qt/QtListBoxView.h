// The list box's view: a QListView over the list's lines.
#pragma once

#include <QListView>

#include "vcl/WidgetSet.h"

#include <string>
#include <vector>

class QtListBoxLines;
class QtListBoxItemDelegate;

// A list of text lines in rows of one height. A changed line repaints its
// row only, with its text laid out once per change; a list not on screen
// keeps its lines and asks for no repaint.
class QtListBoxView : public QListView {
public:
    explicit QtListBoxView(QWidget* parent);

    void SetItemHeight(int height);
    void ShowLines(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten);

protected:
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // Tells assistive tools that the focused row's text changed, if it did.
    void AnnounceFocusedRow(int row, const QString& before);

    QtListBoxLines* lines_;
    QtListBoxItemDelegate* delegate_;
};
