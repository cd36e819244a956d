// The main window: its controls, the refresh and the handlers.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/counters/CounterTable.h"
#include "core/rates/IfRateRecord.h"
#include "core/table/IfTableSnapshot.h"
#include "core/history/TrafficHistory.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TTrafficGraphForm;
class TListMenu;

class TForm1 : public TForm {
public:
    // Reads its tables through `fetchIfTable`: the program passes
    // FetchIfTable, tests a scripted sequence of tables. Why a read failed
    // is written once for each spell of failures (table/TableReadLog.h).
    // The traffic graph follows every interface's counters read through
    // `fetchCounters` (the program: ReadInterfaceCounters), only while it
    // is shown; without it the graph lists no interface.
    explicit TForm1(IfTableFetcher fetchIfTable, CounterFetcher fetchCounters = {});
    // The graph window goes first: it reads the history.
    ~TForm1() override;

    // The form's controls, bound by name to the objects of Unit1.dfm.
    TButton* Button1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet1 = nullptr;
    TTabSheet* TabSheet2 = nullptr;
    TTabSheet* TabSheet3 = nullptr;
    TTabSheet* TabSheet4 = nullptr;
    TTabSheet* TabSheet5 = nullptr;
    TTabSheet* TabSheet6 = nullptr;
    TTabSheet* TabSheet7 = nullptr;
    TTabSheet* TabSheet8 = nullptr;
    TTimer* Timer1 = nullptr;
    TButton* Button2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* Button3 = nullptr;
    TTabSheet* TabSheet9 = nullptr;
    TListBox* ListBox = nullptr;

    // Made here, not in Unit1.dfm: the context menu of every list, and the
    // traffic graph window, made when it is first asked for.
    TListMenu* ListMenu = nullptr;
    TTrafficGraphForm* TrafficGraphForm = nullptr;

    // The handlers the form binds by name.
    // "Update": one refresh, which reads the table once and rewrites every
    // page from it.
    void Button1Click();
    // The timer's tick: a refresh, unless the failure message is open.
    void Timer1Timer();
    // "Close": ends the program.
    void Button2Click();
    // "Sort By Index": refreshes in the new order and clears the peaks.
    void CheckBox1Click();
    // "Reset MAX": clears the peaks.
    void Button3Click();
    // The menu's "Traffic Graph...": the window, on the interface of the
    // list's page ("All": the first interface).
    void TrafficGraphClick(TListBox& list);

private:
    TPublished Published();

    std::array<TListBox*, kIfTableCapacity> IfListBox{};
    std::array<TTabSheet*, kIfTableCapacity> IfTabSheet{};
    TIfRateRecords IfRate;
    TIfRateRecord TotalRate;

    // Reads every interface's counters into the traffic graph's history.
    void RecordCounters();

    // Every interface's true rates over the last minutes, followed by name,
    // for the traffic graph.
    TTrafficHistory TrafficHistory;
    // The index (dwIndex) of each page's interface at the last refresh, so
    // the graph opens on the interface of the page it is asked from.
    std::array<uint32_t, kIfTableCapacity> PageIfIndex{};
    uint32_t PageCount = 0;

    IfTableFetcher fetchIfTable_;
    CounterFetcher fetchCounters_;
    std::unique_ptr<CounterTable> counters_;
    // The failure message of a refresh is waiting for its OK.
    bool failureMessageOpen_ = false;
};
