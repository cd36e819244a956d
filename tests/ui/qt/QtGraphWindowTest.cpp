// The window's lists' menu and the traffic graph on Qt, driven as a person
// drives them: the menu opens on an interface page's list and on "All" by a
// right-click, the Menu key and Shift+F10; "Copy" and "Copy All" put that
// line and that page's lines on the clipboard; "Traffic Graph..." opens one
// window on the page's interface, which Escape closes; the plot's lines are
// where the graph's geometry puts them; and the main window looks the same
// with the graph open. CTest runs it at 96 dpi and scaled by 1.5 and 2.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPaintEvent>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QtProbes.h"
#include "ScriptedTables.h"
#include "WindowTestSupport.h"
#include "core/graph/TrafficGraph.h"
#include "ui/ListMenu.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/qt/QtWidgetOf.h"

namespace {

using Texts = std::vector<std::string>;

const Texts kEntries = {"Copy\tCtrl+C", "Copy All", "-", "Traffic Graph..."};
const Texts kEntriesNoLine = {"Copy\tCtrl+C (disabled)", "Copy All", "-", "Traffic Graph..."};
constexpr int kCopy = 0;
constexpr int kCopyAll = 1;
constexpr int kTrafficGraph = 3;

const QColor kReceived(0x1F, 0x7A, 0xE0);
const QColor kSent(0xE0, 0x6C, 0x00);

IfTableSnapshot ThreeInterfaces(uint32_t step)
{
    return Table({{1, "lo", 100 * step, 100 * step},
                  {2, "eth0", 1000 * step, 500 * step},
                  {3, "wlan0", 3000 * step, 900 * step}});
}

// The main window over scripted tables and a scripted clock, shown and
// active; its timer is stopped so that only the test refreshes it.
class QtGraphWindowTest : public ::testing::Test {
protected:
    void SetUp() override { Open(ThreeInterfaces(1)); }

    void Open(const IfTableSnapshot& first)
    {
        form.reset();
        nowMs = 0;
        tables.Queue(first);
        form = std::make_unique<TForm1>(tables.Fetcher(), tables.Counters([this] { return nowMs; }));
        form->Timer1->Enabled = false;
        ShowAndSettle(*form);
        Activate(*QtWidgetOf(*form));
    }

    static void Activate(QWidget& window)
    {
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // The next read, `afterMs` later, as a press of "Update".
    void Read(const IfTableSnapshot& table, int64_t afterMs)
    {
        tables.Queue(table);
        nowMs += afterMs;
        form->Button1->Click();
        Settle();
    }

    // Shows the page and puts the focus in its list.
    QListView& FocusList(int page)
    {
        form->PageControl1->ActivePage = &Sheet(*form, page);
        Settle();
        QListView& view = ViewOf(PageList(*form, page));
        view.setFocus(Qt::TabFocusReason);
        return view;
    }

    QRect RowRect(QListView& view, int row) { return view.visualRect(view.model()->index(row, 0)); }

    void SelectRow(QListView& view, int row)
    {
        ClickAt(*view.viewport(), Qt::LeftButton, RowRect(view, row).center());
        Settle();
    }

    // A right-click on the row, answered with `answer`.
    MenuAnswerer::Seen RightClick(QListView& view, int row, std::function<void(QMenu&)> answer)
    {
        MenuAnswerer answerer(std::move(answer));
        ClickAt(*view.viewport(), Qt::RightButton, RowRect(view, row).center());
        Settle();
        return answerer.seen.empty() ? MenuAnswerer::Seen{} : answerer.seen.front();
    }

    QWidget* GraphWindow() const
    {
        return form->TrafficGraphForm ? QtWidgetOf(*form->TrafficGraphForm) : nullptr;
    }

    std::string GraphShows() const
    {
        auto* combo = QtWidgetAs<QComboBox>(*form->TrafficGraphForm->ComboBox1);
        return combo ? combo->currentText().toStdString() : "(no list)";
    }

    ScriptedTables tables;
    int64_t nowMs = 0;
    std::unique_ptr<TForm1> form;
};

TEST_F(QtGraphWindowTest, TheMenuOpensOnAnInterfacePagesListAndOnAll)
{
    const struct {
        const char* what;
        std::function<void(QListView&)> ask;
        Texts entries;
    } ways[] = {
        {"a right-click on row 2",
         [this](QListView& view) { ClickAt(*view.viewport(), Qt::RightButton, RowRect(view, 2).center()); },
         kEntries},
        {"the Menu key with row 1 selected",
         [this](QListView& view) {
             SelectRow(view, 1);
             PressKey(Qt::Key_Menu);
         },
         kEntries},
        {"Shift+F10 with no line selected", [](QListView&) { PressKey(Qt::Key_F10, Qt::ShiftModifier); },
         kEntriesNoLine},
    };
    for (int page : {2, 9}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(way.what) + " on page " + std::to_string(page));
            Open(ThreeInterfaces(1));
            QListView& view = FocusList(page);
            MenuAnswerer answerer(CloseWithEscape);
            way.ask(view);
            Settle();
            ASSERT_EQ(answerer.seen.size(), 1u);
            EXPECT_EQ(answerer.seen[0].entries, way.entries);
            EXPECT_EQ(form->ListMenu->PopupComponent(), &PageList(*form, page));
            EXPECT_EQ(form->TrafficGraphForm, nullptr) << "Escape opened the graph";
        }
    }
}

