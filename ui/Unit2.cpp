/*
 * Draws one interface's traffic and keeps a record of the picture on the screen, so that a refresh
 * can move old pixels and paint only what is new. HistoryChanged takes the span of shown_, updates
 * the drop-down list and the figures, and ends in UpdatePicture, which compares the span with
 * onScreen_ and invalidates PaintBox1 wholly or in part. PaintBox1Paint then lays the picture out
 * from span_, draws it and stores the layout in onScreen_. An empty onScreen_ means that nothing
 * on the screen can be reused.
 */
#include "ui/Unit2.h"

#include <climits>
#include <string>
#include <vector>

#include "core/graph/GraphUpdate.h"
#include "core/graph/RateText.h"
#include "core/graph/TrafficGraph.h"

namespace {

// Two colours apart in a light palette and a dark one alike; the lines
// differ in pattern too, for whoever does not tell them apart.
constexpr TColor kReceivedColor = RGB(0x1F, 0x7A, 0xE0);
constexpr TColor kSentColor = RGB(0xE0, 0x6C, 0x00);
constexpr int kLineWidth = 2;

TColor ColorOf(TrafficDirection direction)
{
    return direction == TrafficDirection::Received ? kReceivedColor : kSentColor;
}

TRect RectOf(const PixelRect& rect)
{
    return {rect.left, rect.top, rect.right, rect.bottom};
}

bool Inside(const TRect& inner, const PixelRect& outer)
{
    // Edges may coincide: with a plot from column 40 to 500, a paint of columns 490 to 500 passes,
    // while one of 30 to 500 fails on its left edge.
    return inner.Left >= outer.left && inner.Top >= outer.top && inner.Right <= outer.right &&
           inner.Bottom <= outer.bottom;
}

void DrawStroke(TCanvas& canvas, const std::vector<PixelPoint>& stroke)
{
    std::vector<TPoint> points;
    points.reserve(stroke.size());
    for (const PixelPoint& point : stroke)
        points.push_back({point.x, point.y});
    canvas.Polyline(points);
}

void DrawMark(TCanvas& canvas, const AxisMark& mark, bool withLabel)
{
    canvas.Pen = {clGrayText, psSolid, 1};
    canvas.MoveTo(mark.from.x, mark.from.y);
    canvas.LineTo(mark.to.x, mark.to.y);
    if (withLabel)
        canvas.TextOut(mark.label.x, mark.label.y, mark.label.text);
}

// Only what reaches the part of the box being painted: a paint of a few
// new columns draws a few short lines.
void DrawLine(TCanvas& canvas, const PlotLine& line, const TRect& painted)
{
    canvas.Pen = {ColorOf(line.direction), psSolid, kLineWidth};
    for (const std::vector<PixelPoint>& stroke : line.strokes) {
        // The right edge of painted is exclusive: a paint of 590 to 600 asks for columns 590 to
        // 599.
        const std::vector<PixelPoint> part = StrokeWithin(stroke, painted.Left, painted.Right - 1);
        if (!part.empty())
            DrawStroke(canvas, part);
    }
}

void DrawLegend(TCanvas& canvas, const LegendEntry& entry, TrafficDirection direction)
{
    canvas.Pen = {ColorOf(direction), psSolid, kLineWidth};
    for (const std::vector<PixelPoint>& stroke : entry.strokes)
        DrawStroke(canvas, stroke);
    canvas.TextOut(entry.label.x, entry.label.y, entry.label.text);
}

}  // namespace

// Unit2.dfm, built into the program.
extern const char kTForm2Resource[];

TForm2::TForm2(TComponent* owner, const TTrafficHistory& history) : TForm(owner), history_(history)
{
    ReadForm(*this, "TForm2", kTForm2Resource, Published());
    PaintBox1->AccessibleName = "Traffic graph";
}

TPublished TForm2::Published()
{
    TPublished published;
    published.Field("ComboBox1", ComboBox1)
        .Field("CheckBox1", CheckBox1)
        .Field("Button1", Button1)
        .Field("PaintBox1", PaintBox1)
        .Field("Label1", Label1)
        .Field("Label2", Label2)
        .Field("Label3", Label3)
        .Method("ComboBox1Change", [this] { ComboBox1Change(); })
        .Method("CheckBox1Click", [this] { CheckBox1Click(); })
        .Method("Button1Click", [this] { Button1Click(); })
        .Method("PaintBox1Paint", [this] { PaintBox1Paint(); });
    return published;
}

void TForm2::ShowInterface(std::optional<uint32_t> ifIndex)
{
    const std::vector<HistoryInterface> interfaces = history_.Interfaces();
    if (!interfaces.empty()) {
        shown_ = interfaces.front().name;
        for (const HistoryInterface& interface : interfaces)
            if (ifIndex && interface.index == *ifIndex) {
                shown_ = interface.name;
                break;
            }
    }
    onScreen_.reset();
    HistoryChanged();
    Show();
}

void TForm2::HistoryChanged()
{
    // Set before the calls below, which read it, and kept for paints that come later without new
    // data.
    span_ = shown_.empty() ? TrafficSpan{} : history_.Span(shown_);
    ListInterfaces();
    ShowFigures();
    UpdatePicture();
}

