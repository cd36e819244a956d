// What a screen reader on Windows is told a list is called: asked through
// the accessibility call (AccessibleObjectFromWindow, then get_accName),
// each page's list answers with its page's caption. Windows' own proxy
// would find no name for a list without a label before it; the name comes
// from dynamic annotation. Where the system keeps no annotations (Wine's
// oleacc), its proxy reads the window text instead, and the test says so.
// And what a screen reader hears when a refresh changes the line it reads.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <memory>
#include <string>
#include <vector>

#include "NativeTestSupport.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "WindowText.h"
#include "vcl/ExtCtrls.h"
#include "vcl/StdCtrls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

using AccessibleGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);

// What the accessibility call gives `window` through `get`, or why there
// is nothing.
std::string AccessibleText(HWND window, AccessibleGetter get)
{
    IAccessible* accessible = nullptr;
    const HRESULT got = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                   reinterpret_cast<void**>(&accessible));
    if (FAILED(got) || !accessible)
        return "(no accessible object: " + Hex(got) + ")";
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT answered = (accessible->*get)(self, &text);
    accessible->Release();
    std::string result = answered == S_OK && text ? Utf8(text) : "(nothing: " + Hex(answered) + ")";
    SysFreeString(text);
    return result;
}

std::string AccessibleName(HWND window)
{
    return AccessibleText(window, &IAccessible::get_accName);
}

// Whether the system keeps a name annotated on a window: a list box of its
// own is given one that differs from its window text, and read back. Empty
// when it does, else what it answered.
std::string AnnotationRefused()
{
    HWND list = CreateWindowExW(0, L"LISTBOX", L"window text", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!list)
        return "no list box could be made";
    std::string refused;
    IAccPropServices* services = nullptr;
    HRESULT result = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_IAccPropServices, reinterpret_cast<void**>(&services));
    if (FAILED(result)) {
        refused = "CoCreateInstance(CLSID_AccPropServices) answered " + Hex(result);
    } else {
        result = services->SetHwndPropStr(list, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                          PROPID_ACC_NAME, L"annotated");
        const std::string read = AccessibleName(list);
        if (FAILED(result) || read != "annotated")
            refused = "IAccPropServices::SetHwndPropStr answered " + Hex(result) + ", get_accName then \"" +
                      read + "\"";
        MSAAPROPID name = PROPID_ACC_NAME;
        services->ClearHwndProps(list, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
        services->Release();
    }
    DestroyWindow(list);
    return refused;
}

TEST(AccessibleNameTest, EachListIsNamedAfterItsPageThroughTheAccessibilityCall)
{
    ScriptedTables tables{Table({{2, "eth0", 1, 1}})};
    const auto form = FormWithoutTimer(tables.Fetcher());
    ShowAndSettle(*form);
    for (int page = 1; page <= 9; ++page) {
        const std::string caption = Sheet(*form, page).Caption;
        const std::string name = AccessibleName(Native(PageList(*form, page)));
        std::printf("the list of %s is called: %s\n", caption.c_str(), name.c_str());
        EXPECT_EQ(name, caption);
    }
    const std::string refused = AnnotationRefused();
    if (!refused.empty())
        GTEST_SKIP() << "this system keeps no annotated names (" << refused
                     << "); the names above come from the lists' window texts";
}

// The graph window's controls: its text lines are labels read as they
// stand, the picture is named and described, and the drop-down list is
// named. The description and the drop-down list's name exist only as
// annotations, which Wine's oleacc does not keep.
TEST(AccessibleNameTest, LabelsPaintBoxesAndDropDownListsAreNamedThroughTheAccessibilityCall)
{
    TForm form;
    form.ClientWidth = 300;
    form.ClientHeight = 200;
    auto* label = new TLabel(&form);
    label->Parent = &form;
    label->SetBounds(8, 8, 280, 16);
    label->Caption = "Received: now 1.23 MB/s, average 0.98 MB/s, peak 2.50 MB/s";
    auto* box = new TPaintBox(&form);
    box->Parent = &form;
    box->SetBounds(8, 30, 280, 100);
    box->AccessibleName = "Traffic of eth0";
    box->AccessibleDescription = "Received: now 1.23 MB/s";
    auto* combo = new TComboBox(&form);
    combo->Parent = &form;
    combo->SetBounds(8, 140, 150, 21);
    combo->AccessibleName = "Interface";
    combo->SetItems({"eth0", "lo"}, 0);
    ShowAndSettle(form);

    EXPECT_EQ(AccessibleName(Native(*label)), std::string(label->Caption));
    EXPECT_EQ(AccessibleName(Native(*box)), "Traffic of eth0");
    box->AccessibleName = "Traffic of lo";
    EXPECT_EQ(AccessibleName(Native(*box)), "Traffic of lo");
    const std::string refused = AnnotationRefused();
    if (!refused.empty())
        GTEST_SKIP() << "this system keeps no annotations (" << refused
                     << "); the paint box's description and the drop-down list's name go unchecked";
    EXPECT_EQ(AccessibleText(Native(*box), &IAccessible::get_accDescription), "Received: now 1.23 MB/s");
    EXPECT_EQ(AccessibleName(Native(*combo)), "Interface");
}

