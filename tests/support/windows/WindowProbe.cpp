// Looks at the running program's window from outside, as another program
// on the same desktop would:
//
//   window_probe lines CAPTION   the lines of the list on the shown page,
//                                once the window is there and filled
//   window_probe button CAPTION TEXT
//                                the screen point in the middle of a button
//   window_probe focus CAPTION   the control with the keyboard focus and the
//                                push buttons: class, text and style each
//   window_probe frame CAPTION   the window's outer frame and the work area
//                                of its monitor, "left top right bottom"
//   window_probe move CAPTION LEFT TOP
//                                moves the window's outer frame there, the
//                                Win32 way (Wine keeps its own place of a
//                                window no window manager manages, so an X
//                                client cannot move it)
//
// Lines are read with the wide LB_GETTEXT and printed as UTF-8. Exit code
// 0 on success, 1 when the window or control is not found in time, 2 on
// wrong use.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "WindowText.h"

namespace {

const DWORD kWaitMs = 30000;

// The first visible child window for which `match` holds.
template <class Match>
HWND FindChild(HWND parent, Match match)
{
    struct Search {
        Match& match;
        HWND found;
    } search{match, nullptr};
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (!IsWindowVisible(child) || !search.match(child))
                return TRUE;
            search.found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Polls for `find` until it gives a window or the wait is over.
template <class Find>
HWND WaitFor(Find find)
{
    const ULONGLONG end = GetTickCount64() + kWaitMs;
    for (;;) {
        if (HWND window = find())
            return window;
        if (GetTickCount64() >= end)
            return nullptr;
        Sleep(50);
    }
}

// The shown window of that caption; says so when there is none.
HWND Form(const std::wstring& caption)
{
    HWND found = WaitFor([&caption] {
        HWND form = FindWindowW(nullptr, caption.c_str());
        return form && IsWindowVisible(form) ? form : nullptr;
    });
    if (!found)
        std::fprintf(stderr, "no window '%s'\n", Utf8(caption).c_str());
    return found;
}

int Lines(const std::wstring& caption)
{
    HWND form = Form(caption);
    if (!form)
        return 1;
    HWND list = WaitFor([form]() -> HWND {
        HWND list = FindChild(form, [](HWND child) { return ClassOf(child) == "ListBox"; });
        return list && SendMessageW(list, LB_GETCOUNT, 0, 0) > 0 ? list : nullptr;
    });
    if (!list) {
        std::fprintf(stderr, "no filled list on the window's shown page\n");
        return 1;
    }
    const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, i, 0);
        if (length < 0)
            return 1;
        std::wstring line(static_cast<size_t>(length) + 1, L'\0');
        line.resize(
            static_cast<size_t>(SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()))));
        std::printf("%s\n", Utf8(line).c_str());
    }
    return 0;
}

int Button(const std::wstring& caption, const std::string& text)
{
    HWND form = Form(caption);
    HWND button =
        form ? FindChild(form,
                         [&text](HWND child) { return ClassOf(child) == "Button" && TextOf(child) == text; })
             : nullptr;
    if (!button) {
        std::fprintf(stderr, "no button '%s' on a window '%s'\n", text.c_str(), Utf8(caption).c_str());
        return 1;
    }
    RECT rect{};
    GetWindowRect(button, &rect);
    std::printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    return 0;
}

// A window as "class \"text\" style", or "none".
std::string Described(HWND window)
{
    if (!window)
        return "none";
    char style[16];
    std::snprintf(style, sizeof style, "%08lX",
                  static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    return ClassOf(window) + " \"" + TextOf(window) + "\" " + style;
}

int Focus(const std::wstring& caption)
{
    HWND form = Form(caption);
    if (!form)
        return 1;
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info)) {
        std::fprintf(stderr, "no thread information for the window\n");
        return 1;
    }
    std::printf("focus: %s\n", Described(info.hwndFocus).c_str());
    EnumChildWindows(
        form,
        [](HWND child, LPARAM) -> BOOL {
            const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (ClassOf(child) == "Button" && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON))
                std::printf("button: %s\n", Described(child).c_str());
            return TRUE;
        },
        0);
    return 0;
}

int Frame(const std::wstring& caption)
{
    HWND form = Form(caption);
    if (!form)
        return 1;
    RECT outer{};
    GetWindowRect(form, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& work = monitor.rcWork;
    std::printf("frame: %ld %ld %ld %ld\nwork: %ld %ld %ld %ld\n", outer.left, outer.top, outer.right,
                outer.bottom, work.left, work.top, work.right, work.bottom);
    return 0;
}

int Move(const std::wstring& caption, const char* left, const char* top)
{
    HWND form = Form(caption);
    if (!form)
        return 1;
    if (!SetWindowPos(form, nullptr, std::atoi(left), std::atoi(top), 0, 0,
                      SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE)) {
        std::fprintf(stderr, "the window did not move (error %lu)\n", GetLastError());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "lines") == 0)
        return Lines(Wide(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "button") == 0)
        return Button(Wide(argv[2]), argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "focus") == 0)
        return Focus(Wide(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "frame") == 0)
        return Frame(Wide(argv[2]));
    if (argc == 5 && std::strcmp(argv[1], "move") == 0)
        return Move(Wide(argv[2]), argv[3], argv[4]);
    std::fprintf(stderr,
                 "usage: window_probe lines CAPTION | button CAPTION TEXT | focus CAPTION | frame CAPTION"
                 " | move CAPTION LEFT TOP\n");
    return 2;
}
