// What a list box shows, as a list model that changes only where it must.
#pragma once

#include <QAbstractListModel>
#include <QStaticText>
#include <QString>

#include <string>
#include <vector>

class QtListBoxLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Makes the shown lines equal to lines[0, count): rows are added or
    // removed at the end, then changed texts are set in place (one
    // dataChanged per run of changed rows), and nothing is signalled when
    // nothing differs.
    void Show(const std::vector<std::string>& lines, size_t count);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The row's text with its layout kept between paints; valid rows only.
    const QStaticText& StaticText(int row) const;

private:
    std::vector<std::string> raw_;   // as added, to compare without converting
    std::vector<QStaticText> text_;  // as displayed, laid out once per change
};
