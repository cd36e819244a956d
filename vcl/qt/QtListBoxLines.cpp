#include "vcl/qt/QtListBoxLines.h"

#include <algorithm>
#include <climits>
#include <iterator>
#include <stdexcept>

namespace {

// Lines are 8-bit text in the system's encoding; bytes that do not decode
// are shown as replacement characters.
QString Displayed(const std::string& line)
{
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

QStaticText NewRow(const std::string& line)
{
    QStaticText text(Displayed(line));
    // A line that looks like markup is still shown as typed.
    text.setTextFormat(Qt::PlainText);
    return text;
}

}  // namespace

void QtListBoxLines::Show(const std::vector<std::string>& lines, size_t count)
{
    if (count > lines.size() || count > static_cast<size_t>(INT_MAX))
        throw std::length_error("a list box cannot show that many lines");
    const size_t shown = raw_.size();
    const size_t common = std::min(shown, count);

    // Rows are added or removed first: the view then lays the list out again
    // and repaints it once, and drops the repaints of changed rows meanwhile.
    if (count > shown) {
        // Everything that can fail happens before the view hears of new rows.
        std::vector<QStaticText> added;
        added.reserve(count - shown);
        for (size_t i = shown; i < count; ++i)
            added.push_back(NewRow(lines[i]));
        raw_.reserve(count);
        text_.reserve(count);
        std::vector<std::string> addedRaw(lines.begin() + static_cast<std::ptrdiff_t>(shown),
                                          lines.begin() + static_cast<std::ptrdiff_t>(count));
        beginInsertRows(QModelIndex(), static_cast<int>(shown), static_cast<int>(count - 1));
        std::move(addedRaw.begin(), addedRaw.end(), std::back_inserter(raw_));
        std::move(added.begin(), added.end(), std::back_inserter(text_));
        endInsertRows();
    } else if (count < shown) {
        beginRemoveRows(QModelIndex(), static_cast<int>(count), static_cast<int>(shown - 1));
        raw_.resize(count);
        text_.resize(count);
        endRemoveRows();
    }

    // Each run of changed rows is announced on its own, so the view repaints
    // those rows and not the unchanged ones between them.
    for (size_t i = 0; i < common;) {
        if (raw_[i] == lines[i]) {
            ++i;
            continue;
        }
        const size_t first = i;
        for (; i < common && raw_[i] != lines[i]; ++i) {
            const QString text = Displayed(lines[i]);
            raw_[i] = lines[i];
            text_[i].setText(text);  // keeps the row's format, lays it out anew
        }
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(i - 1)),
                         {Qt::DisplayRole});
    }
}

int QtListBoxLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(raw_.size());
}

QVariant QtListBoxLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(text_.size()))
        return QVariant();
    return text_[static_cast<size_t>(index.row())].text();
}

const QStaticText& QtListBoxLines::StaticText(int row) const
{
    return text_.at(static_cast<size_t>(row));
}
