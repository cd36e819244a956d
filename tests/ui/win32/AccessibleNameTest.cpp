// What a screen reader on Windows is told a list is called: asked through
// the accessibility call (AccessibleObjectFromWindow, then get_accName),
// each page's list answers with its page's caption. Windows' own proxy
// would find no name for a list without a label before it; the name comes
// from dynamic annotation. Where the system keeps no annotations (Wine's
// oleacc), its proxy reads the window text instead, and the test says so.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <memory>
#include <string>

#include "NativeTestSupport.h"
#include "ScriptedTables.h"
#include "WindowProbes.h"
#include "WindowTestSupport.h"
#include "WindowText.h"
#include "vcl/win32/Win32Widgets.h"

namespace {

std::string Hex(HRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(result));
    return text;
}

// The name the accessibility call gives `window`, or why there is none.
std::string AccessibleName(HWND window)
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
    BSTR name = nullptr;
    const HRESULT named = accessible->get_accName(self, &name);
    accessible->Release();
    std::string text = named == S_OK && name ? Utf8(name) : "(no name: " + Hex(named) + ")";
    SysFreeString(name);
    return text;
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

}  // namespace
