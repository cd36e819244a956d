#include "vcl/qt/QtListBoxLines.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextLine>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <string_view>

namespace {

// Lines are 8-bit text in the system's encoding; bytes that do not decode
// are shown as replacement characters.
QString Displayed(const std::string& line)
{
    return QString::fromLocal8Bit(line.data(), static_cast<qsizetype>(line.size()));
}

// How many of the line's last bytes are ASCII digits.
int TrailingDigits(const std::string& line)
{
    const auto first =
        std::find_if_not(line.rbegin(), line.rend(), [](char c) { return c >= '0' && c <= '9'; });
    return static_cast<int>(first - line.rbegin());
}

// One line laid out the way QStaticText lays out plain text.
struct Layout {
    explicit Layout(const QString& text, const QFont& font) : layout(text, font)
    {
        layout.beginLayout();
        line = layout.createLine();
        line.setLeadingIncluded(true);
        line.setLineWidth(INT_MAX / 256);  // no wrapping, as QStaticText's QFIXED_MAX
        line.setPosition(QPointF(0, 0));
        layout.endLayout();
    }
    // The glyphs of one run in one font, or false.
    bool OneRun(QGlyphRun& run) const
    {
        const QList<QGlyphRun> runs = layout.glyphRuns();
        if (runs.size() != 1 || line.textLength() != layout.text().size())
            return false;
        run = runs.front();
        return true;
    }
    QTextLayout layout;
    QTextLine line;
};

bool PrintableAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7f; });
}

}  // namespace

void QtListBoxLines::SetRow(Row& row, const std::string& line)
{
    const int digits = TrailingDigits(line);
    // A new number after the same head keeps the head's shaping.
    const bool sameHead =
        row.headShaped && digits > 0 && row.digits > 0 &&
        std::string_view(line).substr(0, line.size() - static_cast<size_t>(digits)) ==
            std::string_view(row.raw).substr(0, row.raw.size() - static_cast<size_t>(row.digits));
    row.raw = line;
    row.digits = digits;
    row.textSet = false;
    row.headShaped = sameHead;
    row.run.reset();
    row.whole.reset();
}

const QString& QtListBoxLines::TextOf(const Row& row)
{
    if (!row.textSet) {
        row.text = Displayed(row.raw);
        row.textSet = true;
    }
    return row.text;
}

void QtListBoxLines::Show(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten,
                          bool announceChanges)
{
    if (count > lines.size() || count > static_cast<size_t>(INT_MAX))
        throw std::length_error("a list box cannot show that many lines");
    const size_t shown = rows_.size();
    const size_t common = std::min(shown, count);

    // Rows are added or removed first: the view then lays the list out again
    // and repaints it once, and drops the repaints of changed rows meanwhile.
    if (count > shown) {
        // Everything that can fail happens before the view hears of new rows.
        std::vector<Row> added(count - shown);
        for (size_t i = shown; i < count; ++i)
            SetRow(added[i - shown], lines[i]);
        rows_.reserve(count);
        beginInsertRows(QModelIndex(), static_cast<int>(shown), static_cast<int>(count - 1));
        std::move(added.begin(), added.end(), std::back_inserter(rows_));
        endInsertRows();
    } else if (count < shown) {
        beginRemoveRows(QModelIndex(), static_cast<int>(count), static_cast<int>(shown - 1));
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(count), rows_.end());
        endRemoveRows();
    }

    // Each run of changed rows is announced on its own, so the view repaints
    // those rows and not the unchanged ones between them.
    for (const auto& [first, end] : rewritten) {
        const size_t last = std::min(end, common);
        if (first >= last)
            continue;
        for (size_t i = first; i < last; ++i)
            SetRow(rows_[i], lines[i]);
        if (announceChanges)
            emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(last - 1)),
                             {Qt::DisplayRole});
    }
}

int QtListBoxLines::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant QtListBoxLines::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= static_cast<int>(rows_.size()))
        return QVariant();
    return TextOf(rows_[static_cast<size_t>(index.row())]);
}

