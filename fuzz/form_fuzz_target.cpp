// One fuzz input is any text, read as a form description: once as the
// main window's form (its class and every published field and method of
// TForm1) and once as a form of another class that publishes no fields.
// The result is a form, every published field bound, or an EReadError
// that names a line of the text; after an error the form holds nothing of
// the read (no component, no field bound). Anything else thrown, a crash
// or a leak (LeakSanitizer) is a fault. The widget set is the class
// layer's fake one, which only keeps what it is told.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "vcl/fake/FakeWidgetSet.h"
#include "vcl/ComCtrls.h"
#include "vcl/ExtCtrls.h"
#include "vcl/FormReader.h"
#include "vcl/Forms.h"
#include "vcl/StdCtrls.h"

namespace {

void Require(bool promise, const char* what, const std::string& detail = {})
{
    if (!promise) {
        std::fprintf(stderr, "form fuzz target: broken promise: %s %s\n", what, detail.c_str());
        __builtin_trap();
    }
}

// The fields and methods TForm1 publishes, by the same names and types.
class FuzzForm : public TForm {
public:
    TButton* Button1 = nullptr;
    TPageControl* PageControl1 = nullptr;
    TTabSheet* TabSheet[9] = {};
    TTimer* Timer1 = nullptr;
    TButton* Button2 = nullptr;
    TCheckBox* CheckBox1 = nullptr;
    TButton* Button3 = nullptr;
    TListBox* ListBox = nullptr;

    TPublished MainWindowFields()
    {
        TPublished published;
        published.Field("Button1", Button1)
            .Field("PageControl1", PageControl1)
            .Field("Timer1", Timer1)
            .Field("Button2", Button2)
            .Field("CheckBox1", CheckBox1)
            .Field("Button3", Button3)
            .Field("ListBox", ListBox);
        for (int page = 0; page < 9; ++page)
            published.Field(kSheetNames[page], TabSheet[page]);
        return Methods(published);
    }

    TPublished NoFields()
    {
        TPublished published;
        return Methods(published);
    }

    bool AnyFieldBound() const
    {
        bool bound = Button1 || PageControl1 || Timer1 || Button2 || CheckBox1 || Button3 || ListBox;
        for (const TTabSheet* sheet : TabSheet)
            bound = bound || sheet;
        return bound;
    }

    bool EveryFieldBound() const
    {
        bool bound = Button1 && PageControl1 && Timer1 && Button2 && CheckBox1 && Button3 && ListBox;
        for (const TTabSheet* sheet : TabSheet)
            bound = bound && sheet;
        return bound;
    }

private:
    static constexpr const char* kSheetNames[9] = {"TabSheet1", "TabSheet2", "TabSheet3",
                                                   "TabSheet4", "TabSheet5", "TabSheet6",
                                                   "TabSheet7", "TabSheet8", "TabSheet9"};

    TPublished& Methods(TPublished& published)
    {
        for (const char* name :
             {"Button1Click", "Timer1Timer", "Button2Click", "CheckBox1Click", "Button3Click", "GoClick"})
            published.Method(name, [] {});
        return published;
    }
};

// "form description, line N: ..." with N a line of the text.
void RequireLineNamed(const std::string& message, std::string_view text)
{
    const std::string head = "form description, line ";
    Require(message.compare(0, head.size(), head) == 0, "the error names a line:", message);
    char* end = nullptr;
    const long line = std::strtol(message.c_str() + head.size(), &end, 10);
    long lines = 1;
    for (const char c : text)
        lines += c == '\n';
    Require(line >= 1 && line <= lines && end && *end == ':', "the line is one of the text's:", message);
}

void Read(std::string_view text, bool asMainWindow)
{
    FuzzForm form;
    const TPublished published = asMainWindow ? form.MainWindowFields() : form.NoFields();
    try {
        ReadForm(form, asMainWindow ? "TForm1" : "TProbeForm", text, published);
    } catch (const EReadError& error) {
        RequireLineNamed(error.what(), text);
        Require(form.ComponentCount() == 0, "nothing of a failed read is left in the form");
        Require(!form.AnyFieldBound(), "no field bound to what a failed read made");
        return;
    }
    Require(!asMainWindow || form.EveryFieldBound(), "every published field bound");
    for (int i = 0; i < form.ComponentCount(); ++i) {
        const TComponent* component = form.Components(i);
        Require(component->Owner() == &form && form.FindComponent(component->Name) == component,
                "each component owned by the form under its own name");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy exactly as long as the input, so any read past it is caught.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Read(text, true);
    Read(text, false);
    // The fake widget set's record of destroyed objects would only grow.
    Screen().destroyed.clear();
    Screen().boxes.clear();
    return 0;
}
