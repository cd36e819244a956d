/*
 * Serves a list of text lines to a Qt view and updates it by difference, so that the view hears
 * only of rows that changed, came or went. raw_ holds the bytes to compare with and text_ the
 * converted strings that data returns; both must keep the same length and order. Show first
 * updates the rows common to old and new, then adds or removes rows at the end.
 */
#include "vcl/ListBoxLines.h"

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

}  // namespace

void TListBoxLines::Show(const std::vector<std::string>& lines, size_t count)
{
    // Qt numbers rows with int, hence the second limit.
    if (count > lines.size() || count > static_cast<size_t>(INT_MAX))
        throw std::length_error("a list box cannot show that many lines");
    const size_t shown = raw_.size();
    const size_t common = std::min(shown, count);

    // Equal to common means that no line changed.
    size_t firstChanged = common;
    size_t lastChanged = 0;
    for (size_t i = 0; i < common; ++i) {
        if (raw_[i] == lines[i])
            continue;
        // Converted before raw_[i] is replaced, so that a failure here leaves the row's bytes and
        // text matching.
        QString text = Displayed(lines[i]);
        raw_[i] = lines[i];
        text_[i] = std::move(text);
        firstChanged = std::min(firstChanged, i);
        lastChanged = i;
    }
    if (firstChanged < common)
        emit dataChanged(index(static_cast<int>(firstChanged)), index(static_cast<int>(lastChanged)),
                         {Qt::DisplayRole});

    if (count > shown) {
        // Everything that can fail happens before the view hears of new rows.
        std::vector<QString> added;
        added.reserve(count - shown);
        for (size_t i = shown; i < count; ++i)
            added.push_back(Displayed(lines[i]));
        raw_.reserve(count);
        text_.reserve(count);
        std::vector<std::string> addedRaw(lines.begin() + static_cast<std::ptrdiff_t>(shown),
                                          lines.begin() + static_cast<std::ptrdiff_t>(count));
        // Qt wants the row numbers before the data changes, the last one included: going from 3
        // lines to 5 inserts rows 3 to 4. The space reserved above lets the moves run without
        // allocating.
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
}

int TListBoxLines::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invalid root index has rows.
    return parent.isValid() ? 0 : static_cast<int>(raw_.size());
}

QVariant TListBoxLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(text_.size()))
        return QVariant();
    return text_[static_cast<size_t>(index.row())];
}
