/*
 * Refreshes the main window: Button1Click reads the interface table once, writes one page for each
 * row and gathers the rows and their totals in ListBox. The timer, the sort check box and the
 * constructor all come through it. Rates live in IfRate by row position, so a record follows its
 * interface only as long as the row keeps its place. The traffic graph is fed separately, from
 * counters that RecordCounters puts into TrafficHistory while the graph is showing or about to be
 * shown.
 */
#include "ui/Unit1.h"

#include <utility>

#include "core/report/ReportText.h"
#include "core/table/TableReadLog.h"
#include "ui/ListMenu.h"
#include "ui/TrafficGraphForm.h"
#include "vcl/Dialogs.h"
#include "vcl/ScopedFlag.h"

// Unit1.dfm, built into the program.
extern const char kTForm1Resource[];

namespace {

void AddLines(TListBox& list, const ReportLines& lines)
{
    for (const std::string& line : lines)
        list.Items.Add(line);
}

}  // namespace

TForm1::TForm1(IfTableFetcher fetchIfTable, CounterFetcher fetchCounters)
    : fetchIfTable_(WithTableReadLog(std::move(fetchIfTable))), fetchCounters_(std::move(fetchCounters))
{
    // Sets the control pointers, so it has to run before interfacePages copies them.
    ReadForm(*this, "TForm1", kTForm1Resource, Published());

    const std::array<TTabSheet*, kIfTableCapacity> interfacePages{TabSheet1, TabSheet2, TabSheet3, TabSheet4,
                                                                  TabSheet5, TabSheet6, TabSheet7, TabSheet8};
    // Each list is named after its page, so a screen reader says which page
    // it is on; named before its parent is set, its native list is made so.
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        auto* list = new TListBox(interfacePages[r]);
        list->AccessibleName = interfacePages[r]->Caption;
        list->Parent = interfacePages[r];
        list->Align = alClient;
        list->Name = "ListBox" + std::to_string(r + 1);
        list->DoubleBuffered = true;
        IfListBox[r] = list;
    }
    IfTabSheet = interfacePages;
    ListBox->AccessibleName = TabSheet9->Caption;
    ListBox->DoubleBuffered = true;
    ListMenu = new TListMenu(this, [this](TListBox& list) { TrafficGraphClick(list); });
    for (TListBox* list : IfListBox)
        ListMenu->AttachTo(*list);
    ListMenu->AttachTo(*ListBox);
    IfRate = {};
    TotalRate = {};

    Button1Click();
}

TForm1::~TForm1()
{
    // Left to the owner, the window would be freed by the base class destructor, after
    // TrafficHistory, which it refers to, is gone. Deleting it here also takes it off the owner's
    // list, so it is not freed twice; if it was never opened the pointer is null and nothing
    // happens.
    delete TrafficGraphForm;
}

TPublished TForm1::Published()
{
    TPublished published;
    published.Field("Button1", Button1)
        .Field("PageControl1", PageControl1)
        .Field("TabSheet1", TabSheet1)
        .Field("TabSheet2", TabSheet2)
        .Field("TabSheet3", TabSheet3)
        .Field("TabSheet4", TabSheet4)
        .Field("TabSheet5", TabSheet5)
        .Field("TabSheet6", TabSheet6)
        .Field("TabSheet7", TabSheet7)
        .Field("TabSheet8", TabSheet8)
        .Field("Timer1", Timer1)
        .Field("Button2", Button2)
        .Field("CheckBox1", CheckBox1)
        .Field("Button3", Button3)
        .Field("TabSheet9", TabSheet9)
        .Field("ListBox", ListBox)
        .Method("Button1Click", [this] { Button1Click(); })
        .Method("Timer1Timer", [this] { Timer1Timer(); })
        .Method("Button2Click", [this] { Button2Click(); })
        .Method("CheckBox1Click", [this] { CheckBox1Click(); })
        .Method("Button3Click", [this] { Button3Click(); });
    return published;
}

