#include "ScreenPixels.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace window_test {

namespace {

// The value of one colour channel of a pixel, scaled to 0..255, from the visual's mask.
unsigned char Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (!(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return static_cast<unsigned char>(((pixel >> shift) & mask) * 255 / mask);
}

} // namespace

wxImage ReadScreen(const wxRect& screenRect)
{
    // One connection for the test program's life: it only reads.
    static Display* const display = XOpenDisplay(nullptr);
    if (!display || screenRect.IsEmpty())
        return wxImage();
    XImage* shot = XGetImage(display, DefaultRootWindow(display), screenRect.x, screenRect.y,
                             static_cast<unsigned>(screenRect.width), static_cast<unsigned>(screenRect.height),
                             AllPlanes, ZPixmap);
    if (!shot)
        return wxImage();
    wxImage image(screenRect.width, screenRect.height);
    for (int y = 0; y < screenRect.height; ++y) {
        for (int x = 0; x < screenRect.width; ++x) {
            const unsigned long pixel = XGetPixel(shot, x, y);
            image.SetRGB(x, y, Channel(pixel, shot->red_mask), Channel(pixel, shot->green_mask),
                         Channel(pixel, shot->blue_mask));
        }
    }
    XDestroyImage(shot);
    return image;
}

} // namespace window_test
