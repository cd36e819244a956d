#include "ui/Unit1.h"

#include <QScopedValueRollback>
#include <QString>

#include <utility>

#include "core/ReportText.h"
#include "ui_Unit1.h"
#include "vcl/Dialogs.h"

namespace {

void AddLines(TListBox& list, const ReportLines& lines)
{
    for (const std::string& line : lines)
        list.Items.Add(line);
}

}  // namespace

TForm1::TForm1(IfTableFetcher fetchIfTable) : fetchIfTable_(std::move(fetchIfTable))
{
    // The window icon lives in this library's resources.
    Q_INIT_RESOURCE(vantrel);
    Ui::TForm1 form;
    form.setupUi(this);
    BindControls(form);

    const std::array<TTabSheet*, kIfTableCapacity> interfacePages{
        TabSheet1, TabSheet2, TabSheet3, TabSheet4, TabSheet5, TabSheet6, TabSheet7, TabSheet8};
    for (uint32_t r = 0; r < kIfTableCapacity; ++r) {
        auto* list = new TListBox(interfacePages[r]);
        list->Align = alClient;
        list->setObjectName(QStringLiteral("ListBox%1").arg(r + 1));
        list->DoubleBuffered = true;
        IfListBox[r] = list;
    }
    IfTabSheet = interfacePages;
    ListBox->DoubleBuffered = true;
    IfRate = {};
    TotalRate = {};

    // The form's one non-visual component: uic makes widgets only.
    Timer1 = new TTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->OnTimer = [this] { Timer1Timer(); };

    Button1Click();
}

void TForm1::BindControls(const Ui::TForm1& form)
{
    Button1 = form.Button1;
    PageControl1 = form.PageControl1;
    TabSheet1 = form.TabSheet1;
    TabSheet2 = form.TabSheet2;
    TabSheet3 = form.TabSheet3;
    TabSheet4 = form.TabSheet4;
    TabSheet5 = form.TabSheet5;
    TabSheet6 = form.TabSheet6;
    TabSheet7 = form.TabSheet7;
    TabSheet8 = form.TabSheet8;
    Button2 = form.Button2;
    CheckBox1 = form.CheckBox1;
    Button3 = form.Button3;
    TabSheet9 = form.TabSheet9;
    ListBox = form.ListBox;
}

void TForm1::Button1Click()
{
    const IfTableSnapshot table = fetchIfTable_(CheckBox1->Checked);
    if (table.status != kNoError) {
        const QScopedValueRollback<bool> messageOpen(failureMessageOpen_, true);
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
        UpdateRate(IfRate[r], row.dwInOctets, row.dwOutOctets);
        AddLines(*IfListBox[r], InterfaceFigureLines(IfRate[r]));
        AddLines(*ListBox, AllPageLines(row, IfRate[r]));
        FoldTotals(TotalRate, IfRate[r]);
        IfListBox[r]->Items.EndUpdate();
    }
    for (uint32_t r = count; r < kIfTableCapacity; ++r) {
        IfListBox[r]->Clear();
        IfTabSheet[r]->TabVisible = false;
        IfListBox[r]->Items.Add(EmptyPageLine);
    }
    AddLines(*ListBox, SummaryLines(TotalRate));
    ListBox->Items.EndUpdate();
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
