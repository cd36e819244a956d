// What a list box shows, as a list model that changes only where it must.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QStaticText>
#include <QString>

#include "vcl/WidgetSet.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

class QPainter;

class QtListBoxLines : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    // Makes the shown lines equal to lines[0, count): rows are added or
    // removed at the end, then the rows in `rewritten` that were already
    // there take their new texts (one dataChanged per run, unless
    // `announceChanges` is false: the view is not on screen and paints
    // every row when shown).
    void Show(const std::vector<std::string>& lines, size_t count, const TLineRuns& rewritten,
              bool announceChanges = true);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Draws a valid row's text with its top left at `topLeft`, in the
    // painter's font and pen, as QPainter::drawStaticText draws the line.
    void DrawLine(QPainter& painter, const QPointF& topLeft, int row) const;

    // How far right of the text's origin a row last drawn in `font` is
    // still as drawn: after a change of its number only, up to where the
    // number's glyphs may start; otherwise 0.
    qreal UnchangedWidth(int row, const QFont& font) const;

private:
    // Most lines are "Label = 123": the text before the trailing digits is
    // shaped once, and a new number only places digit glyphs shaped once per
    // font. Other lines keep a QStaticText.
    struct Row {
        std::string raw;  // as added, to compare without converting
        int digits = 0;   // trailing ASCII digits drawn from the digit glyphs

        mutable QString text;  // as displayed, converted when first needed
        mutable bool textSet = false;

        mutable std::optional<QStaticText> whole;  // lines not drawn in two parts
        mutable QFont headFont;                    // the font the head was shaped in
        mutable bool headShaped = false;
        mutable bool split = false;  // the head could be shaped apart
        mutable QList<quint32> headGlyphs;
        mutable QList<QPointF> headPositions;
        mutable qreal headAdvance = 0;
        mutable std::optional<QGlyphRun> run;  // head and digits, built once per change
    };

    // The digits' glyphs in one font, and which characters before them
    // leave the digits where their own advances put them (no kerning).
    struct DigitGlyphs {
        QFont font;
        QRawFont raw;
        std::array<quint32, 10> glyph{};
        std::array<qreal, 10> advance{};
        qreal bearing = 0;  // the least left bearing of a digit
        bool usable = false;
        std::array<signed char, 128> joins{};  // 0 unknown, 1 yes, -1 no
    };

    static void SetRow(Row& row, const std::string& line);
    static const QString& TextOf(const Row& row);
    const DigitGlyphs& DigitsIn(const QFont& font) const;
    bool JoinsDigits(const DigitGlyphs& digits, QChar last) const;
    void ShapeHead(const Row& row, const QFont& font) const;

    std::vector<Row> rows_;
    mutable DigitGlyphs digitGlyphs_;
    mutable bool digitGlyphsSet_ = false;
};
