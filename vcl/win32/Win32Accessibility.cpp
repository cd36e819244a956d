#include "vcl/win32/Win32Accessibility.h"

#include <oleacc.h>

namespace {

// The annotation service of oleacc; null where COM or the service is
// missing (the window then goes without).
IAccPropServices* AnnotationService()
{
    IAccPropServices* services = nullptr;
    if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                reinterpret_cast<void**>(&services))))
        return nullptr;
    return services;
}

std::wstring Wide(const std::string& text)
{
    // 8-bit text is in the system's code page, as the window texts are.
    const int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

}  // namespace

bool Win32AnnotateName(HWND window, const std::string& name)
{
    IAccPropServices* services = AnnotationService();
    if (!services)
        return false;
    const HRESULT set = services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                                                 PROPID_ACC_NAME, Wide(name).c_str());
    services->Release();
    return SUCCEEDED(set);
}

void Win32ClearNameAnnotation(HWND window)
{
    IAccPropServices* services = AnnotationService();
    if (!services)
        return;
    MSAAPROPID name = PROPID_ACC_NAME;
    services->ClearHwndProps(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &name, 1);
    services->Release();
}

void Win32TellItemRenamed(HWND window, int row)
{
    // Items are the client object's children, counted from 1.
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, window, OBJID_CLIENT, row + 1);
}