TEST_F(QtGraphWindowTest, CopyAndCopyAllPutThePagesLinesOnTheClipboard)
{
    const struct {
        const char* what;
        int page;
        int row;
        std::function<void(QListView&, int row)> copy;
        bool all;  // every line of the page, else the row's
    } cases[] = {
        {"Copy All on page 2", 2, 1,
         [this](QListView& view, int row) { RightClick(view, row, ClickEntry(kCopyAll)); }, true},
        {"Copy All on All", 9, 4,
         [this](QListView& view, int row) { RightClick(view, row, ClickEntry(kCopyAll)); }, true},
        {"Copy on page 3", 3, 2,
         [this](QListView& view, int row) { RightClick(view, row, ClickEntry(kCopy)); }, false},
        {"Copy on All", 9, 6, [this](QListView& view, int row) { RightClick(view, row, ClickEntry(kCopy)); },
         false},
        {"Ctrl+C on page 1", 1, 3,
         [this](QListView& view, int row) {
             SelectRow(view, row);
             PressKey(Qt::Key_C, Qt::ControlModifier);
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Open(ThreeInterfaces(1));
        Read(ThreeInterfaces(2), 1000);
        QListView& view = FocusList(c.page);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        c.copy(view, c.row);
        // What the page shows, as its view has it.
        const Lines shown = ShownLines(PageList(*form, c.page));
        ASSERT_GT(shown.size(), static_cast<size_t>(c.row));
        const std::string expected = c.all ? Joined(shown, "\n") : shown[static_cast<size_t>(c.row)];
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
        EXPECT_EQ(form->TrafficGraphForm, nullptr);
    }
}

TEST_F(QtGraphWindowTest, TrafficGraphOpensOneWindowOnThePagesInterfaceAndEscapeClosesIt)
{
    const struct {
        int page;
        const char* shows;
    } choices[] = {{2, "eth0"}, {3, "wlan0"}, {9, "lo"}};
    Read(ThreeInterfaces(2), 1000);
    QWidget* first = nullptr;
    for (const auto& choice : choices) {
        SCOPED_TRACE("from page " + std::to_string(choice.page));
        Activate(*QtWidgetOf(*form));
        QListView& view = FocusList(choice.page);
        RightClick(view, 0, ClickEntry(kTrafficGraph));
        QWidget* graph = GraphWindow();
        ASSERT_NE(graph, nullptr);
        if (!first)
            first = graph;
        EXPECT_EQ(graph, first) << "a second window";
        EXPECT_TRUE(QTest::qWaitForWindowActive(graph));
        EXPECT_EQ(graph->windowTitle().toStdString(), "Vantrel Traffic Graph");
        EXPECT_EQ(GraphShows(), choice.shows);
    }
    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(form->Showing());
}

// Keys alone: the drop-down list has the focus when the window opens and
// Down shows the next interface; Tab goes on to "bits", where Space gives
// the figures in bits, and to "Close", and back, past the labels and the
// plot; Escape closes the window.
TEST_F(QtGraphWindowTest, TheGraphWindowIsUsedWithTheKeyboardAlone)
{
    RightClick(FocusList(2), 0, ClickEntry(kTrafficGraph));
    ASSERT_NE(GraphWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(GraphWindow()));
    Read(ThreeInterfaces(2), 1000);
    TTrafficGraphForm& graph = *form->TrafficGraphForm;
    auto label = [&graph] { return QtWidgetAs<QLabel>(*graph.Label1)->text().toStdString(); };
    QWidget* const combo = QtWidgetOf(*graph.ComboBox1);
    EXPECT_EQ(QApplication::focusWidget(), combo);
    EXPECT_EQ(GraphShows(), "eth0");
    EXPECT_EQ(label(), "Received: now 1.00 kB/s, average 1.00 kB/s, peak 1.00 kB/s");

    PressKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(GraphShows(), "wlan0");
    EXPECT_EQ(label(), "Received: now 3.00 kB/s, average 3.00 kB/s, peak 3.00 kB/s");

    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), QtWidgetOf(*graph.CheckBox1));
    PressKey(Qt::Key_Space);
    Settle();
    EXPECT_EQ(label(), "Received: now 24.0 kbit/s, average 24.0 kbit/s, peak 24.0 kbit/s");
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), QtWidgetOf(*graph.Button1));
    PressKey(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), combo);

    PressKey(Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(GraphWindow()->isVisible());
    EXPECT_TRUE(form->Showing());
}

