// Starts the program on a real X display and watches its top-level windows:
// the main window appears first, the splash window replaces it at once and
// is destroyed about 200 ms later (the toolkit may give it a new X window
// each time it shows it, so it is known by its title), the main window stays visible with the
// initial status line as its title, and closing the main window ends the
// program with exit code 0.
//
// Usage: window_check PROGRAM DECIMAL_SEPARATOR [--close-splash]
// With --close-splash the splash window is sent the close request of its
// close box as soon as it appears: it must vanish, come back at the next tick
// and be destroyed as usual, without ending the program.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "statusline.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kSplashTitle = "WELKOR — uruchamianie…";

struct Seen {
    enum Kind { Map, Unmap, Destroy } kind;
    Window window;
    std::string name;
    double ms;
};

class Watcher {
  public:
    explicit Watcher(Display* display) : display_(display) {
        root_ = DefaultRootWindow(display_);
        XSelectInput(display_, root_, SubstructureNotifyMask);
        XSync(display_, False);
        start_ = Clock::now();
    }

    double now() const {
        return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    }

    std::string name(Window window) const {
        std::string result;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, atom("_NET_WM_NAME"), 0, 1024, False,
                               atom("UTF8_STRING"), &type, &format, &count, &after,
                               &data) == Success &&
            data) {
            result.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return result;
    }

    std::vector<long> cardinals(Window window, const char* property) const {
        std::vector<long> result;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, atom(property), 0, 1 << 20, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            data) {
            const long* values = reinterpret_cast<long*>(data);
            result.assign(values, values + count);
            XFree(data);
        }
        return result;
    }

    bool viewable(Window window) const {
        XWindowAttributes attributes;
        return XGetWindowAttributes(display_, window, &attributes) &&
               attributes.map_state == IsViewable;
    }

    XWindowAttributes attributes(Window window) const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return attributes;
    }

    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // Sends the request a window manager sends when the close box is pressed.
    void requestClose(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // Waits up to timeoutMs for the next map, unmap or destroy of a top-level
    // window; false on time-out.
    bool next(Seen& seen, double timeoutMs) {
        const double deadline = now() + timeoutMs;
        for (;;) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                // A client withdrawing its window also sends a copy of the
                // unmap to the root window; the server's own event suffices.
                if (event.xany.send_event)
                    continue;
                if (event.type == MapNotify) {
                    const Window w = event.xmap.window;
                    names_[w] = name(w);
                    seen = {Seen::Map, w, names_[w], now()};
                    return true;
                }
                if (event.type == UnmapNotify) {
                    const Window w = event.xunmap.window;
                    seen = {Seen::Unmap, w, names_[w], now()};
                    return true;
                }
                if (event.type == DestroyNotify && names_.count(event.xdestroywindow.window)) {
                    const Window w = event.xdestroywindow.window;
                    seen = {Seen::Destroy, w, names_[w], now()};
                    return true;
                }
            }
            const double left = deadline - now();
            if (left <= 0)
                return false;
            pollfd fd{ConnectionNumber(display_), POLLIN, 0};
            poll(&fd, 1, static_cast<int>(left) + 1);
        }
    }

  private:
    Display* display_;
    Window root_;
    Clock::time_point start_;
    std::map<Window, std::string> names_;
};

int failures = 0;

void check(bool ok, const std::string& what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    if (!ok)
        ++failures;
}

const char* kindName(Seen::Kind kind) {
    return kind == Seen::Map ? "map" : kind == Seen::Unmap ? "unmap" : "destroy";
}

