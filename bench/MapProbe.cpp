// Starts a program under an X server and times, from just before it is
// started, the first map of its top-level window and the first drawing into
// it (XDamage). With --watch it then counts the window's updates (drawings
// that reach the X server), which shows how often the program repaints while
// nobody touches it: SIGUSR1 starts the count afresh, SIGUSR2 or the end of
// SECONDS prints it and ends the probe. A second top-level window of the
// program (a window it opens later, such as the traffic graph) is counted
// on its own, with the bounding box of all it redrew, to show which part of
// it a refresh repaints.
//
//   map_probe [--watch SECONDS] -- PROGRAM [ARGS...]
//
// Prints "pid=N", then "map_ms=X paint_ms=Y" and, with --watch,
// "updates=N seconds=S" and, when the program showed a second window,
// "second_window updates=N seconds=S redrawn=WxH+X+Y size=WxH" (redrawn
// 0x0+0+0: nothing). The program keeps running when the probe exits.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <ctime>
#include <set>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// _NET_WM_PID of a window, or 0.
long WindowPid(Display* display, Window window)
{
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = 0;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data != nullptr) {
        if (items == 1 && format == 32) {
            pid = *reinterpret_cast<long*>(data);
        }
        XFree(data);
    }
    return pid;
}

// What one window redrew while watched: how often, and the bounding box of
// every region drawn.
struct Redrawn {
    long updates = 0;
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    void Add(const XRectangle& box)
    {
        if (box.width == 0 || box.height == 0) {
            return;
        }
        if (right == left) {
            left = box.x;
            top = box.y;
            right = box.x + box.width;
            bottom = box.y + box.height;
            return;
        }
        left = std::min(left, static_cast<int>(box.x));
        top = std::min(top, static_cast<int>(box.y));
        right = std::max(right, box.x + box.width);
        bottom = std::max(bottom, box.y + box.height);
    }
};

// Takes a window's damage so the next drawing reports again, and returns
// the bounding box of what was drawn since the last time (one more round
// trip, so only for the window whose redrawn part is shown).
XRectangle TakeDamage(Display* display, Damage damage)
{
    const XserverRegion parts = XFixesCreateRegion(display, nullptr, 0);
    XDamageSubtract(display, damage, None, parts);
    int count = 0;
    XRectangle bounds{};
    XRectangle* rects = XFixesFetchRegionAndBounds(display, parts, &count, &bounds);
    if (rects) {
        XFree(rects);
    }
    XFixesDestroyRegion(display, parts);
    return bounds;
}

int IgnoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

volatile sig_atomic_t restartCount = 0;
volatile sig_atomic_t stopCount = 0;

void OnSignal(int signal)
{
    if (signal == SIGUSR1) {
        restartCount = 1;
    } else {
        stopCount = 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    double watchSeconds = 0;
    int first = 1;
    while (first < argc && std::strcmp(argv[first], "--") != 0) {
        if (std::strcmp(argv[first], "--watch") == 0 && first + 1 < argc) {
            watchSeconds = std::atof(argv[first + 1]);
            first += 2;
        } else {
            std::fprintf(stderr, "usage: map_probe [--watch SECONDS] -- PROGRAM [ARGS...]\n");
            return 2;
        }
    }
    if (first + 1 >= argc) {
        std::fprintf(stderr, "usage: map_probe [--watch SECONDS] -- PROGRAM [ARGS...]\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "map_probe: cannot open the X display\n");
        return 1;
    }
    fcntl(ConnectionNumber(display), F_SETFD, FD_CLOEXEC);
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(display, &damageEvent, &damageError)) {
        std::fprintf(stderr, "map_probe: the X server has no DAMAGE extension\n");
        return 1;
    }
    int fixesEvent = 0;
    int fixesError = 0;
    if (!XFixesQueryExtension(display, &fixesEvent, &fixesError)) {
        std::fprintf(stderr, "map_probe: the X server has no XFIXES extension\n");
        return 1;
    }
    // Windows may vanish between their events and our requests.
    XSetErrorHandler(IgnoreErrors);
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, False);

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);

    const double start = NowMs();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("map_probe: fork");
        return 1;
    }
    if (pid == 0) {
        signal(SIGUSR1, SIG_DFL);
        signal(SIGUSR2, SIG_DFL);
        execvp(argv[first + 1], argv + first + 1);
        std::perror("map_probe: exec");
        _exit(127);
    }
    std::printf("pid=%d\n", static_cast<int>(pid));
    std::fflush(stdout);

    // Damage is watched from creation on, so a paint right after the map is
    // not missed; only the window that gets mapped is reported.
    std::set<Window> created;
    Window mapped = None;
    Window second = None;
    Redrawn secondRedrawn;
    double mapMs = -1;
    double paintMs = -1;
    long updates = 0;
    double watchStart = 0;
    double watchEnd = 0;
    const double giveUp = start + 30000;
    for (;;) {
        const double now = NowMs();
        const double deadline = paintMs < 0 ? giveUp : watchEnd;
        if (now >= deadline || (paintMs >= 0 && stopCount)) {
            break;
        }
        if (restartCount) {
            restartCount = 0;
            updates = 0;
            secondRedrawn = Redrawn{};
            watchStart = now;
        }
        if (XPending(display) == 0) {
            pollfd fd{ConnectionNumber(display), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(deadline - now) + 1);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && event.xcreatewindow.parent == root &&
            !event.xcreatewindow.override_redirect) {
            created.insert(event.xcreatewindow.window);
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (event.type == MapNotify && mapped == None && created.count(event.xmap.window) != 0 &&
                   WindowPid(display, event.xmap.window) == pid) {
            mapped = event.xmap.window;
            mapMs = NowMs() - start;
        } else if (event.type == MapNotify && mapped != None && second == None &&
                   event.xmap.window != mapped && created.count(event.xmap.window) != 0 &&
                   WindowPid(display, event.xmap.window) == pid) {
            second = event.xmap.window;
        } else if (event.type == damageEvent + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            if (damage.drawable == second) {
                const XRectangle drawn = TakeDamage(display, damage.damage);
                if (paintMs >= 0) {
                    ++secondRedrawn.updates;
                    secondRedrawn.Add(drawn);
                }
                continue;
            }
            // Take the damage so the next drawing reports again.
            XDamageSubtract(display, damage.damage, None, None);
            if (damage.drawable != mapped) {
                continue;
            }
            if (paintMs < 0) {
                paintMs = NowMs() - start;
                std::printf("map_ms=%.1f paint_ms=%.1f\n", mapMs, paintMs);
                std::fflush(stdout);
                if (watchSeconds <= 0) {
                    break;
                }
                watchStart = NowMs();
                watchEnd = watchStart + watchSeconds * 1e3;
            } else {
                ++updates;
            }
        }
    }
    if (paintMs < 0) {
        std::printf("map_ms=%.1f paint_ms=-1\n", mapMs);
        return 1;
    }
    if (watchSeconds > 0) {
        const double seconds = (NowMs() - watchStart) / 1e3;
        std::printf("updates=%ld seconds=%.1f\n", updates, seconds);
        XWindowAttributes size{};
        if (second != None && XGetWindowAttributes(display, second, &size)) {
            std::printf("second_window updates=%ld seconds=%.1f redrawn=%dx%d+%d+%d size=%dx%d\n",
                        secondRedrawn.updates, seconds, secondRedrawn.right - secondRedrawn.left,
                        secondRedrawn.bottom - secondRedrawn.top, secondRedrawn.left, secondRedrawn.top,
                        size.width, size.height);
        }
    }
    XCloseDisplay(display);
    return 0;
}