void TForm1::Button1Click()
{
    const IfTableSnapshot table = fetchIfTable_(CheckBox1->Checked);
    // A failed read returns before any list is cleared, so the pages, the rates and the graph keep
    // what the last good refresh gave them. The flag is up while the message is open, which keeps
    // Timer1Timer from reading again.
    if (table.status != kNoError) {
        const TScopedFlag messageOpen(failureMessageOpen_);
        ShowMessage("Sorry Your System Do Not Support...");
        return;
    }

    ListBox->Items.BeginUpdate();
    ListBox->Clear();
    ClearTotals(TotalRate);
    const uint32_t count = table.count();
    for (uint32_t r = 0; r < count; ++r) {
        const MIB_IFROW& row = table.row(r);
        IfListBox[r]->Items.BeginUpdate();
        IfListBox[r]->Clear();
        IfTabSheet[r]->TabVisible = true;
        AddLines(*IfListBox[r], InterfaceFieldLines(row));
        // The record is brought up to date first, since the figure lines, the combined list and
        // the totals below are all made from it.
        UpdateRate(IfRate[r], row.dwInOctets, row.dwOutOctets);
        AddLines(*IfListBox[r], InterfaceFigureLines(IfRate[r]));
        AddLines(*ListBox, AllPageLines(row, IfRate[r]));
        FoldTotals(TotalRate, IfRate[r]);
        IfListBox[r]->Items.EndUpdate();
        PageIfIndex[r] = row.dwIndex;
    }
    // Bounds the valid entries of PageIfIndex: when the count falls from 5 to 3, entries 3 and 4
    // still hold old indexes, and TrafficGraphClick does not use them.
    PageCount = count;
    for (uint32_t r = count; r < kIfTableCapacity; ++r) {
        IfListBox[r]->Items.BeginUpdate();
        IfListBox[r]->Clear();
        IfTabSheet[r]->TabVisible = false;
        IfListBox[r]->Items.Add(EmptyPageLine);
        IfListBox[r]->Items.EndUpdate();
    }
    AddLines(*ListBox, SummaryLines(TotalRate));
    ListBox->Items.EndUpdate();

    // A closed graph reads nothing; it starts again when shown.
    if (TrafficGraphForm && TrafficGraphForm->Showing()) {
        RecordCounters();
        TrafficGraphForm->HistoryChanged();
    }
}

void TForm1::RecordCounters()
{
    if (!fetchCounters_)
        return;
    // Made at the first reading and reused by the later ones.
    if (!counters_)
        counters_ = std::make_unique<CounterTable>();
    fetchCounters_(*counters_);
    TrafficHistory.Record(*counters_);
}

void TForm1::Timer1Timer()
{
    // While the failure message waits for its OK, a tick would only open the
    // same message again on top of it; the tick after it closes reads again.
    if (failureMessageOpen_)
        return;
    Button1Click();
}

void TForm1::Button2Click()
{
    Close();
}

void TForm1::CheckBox1Click()
{
    // Show the new order at once, then drop the peaks the reordering raised.
    Button1Click();
    Button3Click();
}

void TForm1::Button3Click()
{
    ResetMax(IfRate, TotalRate);
}

void TForm1::TrafficGraphClick(TListBox& list)
{
    // ListBox is not in IfListBox, so it keeps 0 and stands for the first page.
    size_t position = 0;
    for (size_t r = 0; r < IfListBox.size(); ++r)
        if (IfListBox[r] == &list)
            position = r;
    if (!TrafficGraphForm)
        TrafficGraphForm = new TTrafficGraphForm(this, TrafficHistory);
    // Nothing was recorded while the window was hidden, so the history is interrupted before a
    // fresh reading. That reading comes before ShowInterface, which chooses among the interfaces
    // the history holds.
    if (!TrafficGraphForm->Showing()) {
        TrafficHistory.Interrupt();
        RecordCounters();
    }
    TrafficGraphForm->ShowInterface(position < PageCount ? std::optional<uint32_t>(PageIfIndex[position])
                                                         : std::nullopt);
}
