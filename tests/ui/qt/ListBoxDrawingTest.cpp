// How a list box draws its lines: each whole inside its row, at the same
// place in every state, in the right colours, and a changed line repainting
// its row and nothing else.
#include <gtest/gtest.h>

#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScreen>
#include <QStaticText>
#include <QStyle>
#include <QStringListModel>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "WindowTestSupport.h"

namespace {

constexpr int kWidth = 220;
constexpr int kRowHeight = 13;  // the layer's default, less than the font's line

// The pixels of a list's viewport as drawn from scratch.
QImage Rendered(QListView& list)
{
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The pixels of a list's viewport as they are in its window's backing store,
// that is after every partial repaint so far.
QImage OnScreen(QListView& list)
{
    QWidget* viewport = list.viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QPixmap grabbed = viewport->window()->windowHandle()->screen()->grabWindow(
        viewport->window()->winId(), at.x(), at.y(), viewport->width(), viewport->height());
    return grabbed.toImage().convertToFormat(QImage::Format_RGB32);
}

// The bounding box, in the viewport, of the pixels of `row` that differ from
// the row's background on the same pixel row, taken near its right end where
// no line reaches. Two pixels at each side are left out: a focus frame.
QRect Ink(const QImage& image, const QListView& list, int row)
{
    const QRect rect = list.visualRect(list.model()->index(row, 0)) & image.rect();
    QRect ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const QRgb background = image.pixel(rect.right() - 4, y);
        for (int x = rect.left() + 2; x < rect.right() - 4; ++x)
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
    }
    return ink;
}

// Colours as close as a translucent focus frame over them leaves them.
bool Near(const QColor& a, const QColor& b)
{
    constexpr int kTolerance = 48;
    return std::abs(a.red() - b.red()) <= kTolerance && std::abs(a.green() - b.green()) <= kTolerance &&
           std::abs(a.blue() - b.blue()) <= kTolerance;
}

// Rows whose pixels differ between two images of the same list.
std::vector<int> ChangedRows(const QImage& before, const QImage& after, const QListView& list)
{
    std::vector<int> rows;
    for (int y = 0; y < before.height(); ++y) {
        bool differs = false;
        for (int x = 0; x < before.width() && !differs; ++x)
            differs = before.pixel(x, y) != after.pixel(x, y);
        if (!differs)
            continue;
        const int row = list.indexAt(QPoint(1, y)).row();
        if (rows.empty() || rows.back() != row)
            rows.push_back(row);
    }
    return rows;
}

// A list box filling a shown form of its own; the tests look at its view.
class ShownList {
public:
    explicit ShownList(const Lines& lines, int rowHeight = kRowHeight) : host_(kWidth, 12 * rowHeight)
    {
        host_.list->ItemHeight = rowHeight;
        Refill(*host_.list, lines);
        ShowAndSettle(host_.form);
    }
    QListView* operator->() const { return &ViewOf(*host_.list); }
    QListView& operator*() const { return ViewOf(*host_.list); }
    TListBox& list() const { return *host_.list; }

    // Another window takes the activation, as when the user clicks elsewhere.
    void ActivateAnotherWindow()
    {
        elsewhere_.show();
        elsewhere_.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere_));
    }

private:
    ListHost host_;
    QWidget elsewhere_;
};

// With ascenders, descenders and a glyph left of its origin ("j").
Lines SampleLines()
{
    return {"Received: 123,456 bytes/s", "Sent: 7,890 bytes/s", "jgpqy_Q|", "[Wireless] eth0 MTU 1500",
            "Speed: 1 Gbit/s"};
}

enum class State { Plain, Selected, FocusedSelected, FocusedInactive, Disabled };

struct StateCase {
    const char* what;
    State state;
};

constexpr StateCase kStates[] = {
    {"plain", State::Plain},
    {"selected", State::Selected},
    {"focused, selected, active window", State::FocusedSelected},
    {"focused, window not active", State::FocusedInactive},
    {"disabled", State::Disabled},
};

void Enter(ShownList& shown, State state)
{
    QListView& list = *shown;
    const QModelIndex row1 = list.model()->index(1, 0);
    list.setEnabled(state != State::Disabled);
    if (state != State::Plain && state != State::Disabled)
        list.setCurrentIndex(row1);
    if (state == State::FocusedSelected || state == State::FocusedInactive) {
        list.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(list.window()));
        list.setFocus();
    }
    if (state == State::FocusedInactive)
        shown.ActivateAnotherWindow();
    Settle();
    // The states really reached, or the cases would test less than they say.
    if (state == State::FocusedSelected) {
        EXPECT_TRUE(list.isActiveWindow());
        EXPECT_TRUE(list.hasFocus());
    }
    if (state == State::FocusedInactive) {
        EXPECT_FALSE(list.isActiveWindow());
    }
}

