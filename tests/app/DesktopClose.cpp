/*
 * Finds a top-level window of the running process by its title and asks it to close by sending a
 * WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. The two helpers read the _NET_WM_PID and
 * WM_NAME properties of each child of the root window, and the first child that matches both this
 * process's pid and the title is the target. Each call opens its own display connection and closes
 * it before returning.
 */
#include "DesktopClose.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <unistd.h>

namespace {

// Returns -1 when the property is absent, is not one 32-bit CARDINAL, or cannot be read; one item
// is asked for from offset 0.
long WindowPid(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                           &type, &format, &count, &after, &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

std::string WindowTitle(Display* display, Window window)
{
    // Zero-initialized so that the free below sees a null value when XGetWMName fails.
    XTextProperty text{};
    std::string title;
    if (XGetWMName(display, window, &text) && text.value)
        title.assign(reinterpret_cast<const char*>(text.value), text.nitems);
    if (text.value)
        XFree(text.value);
    return title;
}

} // namespace

bool AskToCloseThroughTheDisplay(const std::string& title)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window target = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        // Stops at the first match, so of two windows with the same title only one receives the
        // request.
        for (unsigned int i = 0; i < count && !target; ++i)
            if (WindowPid(display, children[i]) == getpid() && WindowTitle(display, children[i]) == title)
                target = children[i];
        if (children)
            XFree(children);
    }
    if (target) {
        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = target;
        request.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        request.xclient.format = 32;
        request.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        request.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, target, False, NoEventMask, &request);
        // Waits until the server has processed the request before the connection is closed.
        XSync(display, False);
    }
    XCloseDisplay(display);
    // Tells whether a window matched, not whether it closed.
    return target != 0;
}