// The distance from a pixel to the nearest segment of a polyline.
double DistanceTo(const std::vector<PixelPoint>& run, double x, double y)
{
    double best = 1e9;
    for (size_t i = 0; i < run.size(); ++i) {
        const PixelPoint a = run[i];
        const PixelPoint b = i + 1 < run.size() ? run[i + 1] : run[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length = dx * dx + dy * dy;
        const double along =
            length > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / length, 0.0, 1.0) : 0;
        best = std::min(best, std::hypot(x - (a.x + along * dx), y - (a.y + along * dy)));
    }
    return best;
}

// Records the part of the widget each paint draws.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget& widget) { widget.installEventFilter(this); }
    std::vector<QRect> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// Ten interfaces and the one shown going away and coming back, by keys
// and clicks: Down through the drop-down to the tenth, the "gone" lines on
// the screen, and "Update" clicked again and again without a spike.
TEST_F(QtGraphWindowTest, APersonFollowsTheTenthInterfaceThroughItsAbsenceAndManyUpdates)
{
    TenInterfacesTraffic traffic(tables);
    RightClick(FocusList(1), 0, ClickEntry(kTrafficGraph));
    ASSERT_NE(GraphWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(GraphWindow()));
    auto* combo = QtWidgetAs<QComboBox>(*form->TrafficGraphForm->ComboBox1);
    ASSERT_EQ(combo->count(), 10);
    for (int item = 1; item < 10; ++item)
        PressKey(Qt::Key_Down);
    Settle();
    EXPECT_EQ(GraphShows(), "veth9");

    auto figures = [this] {
        return QtWidgetAs<QLabel>(*form->TrafficGraphForm->Label1)->text().toStdString();
    };
    const auto read = [&](bool present) {
        traffic.Advance(1000, present);
        Read(ThreeInterfaces(1), 1000);
    };
    for (int second = 0; second < 4; ++second)
        read(true);
    for (int second = 0; second < 3; ++second)
        read(false);
    EXPECT_EQ(figures(), "Received: gone, average 1.00 MB/s, peak 1.00 MB/s");
    EXPECT_EQ(GraphShows(), "veth9");

    traffic.MakeAgain();
    read(true);
    read(true);
    EXPECT_EQ(figures(), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");

    QWidget& update = *QtWidgetOf(*form->Button1);
    const size_t readsBefore = tables.Reads();
    for (int press = 0; press < 300; ++press) {
        traffic.Advance(5);
        nowMs += 5;
        ClickAt(update, Qt::LeftButton, update.rect().center());
    }
    Settle();
    EXPECT_EQ(tables.Reads(), readsBefore + 300) << "each click a refresh";
    EXPECT_EQ(figures(), "Received: now 1.00 MB/s, average 1.00 MB/s, peak 1.00 MB/s");
}

TEST_F(QtGraphWindowTest, AsTimeGoesOnThePlotShowsWhatAWholePaintDraws)
{
    // The scale holds, so each refresh moves the plot and draws its new
    // columns only.
    SwayingTraffic traffic;
    Open(traffic.Next());
    RightClick(FocusList(1), 0, ClickEntry(kTrafficGraph));
    ASSERT_NE(GraphWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(GraphWindow()));
    for (int second = 1; second <= 40; ++second)
        Read(traffic.Next(), 1000);
    Settle();
    QWidget& box = *QtWidgetOf(*form->TrafficGraphForm->PaintBox1);
    PaintWatch watch(box);
    for (int second = 41; second <= 55; ++second)
        Read(traffic.Next(), 1000);
    ASSERT_FALSE(watch.painted.empty());
    int narrow = 0;
    for (const QRect& rect : watch.painted)
        narrow += rect.width() < 12;
    std::string rects;
    for (const QRect& rect : watch.painted)
        rects += " " + std::to_string(rect.x()) + "," + std::to_string(rect.width());
    EXPECT_EQ(narrow, static_cast<int>(watch.painted.size())) << "each refresh draws a few columns:" << rects;

    // What the screen shows, against the box painted whole.
    const QPoint at = box.mapTo(GraphWindow(), QPoint(0, 0));
    const QImage shown = box.screen()
                             ->grabWindow(GraphWindow()->winId(), at.x(), at.y(), box.width(), box.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage whole = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), whole.size());
    int differ = 0;
    QPoint first(-1, -1);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != whole.pixel(x, y) && differ++ == 0)
                first = {x, y};
    EXPECT_EQ(differ, 0) << "the first at " << first.x() << "," << first.y();
}

