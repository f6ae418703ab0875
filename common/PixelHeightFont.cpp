/*
 * Finds the largest point size whose character height on the screen stays within a pixel count. It
 * starts from a guess based on the display's vertical PPI, then steps one point at a time,
 * measuring each size on a screen DC.
 */
#include "PixelHeightFont.h"

#include <wx/dcscreen.h>
#include <wx/gdicmn.h>

#include <algorithm>

wxFont PixelHeightFont(const wxFontInfo& info, int pixels)
{
    wxFont font(info);
    wxScreenDC dc;
    const auto fits = [&](int points) {
        font.SetPointSize(points);
        dc.SetFont(font);
        return dc.GetCharHeight() <= pixels;
    };
    // A line of text is about six fifths of the font's size.
    const int ppi = wxGetDisplayPPI().y;
    const int dpi = ppi > 0 ? ppi : 96;
    // Example: 16 pixels at 96 PPI gives 16*72*5/(6*96) = 10 points as the first try.
    int points = std::max(1, static_cast<int>(pixels * 72.0 * 5.0 / (6.0 * dpi)));
    if (fits(points)) {
        while (fits(points + 1))
            ++points;
    } else {
        while (points > 1 && !fits(points - 1))
            --points;
        // The loop stops when the next size down fits, so that smaller size is the result; at 1
        // point it stops trying, and 1 is kept even if still too tall.
        points = std::max(1, points - 1);
    }
    font.SetPointSize(points);
    return font;
}
