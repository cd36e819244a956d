// The traffic graph window: one interface's received and sent bytes per
// second over the last minutes, drawn from the history the main window
// records while this window is shown.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/graph/TrafficGraphView.h"
#include "core/history/TrafficHistory.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

class TTrafficGraphForm : public TForm {
public:
    // Shows what `history` holds; the main window records into it.
    TTrafficGraphForm(TComponent* owner, const TTrafficHistory& history);

    // The form's controls, bound by name to the objects of
    // TrafficGraphForm.dfm.
    TComboBox* ComboBox1 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* Button1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;

    // Shows the interface the window's table gives `ifIndex` (the first
    // one read if there is none such) and brings the window to the front.
    void ShowInterface(std::optional<uint32_t> ifIndex);
    // After each refresh: the interfaces read, the figures and the picture.
    void HistoryChanged();

    // The handlers the form binds by name.
    void ComboBox1Change();
    // "bits": the figures in bits per second.
    void CheckBox1Click();
    // "Close", and Escape.
    void Button1Click();
    void PaintBox1Paint();

private:
    TPublished Published();
    // The drop-down list names the interfaces of the last read, and the
    // one shown, selected, while it is missing from the reads.
    void ListInterfaces();
    void ShowFigures();

    const TTrafficHistory& history_;
    // What the box shows and what it has on the screen.
    TTrafficGraphView view_;
    // Kept by name: a re-sort, or an interface going and coming back,
    // even under a new index, leaves the one shown. Empty: none.
    std::string shown_;
    // The name of each item of the drop-down list.
    std::vector<std::string> listed_;
};
