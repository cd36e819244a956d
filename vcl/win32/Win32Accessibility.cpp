/*
 * Sets and clears name and description annotations on a window's client object and announces
 * renamed list items; both setting and clearing get a service object of their own and release it
 * before returning, so nothing is kept here between calls.
 */
#include "vcl/win32/Win32Accessibility.h"

#include <iterator>

#include <oleacc.h>

namespace {

// The annotation service of oleacc; null where COM or the service is
// missing (the window then goes without).
IAccPropServices* AnnotationService()
{
    // The caller owns the reference returned and must release it.
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

bool Annotate(HWND window, const MSAAPROPID& property, const std::string& text)
{
    IAccPropServices* services = AnnotationService();
    if (!services)
        return false;
    const HRESULT set = services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                 property, Win32WideText(text).c_str());
    services->Release();
    return SUCCEEDED(set);
}

}  // namespace

bool Win32AnnotateName(HWND window, const std::string& name)
{
    return Annotate(window, PROPID_ACC_NAME, name);
}

bool Win32AnnotateDescription(HWND window, const std::string& description)
{
    return Annotate(window, PROPID_ACC_DESCRIPTION, description);
}

void Win32ClearAnnotations(HWND window)
{
    IAccPropServices* services = AnnotationService();
    if (!services)
        return;
    // Has to list every property that the functions above annotate; one left out would stay on the
    // window handle.
    MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION};
    services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, properties,
                             static_cast<int>(std::size(properties)));
    services->Release();
}

// Row 0 is child 1, because child 0 (CHILDID_SELF) means the list itself; a row of -1 would
// therefore announce the list as renamed.
void Win32TellItemRenamed(HWND window, int row)
{
    // Items are the client object's children, counted from 1.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, row + 1);
}
