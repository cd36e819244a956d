/*
 * Shows one interface's traffic as a graph with its figures, and keeps both in step with the
 * history it reads. ShowInterface and ComboBox1Change settle shown_ and make view_ forget the
 * former picture; both then go through HistoryChanged, as do the check box and the main window's
 * refresh. HistoryChanged hands the new span to view_ first, because the figures and the later
 * paint are taken from view_. The answer decides how much of PaintBox1 is invalidated, and
 * PaintBox1Paint draws that part.
 */
#include "ui/TrafficGraphForm.h"

#include <string>
#include <vector>

#include "core/graph/RateText.h"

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

PixelRect PixelRectOf(const TRect& rect)
{
    return {rect.Left, rect.Top, rect.Right, rect.Bottom};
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

void DrawLine(TCanvas& canvas, const PlotLine& line)
{
    canvas.Pen = {ColorOf(line.direction), psSolid, kLineWidth};
    // Each stroke is a polyline of its own, so no line joins the end of one to the start of the
    // next.
    for (const std::vector<PixelPoint>& stroke : line.strokes)
        DrawStroke(canvas, stroke);
}

void DrawLegend(TCanvas& canvas, const LegendEntry& entry)
{
    canvas.Pen = {ColorOf(entry.direction), psSolid, kLineWidth};
    for (const std::vector<PixelPoint>& stroke : entry.strokes)
        DrawStroke(canvas, stroke);
    canvas.TextOut(entry.label.x, entry.label.y, entry.label.text);
}

}  // namespace

// TrafficGraphForm.dfm, built into the program.
extern const char kTTrafficGraphFormResource[];

TTrafficGraphForm::TTrafficGraphForm(TComponent* owner, const TTrafficHistory& history)
    : TForm(owner), history_(history)
{
    // Binds the controls, which are null until then; the line below already uses PaintBox1.
    ReadForm(*this, "TTrafficGraphForm", kTTrafficGraphFormResource, Published());
    PaintBox1->AccessibleName = "Traffic graph";
}

TPublished TTrafficGraphForm::Published()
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

void TTrafficGraphForm::ShowInterface(std::optional<uint32_t> ifIndex)
{
    const std::vector<HistoryInterface> interfaces = history_.Interfaces();
    if (!interfaces.empty()) {
        // The first interface is the fallback, set before the search: with indexes 3 and 7 read, 7
        // picks the second, while 9 or no index leaves the first. With no interfaces read, shown_
        // keeps its former name.
        shown_ = interfaces.front().name;
        for (const HistoryInterface& interface : interfaces)
            if (ifIndex && interface.index == *ifIndex) {
                shown_ = interface.name;
                break;
            }
    }
    view_.Forget();
    HistoryChanged();
    Show();
}

void TTrafficGraphForm::HistoryChanged()
{
    // Has to come before ShowFigures, which reads the span back from view_. Without a name there
    // is nothing to look up, so an empty span is passed.
    const GraphUpdate update = view_.Update(shown_.empty() ? TrafficSpan{} : history_.Span(shown_),
                                            CheckBox1->Checked, PaintBox1->Width, PaintBox1->Height);
    ListInterfaces();
    ShowFigures();
    if (update.whole) {
        PaintBox1->Invalidate();
        return;
    }
    // A shift of 3 scrolls the kept pixels by -3, so they need no new drawing; with no shift the
    // redrawn part is still invalidated below.
    if (update.shift > 0)
        PaintBox1->Scroll(RectOf(update.moved), -update.shift);
    PaintBox1->InvalidateRect(RectOf(update.redrawn));
}

void TTrafficGraphForm::ListInterfaces()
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
    // An interface missing from the reads is added last: with A and B read and C shown, C becomes
    // item 2 in both labels and listed_. With an empty shown_ the selection stays -1.
    if (shownAt < 0 && !shown_.empty()) {
        const std::string label = history_.LabelOf(shown_);
        shownAt = static_cast<int>(labels.size());
        labels.push_back(label.empty() ? shown_ : label);
        listed_.push_back(shown_);
    }
    // listed_ is rebuilt on each call, but the control is touched only when its items or its
    // selection differ.
    if (labels != ComboBox1->Items() || shownAt != ComboBox1->ItemIndex)
        ComboBox1->SetItems(std::move(labels), shownAt);
}

void TTrafficGraphForm::ShowFigures()
{
    const bool bits = CheckBox1->Checked;
    const TrafficSpan& span = view_.Span();
    const std::string received =
        SummaryLine(TrafficDirection::Received, FiguresOf(span, TrafficDirection::Received), bits);
    const std::string sent =
        SummaryLine(TrafficDirection::Sent, FiguresOf(span, TrafficDirection::Sent), bits);
    Label1->Caption = received;
    Label2->Caption = sent;
    PaintBox1->AccessibleDescription = received + "\n" + sent;
}

void TTrafficGraphForm::ComboBox1Change()
{
    const int chosen = ComboBox1->ItemIndex;
    // An index outside listed_ keeps the interface already shown.
    if (chosen >= 0 && static_cast<size_t>(chosen) < listed_.size())
        shown_ = listed_[static_cast<size_t>(chosen)];
    view_.Forget();
    HistoryChanged();
}

void TTrafficGraphForm::CheckBox1Click()
{
    HistoryChanged();
}

void TTrafficGraphForm::Button1Click()
{
    Close();
}

void TTrafficGraphForm::PaintBox1Paint()
{
    TCanvas& canvas = PaintBox1->Canvas();
    const TRect painted = canvas.ClipRect();
    const GraphDrawing drawing = view_.Draw(PixelRectOf(painted), [&canvas](const std::string& text) {
        const TSize size = canvas.TextExtent(text);
        return TextSize{size.cx, size.cy};
    });
    canvas.Brush.Color = clWindow;
    canvas.FillRect(painted);
    if (!drawing.hasPlot)
        return;
    canvas.Font.Color = clWindowText;
    for (const AxisMark& mark : drawing.marks)
        DrawMark(canvas, mark, drawing.labels);
    for (const LegendEntry& entry : drawing.legend)
        DrawLegend(canvas, entry);
    // Clipping comes after the marks and the legend, whose texts may lie outside this rectangle;
    // from here on just the lines are drawn.
    canvas.IntersectClipRect(RectOf(drawing.linesClip));
    for (const PlotLine& line : drawing.lines)
        DrawLine(canvas, line);
}
