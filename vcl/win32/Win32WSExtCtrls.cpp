// The handle of the window timer: SetTimer on a message-only window of its
// own, so a tick finds its timer through the window and needs no table of
// timers.
#include <stdexcept>

#include "vcl/ExtCtrls.h"
#include "vcl/win32/Win32Windows.h"

namespace {

const UINT_PTR kTimerId = 1;

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

const wchar_t* TimerClass()
{
    static const bool registered = (Win32RegisterWindowClass(L"VantrelTimer", TimerProc, false), true);
    (void)registered;
    return L"VantrelTimer";
}

class TWin32WSTimer final : public TWSTimer, public Win32Window {
public:
    explicit TWin32WSTimer(TTimer& owner) : owner_(owner)
    {
        Attach(CreateWindowExW(0, TimerClass(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, Win32Instance(),
                               nullptr),
               "timer");
    }
    ~TWin32WSTimer() override { Destroy(); }

    void Restart(unsigned interval, bool enabled) override
    {
        KillTimer(hwnd_, kTimerId);
        if (enabled && interval > 0 && !SetTimer(hwnd_, kTimerId, interval, nullptr))
            throw std::runtime_error("cannot start the timer: error " + std::to_string(GetLastError()));
    }

    void Tick()
    {
        Win32Guarded([this] { owner_.Timer(); });
    }

private:
    TTimer& owner_;
};

LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && wParam == kTimerId) {
        if (auto* timer = dynamic_cast<TWin32WSTimer*>(Win32Window::FromHandle(window))) {
            timer->Tick();
            return 0;
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<TWSTimer> CreateWSTimer(TTimer& timer)
{
    return std::make_unique<TWin32WSTimer>(timer);
}