TEST_F(QtGraphWindowTest, ThePlotsLinesAreWhereTheGraphsGeometryPutsThem)
{
    // Received climbs steadily, sent stays low: the lines never meet. The
    // same reads, recorded on their own, give the geometry to expect.
    Open(Table({{2, "eth0", 0, 0}}));
    RightClick(FocusList(1), 0, ClickEntry(kTrafficGraph));
    ASSERT_NE(GraphWindow(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(GraphWindow()));
    TTrafficHistory expected;
    CounterTable counters;
    FillCounters(Table({{2, "eth0", 0, 0}}), nowMs, counters);
    expected.Record(counters);
    uint32_t in = 0, out = 0;
    for (uint32_t second = 1; second <= 30; ++second) {
        in += 2000 * second;
        out += 300;
        const IfTableSnapshot table = Table({{2, "eth0", in, out}});
        Read(table, 1000);
        FillCounters(table, nowMs, counters);
        expected.Record(counters);
    }
    Settle();
    QWidget& box = *QtWidgetOf(*form->TrafficGraphForm->PaintBox1);
    const QFontMetrics metrics(box.font());
    const TrafficPicture picture = LayoutTrafficGraph(
        expected.Span(expected.Interfaces().at(0).name), false, box.width(), box.height(),
        [&metrics](const std::string& text) {
            return TextSize{metrics.horizontalAdvance(QString::fromStdString(text)), metrics.height()};
        });
    ASSERT_TRUE(picture.hasPlot);
    ASSERT_EQ(picture.lines.size(), 2u);
    ASSERT_EQ(picture.legend.size(), 2u);
    // In screen pixels, at the scale the test runs at.
    const QImage shown = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const double scale = shown.devicePixelRatio();
    auto at = [&shown, scale](PixelPoint point) {
        return shown.pixelColor(static_cast<int>(std::lround(point.x * scale)),
                                static_cast<int>(std::lround(point.y * scale)));
    };

    // Every point of the received line, drawn solid, is in its colour.
    const std::vector<PixelPoint>& received = picture.lines[0].runs.at(0);
    ASSERT_GT(received.size(), 20u);
    int off = 0;
    for (const PixelPoint& point : received)
        off += at(point) != kReceived;
    EXPECT_EQ(off, 0) << "of " << received.size() << " points";

    // Each colour is only on its line or its legend sample; the dashed
    // sent line leaves gaps along it.
    const struct {
        const char* what;
        const PlotLine& line;
        const LegendEntry& legend;
        QColor color;
    } lines[] = {{"received", picture.lines[0], picture.legend[0], kReceived},
                 {"sent", picture.lines[1], picture.legend[1], kSent}};
    for (const auto& line : lines) {
        SCOPED_TRACE(line.what);
        int onLine = 0, astray = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                if (shown.pixelColor(x, y) != line.color)
                    continue;
                double nearest =
                    DistanceTo({line.legend.sampleFrom, line.legend.sampleTo}, x / scale, y / scale);
                for (const auto& run : line.line.runs)
                    nearest = std::min(nearest, DistanceTo(run, x / scale, y / scale));
                (nearest <= 2.0 ? onLine : astray) += 1;
            }
        }
        EXPECT_GT(onLine, 50);
        EXPECT_EQ(astray, 0);
    }
    const std::vector<PixelPoint>& sent = picture.lines[1].runs.at(0);
    const int from = sent.front().x, to = sent.back().x;
    int inColour = 0;
    for (int x = from; x <= to; ++x)
        inColour += at({x, sent.front().y}) == kSent;
    EXPECT_GT(inColour, (to - from) / 4);
    EXPECT_LT(inColour, (to - from) * 9 / 10) << "no gaps in the dashed line";
}

