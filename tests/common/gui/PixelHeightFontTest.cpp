// Fonts sized by pixel height come out as the toolkit's own pixel-size search makes them, for
// faces that are installed and faces the font library stands in for.
#include "GuiTest.h"

#include "common/PixelHeightFont.h"

#include <wx/dcscreen.h>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* face;
    wxFontFamily family;
    bool bold;
    int pixels;
};

wxFontInfo InfoOf(const Case& c, wxFontInfo info = wxFontInfo())
{
    if (*c.face)
        info.FaceName(c.face);
    return info.Family(c.family).Bold(c.bold);
}

} // namespace

TEST(PixelHeightFont, MatchesTheToolkitsPixelSizeSearch)
{
    const Case cases[] = {
        {"Lucida Console", wxFONTFAMILY_DEFAULT, false, 11}, {"Tahoma", wxFONTFAMILY_DEFAULT, false, 11},
        {"", wxFONTFAMILY_SWISS, false, 11},                 {"", wxFONTFAMILY_SWISS, true, 12},
        {"DejaVu Sans Mono", wxFONTFAMILY_DEFAULT, false, 8}, {"", wxFONTFAMILY_ROMAN, false, 16},
        {"", wxFONTFAMILY_SWISS, false, 40},
    };
    wxScreenDC dc;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.face << "' family " << c.family << " bold " << c.bold << " "
                                        << c.pixels << " px");
        const wxFont expected(InfoOf(c, wxFontInfo(wxSize(0, c.pixels))));
        const wxFont font = PixelHeightFont(InfoOf(c), c.pixels);
        EXPECT_EQ(font.GetPointSize(), expected.GetPointSize());
        EXPECT_EQ(font.GetFaceName(), expected.GetFaceName());
        EXPECT_EQ(font.GetWeight(), expected.GetWeight());
        dc.SetFont(font);
        EXPECT_LE(dc.GetCharHeight(), c.pixels);
    }
}