TEST(ListBoxDrawingTest, EveryLineIsDrawnWholeAtTheSamePlaceInEveryState)
{
    // The style's own drawing of the same lines, in rows tall enough that
    // nothing is cut: where the text starts and how much of it there is.
    const Lines lines = SampleLines();
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line);
    QStringListModel reference(texts);
    QListView styled;
    // In the font a list box has in its form.
    styled.setFont(ShownList({})->font());
    styled.setModel(&reference);
    styled.setTextElideMode(Qt::ElideNone);
    styled.resize(kWidth, 200);
    styled.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&styled));
    Settle();
    const QImage styledImage = Rendered(styled);

    std::optional<std::vector<int>> plainTops;
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.what);
        ShownList list(lines);
        Enter(list, c.state);
        const QImage image = OnScreen(*list);
        EXPECT_EQ(image, Rendered(*list));
        std::vector<int> tops;
        for (int row = 0; row < static_cast<int>(lines.size()); ++row) {
            SCOPED_TRACE(lines[static_cast<size_t>(row)]);
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            const QRect ink = Ink(image, *list, row);
            const QRect whole = Ink(styledImage, styled, row);
            ASSERT_FALSE(ink.isEmpty());
            EXPECT_TRUE(rect.contains(ink));
            // Nothing of the line is cut off by its row, and it starts at
            // the style's text margin.
            EXPECT_EQ(ink.size(), whole.size());
            EXPECT_EQ(ink.left(), whole.left());
            tops.push_back(ink.top() - rect.top());
        }
        if (!plainTops)
            plainTops = tops;
        else
            EXPECT_EQ(tops, *plainTops);
    }
}

TEST(ListBoxDrawingTest, LinesAreDrawnInTheirStatesColours)
{
    for (const StateCase& c : kStates) {
        SCOPED_TRACE(c.what);
        ShownList list(SampleLines());
        Enter(list, c.state);
        const QImage image = OnScreen(*list);
        const bool selected = c.state != State::Plain && c.state != State::Disabled;
        const QPalette::ColorGroup group = c.state == State::Disabled ? QPalette::Disabled
                                           : list->isActiveWindow()   ? QPalette::Active
                                                                      : QPalette::Inactive;
        for (int row : {0, 1}) {
            const bool highlighted = selected && row == 1;
            SCOPED_TRACE(highlighted ? "the selected row" : "a row not selected");
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            const QColor background = image.pixelColor(rect.right() - 4, rect.center().y());
            const QColor text =
                list->palette().color(group, highlighted ? QPalette::HighlightedText : QPalette::Text);
            EXPECT_TRUE(Near(
                background, list->palette().color(group, highlighted ? QPalette::Highlight : QPalette::Base)))
                << background.name().toStdString();
            // Glyph stems are solid: the pixel of the line furthest from the
            // background has the text colour.
            QColor furthest = background;
            auto distance = [&](const QColor& colour) {
                return std::abs(colour.red() - background.red()) +
                       std::abs(colour.green() - background.green()) +
                       std::abs(colour.blue() - background.blue());
            };
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = rect.left() + 2; x < rect.right() - 4; ++x)
                    if (distance(image.pixelColor(x, y)) > distance(furthest))
                        furthest = image.pixelColor(x, y);
            EXPECT_TRUE(Near(furthest, text))
                << furthest.name().toStdString() << " for " << text.name().toStdString();
        }
    }
}

TEST(ListBoxDrawingTest, ARefillRepaintsTheChangedRowsAndNothingElse)
{
    const Lines before = {"eth0", "Received: 100 bytes/s", "Sent: 50 bytes/s",
                          "eth1", "Received: 0 bytes/s",   "Sent: 0 bytes/s",
                          "lo",   "Received: 9 bytes/s"};
    // clang-format off
    const struct {
        const char* what;
        std::vector<std::pair<int, std::string>> changes;
        std::vector<int> repainted;  // rows whose pixels must differ
        int selectedRow;             // -1: none
    } cases[] = {
        {"one line", {{1, "Received: 101 bytes/s"}}, {1}, -1},
        {"two lines far apart", {{1, "Received: 200 bytes/s"}, {7, "Received: 3 bytes/s"}}, {1, 7}, -1},
        {"first and last", {{0, "eth9"}, {7, "Received: 1 bytes/s"}}, {0, 7}, -1},
        {"neighbours", {{4, "Received: 5 bytes/s"}, {5, "Sent: 6 bytes/s"}}, {4, 5}, -1},
        {"longer, then a run", {{2, "Sent: 123,456,789 bytes/s"}, {3, "eth1 (down)"}, {4, "x"}}, {2, 3, 4}, -1},
        {"shorter", {{1, "R"}}, {1}, -1},
        {"the selected line", {{2, "Sent: 51 bytes/s"}, {6, "lo0"}}, {2, 6}, 2},
        {"only the number at the end", {{3, "eth17"}}, {3}, -1},
        {"only the number, selected", {{3, "eth2"}}, {3}, 3},
        {"same text", {{3, "eth1"}}, {}, -1},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShownList list(before);
        if (c.selectedRow >= 0) {
            list->setCurrentIndex(list->model()->index(c.selectedRow, 0));
            Settle();
        }
        const QImage start = OnScreen(*list);
        Lines after = before;
        for (const auto& [row, line] : c.changes)
            after[static_cast<size_t>(row)] = line;

        PaintCounter paints(*list->viewport());
        Refill(list.list(), after);
        Settle();
        const QImage end = OnScreen(*list);
        EXPECT_EQ(ChangedRows(start, end, *list), c.repainted);
        EXPECT_EQ(paints.paints, c.repainted.empty() ? 0 : 1);
        // What the partial repaint left equals the list drawn from scratch:
        // no old pixels left, nothing drawn twice.
        EXPECT_EQ(end, Rendered(*list));
    }
}