TEST_F(QtGraphWindowTest, TheMainWindowLooksTheSameWithTheGraphOpen)
{
    // Two windows over the same reads, the same row selected in each; one
    // of them opens the graph, which then has the focus: both are drawn as
    // windows without it.
    ScriptedTables otherTables;
    otherTables.Queue(ThreeInterfaces(1));
    int64_t otherNow = 0;
    TForm1 other(otherTables.Fetcher(), otherTables.Counters([&otherNow] { return otherNow; }));
    other.Timer1->Enabled = false;
    ShowAndSettle(other);
    auto readBoth = [&](uint32_t step) {
        otherTables.Queue(ThreeInterfaces(step));
        otherNow += 1000;
        other.Button1->Click();
        Read(ThreeInterfaces(step), 1000);
    };
    readBoth(2);
    for (int page : {2, 9}) {
        SCOPED_TRACE("page " + std::to_string(page));
        other.PageControl1->ActivePage = &Sheet(other, page);
        Activate(*QtWidgetOf(other));
        ViewOf(PageList(other, page)).setFocus(Qt::TabFocusReason);
        SelectRow(ViewOf(PageList(other, page)), 1);
        Activate(*QtWidgetOf(*form));
        RightClick(FocusList(page), 1, ClickEntry(kTrafficGraph));
        ASSERT_NE(GraphWindow(), nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(GraphWindow()));
        readBoth(3);
        const QImage withGraph = QtWidgetOf(*form)->grab().toImage();
        const QImage without = QtWidgetOf(other)->grab().toImage();
        ASSERT_EQ(withGraph.size(), without.size());
        EXPECT_TRUE(withGraph == without) << "the main window's pixels differ with the graph open";
        form->TrafficGraphForm->Close();
        Settle();
    }
}

}  // namespace