// What a WinEvent hook hears of names changing. The hook calls back
// without a context of ours, so the events go to this one list.
struct NameChange {
    HWND window;
    LONG object;
    LONG child;
    bool operator==(const NameChange& other) const
    {
        return window == other.window && object == other.object && child == other.child;
    }
};

std::vector<NameChange>& HeardNameChanges()
{
    static std::vector<NameChange> heard;
    return heard;
}

void CALLBACK HearNameChange(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD)
{
    if (event == EVENT_OBJECT_NAMECHANGE)
        HeardNameChanges().push_back({window, object, child});
}

void PrintTo(const NameChange& change, std::ostream* out)
{
    *out << "window " << change.window << " object " << change.object << " child " << change.child;
}

// The row of the first line of `list` that starts with `prefix`.
int RowOf(const TListBox& list, const std::string& prefix)
{
    const Lines lines = LinesOf(list);
    for (size_t row = 0; row < lines.size(); ++row) {
        if (lines[row].rfind(prefix, 0) == 0)
            return static_cast<int>(row);
    }
    return -1;
}

// A refresh that changes the text of the focused line of a list tells
// assistive tools that this line's name changed: one event, for the list's
// client object and the line's child id (its row + 1). Lines without the
// keyboard's focus change silently.
TEST(AccessibleNameTest, ARefreshThatChangesTheFocusedLineSaysItsNameChanged)
{
    // Each read brings new octet counts: the figures change every time.
    ScriptedTables tables;
    for (uint32_t read = 1; read <= 8; ++read)
        tables.Queue(Table({{2, "eth0", 1000 * read * read, 700 * read * read}}));
    const auto form = FormWithoutTimer(tables.Fetcher());
    ShowAndSettle(*form);
    form->PageControl1->ActivePage = form->TabSheet1;
    TListBox& list = PageList(*form, 1);
    HWND native = Native(list);

    struct Case {
        const char* name;
        bool listFocused;
        const char* caretLine;  // where the list's caret stands
        bool changes;           // whether the refresh changes that line
    };
    const std::vector<Case> cases{
        {"a figure, focused", true, "InOctetsPerSec = ", true},
        {"a field that stays, focused", true, "Index = ", false},
        {"a figure, the focus on Update", false, "InOctetsPerSec = ", true},
        {"another figure, focused", true, "OutOctetsPerSec = ", true},
    };
    const HWINEVENTHOOK hook =
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, HearNameChange,
                        GetCurrentProcessId(), GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
    ASSERT_NE(hook, nullptr) << "no WinEvent hook: error " << GetLastError();
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        const int row = RowOf(list, each.caretLine);
        ASSERT_GE(row, 0);
        SetForegroundWindow(Native(*form));
        SetFocus(each.listFocused ? native : Native(*form->Button1));
        SendMessageW(native, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        Settle();
        ASSERT_EQ(SendMessageW(native, LB_GETCARETINDEX, 0, 0), row);
        HeardNameChanges().clear();

        const std::string before = LinesOf(list)[static_cast<size_t>(row)];
        form->Button1->Click();
        const std::string after = LinesOf(list)[static_cast<size_t>(row)];
        ASSERT_EQ(before != after, each.changes) << before << " became " << after;
        // Delivered as messages to this thread; a refresh's time at most.
        WaitUntil([] { return !HeardNameChanges().empty(); }, 1000);
        Settle();
        const bool told = each.listFocused && each.changes;
        const std::vector<NameChange> expected =
            told ? std::vector<NameChange>{{native, OBJID_CLIENT, row + 1}} : std::vector<NameChange>{};
        EXPECT_EQ(HeardNameChanges(), expected);
        EXPECT_EQ(SendMessageW(native, LB_GETCARETINDEX, 0, 0), row) << "the caret moved";
    }
    UnhookWinEvent(hook);
}

}  // namespace