TEST(ListBoxDrawingTest, LinesAreDrawnAsTheirTextNotAsMarkupOrRawBytes)
{
    const struct {
        const char* what;
        std::string line;
        QString meant;          // the text the line stands for
        std::string looksLike;  // another line that must look the same ("": none)
    } cases[] = {
        {"undecodable byte as U+FFFD", "caf\xe9", QStringLiteral("caf") + QChar(QChar::ReplacementCharacter),
         "caf\xef\xbf\xbd"},
        {"markup shown as typed", "<b>eth0</b>", QStringLiteral("<b>eth0</b>"), ""},
        {"an ampersand is no mnemonic", "R&D link", QStringLiteral("R&D link"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 0 takes the focus frame of a list that has the focus.
        const ShownList list({"", c.line, c.looksLike});
        const QImage image = OnScreen(*list);
        const QRect line = Ink(image, *list, 1);
        // As wide as the text, give or take the side bearings of its ends.
        EXPECT_NEAR(line.width(), list->fontMetrics().horizontalAdvance(c.meant), 4);
        if (c.looksLike.empty())
            continue;
        const QRect same = Ink(image, *list, 2);
        EXPECT_EQ(line.left(), same.left());
        EXPECT_EQ(line.size(), same.size());
        EXPECT_EQ(image.copy(line), image.copy(same));
    }
}

// Lines ending in a number are drawn as the whole line laid out at once
// would be, glyph for glyph, before and after only their numbers change.
TEST(ListBoxDrawingTest, NumbersAreDrawnAsInTheWholeLine)
{
    // Row 0 takes the focus frame of a list that has the focus.
    const Lines first = {"",
                         "InOctets = 0",
                         "MaxOutOctetsPerSec = 4294967295",
                         "AVATAR Ty = 17",  // letters that kern
                         "x=1",             // no space before the number
                         "1234567890",      // nothing but digits
                         "Speed 1.5",       // a dot before the last digit
                         "caf\xe9 = 42",    // a replacement character in the head
                         "<b>1</b> = 7",
                         "Index = 12 ms"};  // no number at the end
    Lines second = first;
    second[1] = "InOctets = 9876543";
    second[2] = "MaxOutOctetsPerSec = 11";
    second[3] = "AVATAR Ty = 71";
    second[4] = "x=100";
    second[5] = "9";
    second[7] = "caf\xe9 = 0";
    second[8] = "<b>1</b> = 70";

    for (const bool refilled : {false, true}) {
        SCOPED_TRACE(refilled ? "after new numbers" : "as first shown");
        const Lines& lines = refilled ? second : first;
        const ShownList list(first);
        if (refilled) {
            Refill(list.list(), lines);
            Settle();
        }
        const QImage image = OnScreen(*list);
        // The same rows blank, with each line drawn over them whole.
        const ShownList blank(Lines(lines.size()));
        QImage expected = OnScreen(*blank);
        QPainter painter(&expected);
        painter.setFont(list->font());
        painter.setPen(list->palette().color(QPalette::Active, QPalette::Text));
        const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &*list) + 1;
        for (int row = 1; row < static_cast<int>(lines.size()); ++row) {
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            painter.setClipRect(rect);
            QStaticText text(QString::fromLocal8Bit(lines[static_cast<size_t>(row)].c_str()));
            text.setTextFormat(Qt::PlainText);
            painter.drawStaticText(rect.left() + margin,
                                   rect.top() + rect.height() / 2 - list->fontMetrics().height() / 2, text);
        }
        painter.end();
        for (int row = 1; row < static_cast<int>(lines.size()); ++row) {
            SCOPED_TRACE(lines[static_cast<size_t>(row)]);
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            ASSERT_FALSE(Ink(image, *list, row).isEmpty());
            EXPECT_EQ(image.copy(rect), expected.copy(rect));
        }
    }
}

}  // namespace