const QtListBoxLines::DigitGlyphs& QtListBoxLines::DigitsIn(const QFont& font) const
{
    if (digitGlyphsSet_ && digitGlyphs_.font == font)
        return digitGlyphs_;
    DigitGlyphs digits;
    digits.font = font;
    // Each digit's glyph and advance as the shaper gives them in a line.
    QGlyphRun run;
    if (Layout(QStringLiteral("01234567890"), font).OneRun(run) && run.glyphIndexes().size() == 11) {
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> at = run.positions();
        for (int d = 0; d < 10; ++d) {
            digits.glyph[d] = glyphs[d];
            digits.advance[d] = at[d + 1].x() - at[d].x();
        }
        digits.raw = run.rawFont();
        const QFontMetricsF metrics(font);
        for (int d = 0; d < 10; ++d)
            digits.bearing = std::min(digits.bearing, metrics.leftBearing(QChar('0' + d)));
        // Every pair of digits must sit at the first one's advance: a font
        // that kerns digits is drawn whole.
        QString pairs;
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 10; ++b)
                pairs.append(QChar('0' + a)).append(QChar('0' + b));
        QGlyphRun paired;
        if (Layout(pairs, font).OneRun(paired) && paired.rawFont() == digits.raw &&
            paired.glyphIndexes().size() == pairs.size()) {
            const QList<quint32> pg = paired.glyphIndexes();
            const QList<QPointF> pp = paired.positions();
            digits.usable = true;
            qreal x = pp[0].x();
            for (qsizetype i = 0; i < pairs.size() && digits.usable; ++i) {
                const int d = pairs[i].unicode() - '0';
                digits.usable = pg[i] == digits.glyph[d] && pp[i].x() == x;
                x += digits.advance[d];
            }
        }
    }
    digitGlyphs_ = std::move(digits);
    digitGlyphsSet_ = true;
    return digitGlyphs_;
}

bool QtListBoxLines::JoinsDigits(const DigitGlyphs& digits, QChar last) const
{
    if (last.unicode() >= digits.joins.size())
        return false;
    signed char& known = digitGlyphs_.joins[last.unicode()];
    if (known != 0)
        return known > 0;
    // The character alone ends where each digit after it starts.
    QGlyphRun alone;
    QGlyphRun before;
    QString text;
    for (int d = 0; d < 10; ++d)
        text.append(last).append(QChar('0' + d));
    const Layout single(QString(last), digits.font);
    bool joins = single.OneRun(alone) && Layout(text, digits.font).OneRun(before) &&
                 before.rawFont() == digits.raw && before.glyphIndexes().size() == text.size();
    if (joins) {
        const qreal advance = single.line.horizontalAdvance();
        const QList<quint32> glyphs = before.glyphIndexes();
        const QList<QPointF> at = before.positions();
        for (int d = 0; d < 10 && joins; ++d)
            joins = glyphs[2 * d + 1] == digits.glyph[d] && at[2 * d + 1].x() - at[2 * d].x() == advance;
    }
    known = joins ? 1 : -1;
    return joins;
}

void QtListBoxLines::ShapeHead(const Row& row, const QFont& font) const
{
    row.headShaped = true;
    row.headFont = font;
    row.run.reset();
    row.split = false;
    const QStringView head = QStringView(TextOf(row)).chopped(row.digits);
    const DigitGlyphs& digits = DigitsIn(font);
    if (!digits.usable || head.isEmpty() || !PrintableAscii(head) || !JoinsDigits(digits, head.back()))
        return;
    const Layout layout(head.toString(), font);
    QGlyphRun run;
    if (!layout.OneRun(run) || run.rawFont() != digits.raw || run.glyphIndexes().isEmpty())
        return;
    row.headGlyphs = run.glyphIndexes();
    row.headPositions = run.positions();
    row.headAdvance = layout.line.horizontalAdvance();
    row.split = true;
}

void QtListBoxLines::DrawLine(QPainter& painter, const QPointF& topLeft, int row) const
{
    const Row& r = rows_.at(static_cast<size_t>(row));
    const QFont& font = painter.font();
    if (r.digits > 0) {
        if (!r.headShaped || r.headFont != font)
            ShapeHead(r, font);
        if (r.split) {
            if (!r.run) {
                const DigitGlyphs& digits = DigitsIn(font);
                QList<quint32> glyphs = r.headGlyphs;
                QList<QPointF> at = r.headPositions;
                glyphs.reserve(glyphs.size() + r.digits);
                at.reserve(at.size() + r.digits);
                qreal x = r.headAdvance;
                const qreal y = r.headPositions.front().y();
                for (size_t i = r.raw.size() - static_cast<size_t>(r.digits); i < r.raw.size(); ++i) {
                    const int d = r.raw[i] - '0';
                    glyphs.append(digits.glyph[d]);
                    at.append(QPointF(x, y));
                    x += digits.advance[d];
                }
                r.run.emplace();
                r.run->setRawFont(digits.raw);
                r.run->setGlyphIndexes(glyphs);
                r.run->setPositions(at);
            }
            painter.drawGlyphRun(topLeft, *r.run);
            return;
        }
    }
    if (!r.whole) {
        r.whole.emplace(TextOf(r));
        // A line that looks like markup is still shown as typed.
        r.whole->setTextFormat(Qt::PlainText);
    }
    painter.drawStaticText(topLeft, *r.whole);
}

qreal QtListBoxLines::UnchangedWidth(int row, const QFont& font) const
{
    const Row& r = rows_.at(static_cast<size_t>(row));
    if (r.digits == 0 || !r.headShaped || !r.split || r.headFont != font)
        return 0;
    // Digits may reach left of their origin.
    return std::max<qreal>(0, r.headAdvance + std::min<qreal>(0, DigitsIn(font).bearing));
}