void TForm2::UpdatePicture()
{
    // With no record the default update is used; it has to count as whole, since everything after
    // that branch dereferences onScreen_.
    const GraphUpdate update =
        onScreen_ ? PlanGraphUpdate(*onScreen_, span_, CheckBox1->Checked, PaintBox1->Width, PaintBox1->Height)
                  : GraphUpdate{};
    if (update.whole) {
        // Keeps the record empty until the paint, so a further refresh before then plans a whole
        // picture again, and the paint draws the labels and the legend too.
        onScreen_.reset();
        PaintBox1->Invalidate();
        return;
    }
    // The pixels move now; the paint then draws what they uncovered.
    onScreen_->nowColumn += update.shift;
    // nowColumn has already gone forward by the same amount: after a shift of 3 the record matches
    // the scrolled pixels, and an update planned before the next paint starts from there rather
    // than moving them twice.
    if (update.shift > 0)
        PaintBox1->Scroll(RectOf(update.moved), -update.shift);
    PaintBox1->InvalidateRect(RectOf(update.redrawn));
}

void TForm2::ListInterfaces()
{
    std::vector<std::string> labels;
    listed_.clear();
    int shownAt = -1;
    for (const HistoryInterface& interface : history_.Interfaces()) {
        if (interface.name == shown_)
            shownAt = static_cast<int>(labels.size());
        labels.push_back(interface.label);
        listed_.push_back(interface.name);
    }
    // The interface shown stays in the list while the reads lack it: after two others it gets
    // position 2, under the history's label or, if that is empty, its name.
    if (shownAt < 0 && !shown_.empty()) {
        const std::string label = history_.LabelOf(shown_);
        shownAt = static_cast<int>(labels.size());
        labels.push_back(label.empty() ? shown_ : label);
        listed_.push_back(shown_);
    }
    if (labels != ComboBox1->Items() || shownAt != ComboBox1->ItemIndex)
        ComboBox1->SetItems(std::move(labels), shownAt);
}

void TForm2::ShowFigures()
{
    const bool bits = CheckBox1->Checked;
    const std::string received =
        SummaryLine(TrafficDirection::Received, FiguresOf(span_, TrafficDirection::Received), bits);
    const std::string sent =
        SummaryLine(TrafficDirection::Sent, FiguresOf(span_, TrafficDirection::Sent), bits);
    Label1->Caption = received;
    Label2->Caption = sent;
    PaintBox1->AccessibleDescription = received + "\n" + sent;
}

void TForm2::ComboBox1Change()
{
    const int chosen = ComboBox1->ItemIndex;
    if (chosen >= 0 && static_cast<size_t>(chosen) < listed_.size())
        shown_ = listed_[static_cast<size_t>(chosen)];
    onScreen_.reset();
    HistoryChanged();
}

void TForm2::CheckBox1Click()
{
    HistoryChanged();
}

void TForm2::Button1Click()
{
    Close();
}

TextSize TForm2::MeasureText(TCanvas& canvas, const std::string& text)
{
    // Each text is measured once and then answered from textSizes_. PaintBox1Paint empties that
    // store for a paint that is not confined to the plot, so sizes are reused across the plot-only
    // paints that follow.
    const auto known = textSizes_.find(text);
    if (known != textSizes_.end())
        return known->second;
    const TSize size = canvas.TextExtent(text);
    return textSizes_[text] = TextSize{size.cx, size.cy};
}

void TForm2::PaintBox1Paint()
{
    TCanvas& canvas = PaintBox1->Canvas();
    const TRect painted = canvas.ClipRect();
    const int width = PaintBox1->Width;
    const int height = PaintBox1->Height;
    canvas.Brush.Color = clWindow;
    canvas.FillRect(painted);

    // A paint inside the plot of the picture on the screen (new columns, or
    // a window uncovering part of it) keeps its labels and their sizes.
    const bool plotOnly = onScreen_ && onScreen_->width == width && onScreen_->height == height &&
                          Inside(painted, PlotPixels(*onScreen_));
    if (!plotOnly)
        textSizes_.clear();
    // A plot-only paint passes its left column; INT_MIN lies left of every column, so a full paint
    // sets no limit.
    TrafficPicture picture = LayoutTrafficGraph(
        span_, CheckBox1->Checked, width, height,
        [this, &canvas](const std::string& text) { return MeasureText(canvas, text); },
        plotOnly ? painted.Left : INT_MIN);
    if (picture.hasPlot) {
        canvas.Font.Color = clWindowText;
        // The marks reach into the plot's edge rows (the time ticks' tops):
        // they are drawn again with it, their labels not.
        for (const auto* marks : {&picture.gridLines, &picture.timeTicks})
            for (const AxisMark& mark : *marks)
                DrawMark(canvas, mark, !plotOnly);
        if (!plotOnly) {
            const TrafficDirection directions[] = {TrafficDirection::Received, TrafficDirection::Sent};
            // Entries are matched to directions by position, received first; the bound of 2 keeps
            // i within directions.
            for (size_t i = 0; i < picture.legend.size() && i < 2; ++i)
                DrawLegend(canvas, picture.legend[i], directions[i]);
        }
        // Set after the marks and the legend, whose texts may lie outside the plot; it then
        // confines the lines to it.
        canvas.IntersectClipRect(RectOf(PlotPixels(picture)));
        for (const PlotLine& line : picture.lines)
            DrawLine(canvas, line, painted);
    }
    // Comes last because picture is moved from. It is done without a plot too, so the next
    // UpdatePicture has a record to compare with.
    onScreen_ = std::move(picture);
}