// True if the window carries a 32 x 32 picture in its icon property.
bool hasIcon32(const std::vector<long>& icon) {
    for (size_t i = 0; i + 1 < icon.size();) {
        const long w = icon[i], h = icon[i + 1];
        if (w == 32 && h == 32)
            return true;
        i += 2 + static_cast<size_t>(w * h);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PROGRAM DECIMAL_SEPARATOR [--close-splash]\n", argv[0]);
        return 2;
    }
    const std::string mainTitle = welkor::initialStatusLine(argv[2][0]);
    const bool closeSplash = argc > 3 && std::string(argv[3]) == "--close-splash";

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_check: no X display\n");
        return 2;
    }
    Watcher watcher(display);
    const pid_t program = fork();
    if (program == 0) {
        execl(argv[1], argv[1], static_cast<char*>(nullptr));
        _exit(127);
    }

    // Everything up to the splash window's destruction, then a quiet half
    // second in which nothing may change.
    std::vector<Seen> events;
    Window mainWindow = 0, splashWindow = 0;
    double splashGone = -1;
    int splashMaps = 0;
    XWindowAttributes splashAttributes{};
    std::vector<long> splashIcon, splashState;
    Seen seen;
    while (watcher.next(seen, splashGone < 0 ? 10000 : 500)) {
        events.push_back(seen);
        std::printf("%8.1f ms  %-7s %s\n", seen.ms, kindName(seen.kind), seen.name.c_str());
        if (seen.kind == Seen::Map && seen.name == mainTitle)
            mainWindow = seen.window;
        const bool isSplash = seen.name == kSplashTitle;
        if (isSplash && seen.kind == Seen::Map) {
            splashWindow = seen.window;
            splashGone = -1;
            if (++splashMaps == 1) {
                splashAttributes = watcher.attributes(splashWindow);
                splashIcon = watcher.cardinals(splashWindow, "_NET_WM_ICON");
                splashState = watcher.cardinals(splashWindow, "_NET_WM_STATE");
                if (closeSplash)
                    watcher.requestClose(splashWindow);
            }
        }
        if (isSplash && seen.kind == Seen::Destroy && seen.window == splashWindow)
            splashGone = seen.ms;
    }

    check(!events.empty() && events.front().kind == Seen::Map && events.front().name == mainTitle,
          "the main window is shown first, titled \"" + mainTitle + "\"");
    check(splashMaps >= 1, "the splash window appears");
    check(splashGone >= 0, "the splash window is destroyed");
    if (splashGone >= 0) {
        double mainShown = -1;
        for (const Seen& e : events)
            if (e.kind == Seen::Map && e.window == mainWindow && mainShown < 0)
                mainShown = e.ms;
        std::printf("splash gone %.1f ms after start, %.1f ms after the main window appeared\n",
                    splashGone, splashGone - mainShown);
        bool mainHidden = false;
        for (const Seen& e : events)
            mainHidden = mainHidden || (e.kind == Seen::Unmap && e.window == mainWindow &&
                                        e.ms > mainShown && e.ms < splashGone);
        check(mainHidden, "the main window vanishes behind the splash");
        check(splashGone >= 200, "the splash lasts until 200 ms after start at least");
        check(splashGone - mainShown <= 600, "the splash is gone about 200 ms after start");
    }
    if (splashMaps >= 1) {
        const Screen* screen = DefaultScreenOfDisplay(display);
        check(splashAttributes.width == 675 && splashAttributes.height == 200,
              "the splash window is 675 x 200");
        check(std::abs(splashAttributes.x - (WidthOfScreen(screen) - 675) / 2) <= 1 &&
                  std::abs(splashAttributes.y - (HeightOfScreen(screen) - 200) / 2) <= 1,
              "the splash window is centred on the desktop");
        check(hasIcon32(splashIcon), "the splash window carries the 32 x 32 icon");
        bool above = false;
        for (long state : splashState)
            above = above || static_cast<Atom>(state) == watcher.atom("_NET_WM_STATE_ABOVE");
        check(above, "the splash window asks to stay above other windows");
    }
    if (closeSplash) {
        bool closedThenBack = false;
        bool hidden = false;
        for (const Seen& e : events) {
            if (e.name != kSplashTitle)
                continue;
            if (e.kind == Seen::Unmap && !hidden)
                hidden = true;
            else if (e.kind == Seen::Map && hidden)
                closedThenBack = true;
        }
        check(closedThenBack, "the closed splash window comes back at the next tick");
    }
    check(mainWindow != 0 && watcher.viewable(mainWindow) && watcher.name(mainWindow) == mainTitle,
          "the main window is visible after the splash, titled with the initial status line");
    check(mainWindow != 0 && hasIcon32(watcher.cardinals(mainWindow, "_NET_WM_ICON")),
          "the main window carries the 32 x 32 icon");
    check(waitpid(program, nullptr, WNOHANG) == 0, "the program is still running");

    // Closing the main window ends the program.
    int status = -1;
    if (mainWindow)
        watcher.requestClose(mainWindow);
    for (int i = 0; i < 500 && waitpid(program, &status, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(program, nullptr, WNOHANG) == 0) {
        kill(program, SIGKILL);
        waitpid(program, &status, 0);
        check(false, "the program ends when its main window is closed");
    } else {
        check(WIFEXITED(status) && WEXITSTATUS(status) == 0,
              "the program ends with exit code 0 when its main window is closed");
    }
    XCloseDisplay(display);
    std::printf("%s\n", failures ? "window check FAILED" : "window check passed");
    return failures ? 1 : 0;
}
