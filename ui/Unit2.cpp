#include "ui/Unit2.h"

#include <string>
#include <vector>

#include "core/RateText.h"
#include "core/TrafficGraph.h"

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

TPenStyle PenStyleOf(PenStyle pen)
{
    return pen == PenStyle::Dashed ? psDash : psSolid;
}

TPoint PointOf(PixelPoint point)
{
    return {point.x, point.y};
}

void DrawMark(TCanvas& canvas, const AxisMark& mark)
{
    canvas.Pen = {clGrayText, psSolid, 1};
    canvas.MoveTo(mark.from.x, mark.from.y);
    canvas.LineTo(mark.to.x, mark.to.y);
    canvas.TextOut(mark.label.x, mark.label.y, mark.label.text);
}

void DrawLine(TCanvas& canvas, const PlotLine& line)
{
    canvas.Pen = {ColorOf(line.direction), PenStyleOf(line.pen), kLineWidth};
    for (const std::vector<PixelPoint>& run : line.runs) {
        std::vector<TPoint> points;
        for (const PixelPoint& point : run)
            points.push_back(PointOf(point));
        // A reading between two gaps: a dot, a line one pixel long.
        if (points.size() == 1)
            points.push_back({points[0].X + 1, points[0].Y});
        canvas.Polyline(points);
    }
}

void DrawLegend(TCanvas& canvas, const LegendEntry& entry, TrafficDirection direction)
{
    canvas.Pen = {ColorOf(direction), PenStyleOf(entry.pen), kLineWidth};
    canvas.MoveTo(entry.sampleFrom.x, entry.sampleFrom.y);
    canvas.LineTo(entry.sampleTo.x, entry.sampleTo.y);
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

void TForm2::ShowInterface(size_t position)
{
    const std::vector<HistoryInterface> interfaces = history_.Interfaces();
    if (!interfaces.empty())
        shown_ = interfaces[position < interfaces.size() ? position : 0].key;
    HistoryChanged();
    Show();
}

void TForm2::HistoryChanged()
{
    span_ = shown_ ? history_.Span(*shown_) : TrafficSpan{};
    ListInterfaces();
    ShowFigures();
    PaintBox1->Invalidate();
}

void TForm2::ListInterfaces()
{
    std::vector<std::string> names;
    int shownAt = -1;
    for (const HistoryInterface& interface : history_.Interfaces()) {
        if (shown_ && interface.key == *shown_)
            shownAt = static_cast<int>(names.size());
        names.push_back(interface.descr);
    }
    if (names != ComboBox1->Items() || shownAt != ComboBox1->ItemIndex)
        ComboBox1->SetItems(std::move(names), shownAt);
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
    const std::vector<HistoryInterface> interfaces = history_.Interfaces();
    const int chosen = ComboBox1->ItemIndex;
    if (chosen >= 0 && static_cast<size_t>(chosen) < interfaces.size())
        shown_ = interfaces[static_cast<size_t>(chosen)].key;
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

void TForm2::PaintBox1Paint()
{
    TCanvas& canvas = PaintBox1->Canvas();
    const int width = PaintBox1->Width;
    const int height = PaintBox1->Height;
    canvas.Brush.Color = clWindow;
    canvas.FillRect({0, 0, width, height});

    const TrafficPicture picture =
        LayoutTrafficGraph(span_, CheckBox1->Checked, width, height, [&canvas](const std::string& text) {
            const TSize size = canvas.TextExtent(text);
            return TextSize{size.cx, size.cy};
        });
    if (!picture.hasPlot)
        return;
    canvas.Font.Color = clWindowText;
    for (const AxisMark& mark : picture.gridLines)
        DrawMark(canvas, mark);
    for (const AxisMark& mark : picture.timeTicks)
        DrawMark(canvas, mark);
    const TrafficDirection directions[] = {TrafficDirection::Received, TrafficDirection::Sent};
    for (size_t i = 0; i < picture.legend.size() && i < 2; ++i)
        DrawLegend(canvas, picture.legend[i], directions[i]);
    for (const PlotLine& line : picture.lines)
        DrawLine(canvas, line);
}
