// The main window: its controls, the refresh and the handlers.
#pragma once

#include <array>

#include "core/IfRateRecord.h"
#include "core/IfTableSnapshot.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TForm1 : public TForm {
public:
    // Reads its tables through `fetchIfTable`: the program passes
    // FetchIfTable, tests a scripted sequence of tables.
    explicit TForm1(IfTableFetcher fetchIfTable);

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

private:
    TPublished Published();

    std::array<TListBox*, kIfTableCapacity> IfListBox{};
    std::array<TTabSheet*, kIfTableCapacity> IfTabSheet{};
    TIfRateRecords IfRate;
    TIfRateRecord TotalRate;

    IfTableFetcher fetchIfTable_;
    // The failure message of a refresh is waiting for its OK.
    bool failureMessageOpen_ = false;
};
