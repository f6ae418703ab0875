// Fonts asked for by the height of their characters in screen pixels (a stored record's negative
// height), sized as the toolkit sizes a font for a pixel size: the largest whole point size whose
// characters stand at most that high on the screen.
//
// Window thread only: it measures on the screen.
#pragma once

#include <wx/font.h>

// `info` names the face, family and style; its size is replaced. The toolkit's own search starts
// at the default size and loads a font for each of its six or seven tries, each matched anew by
// the font library; this one starts where a face of that height usually lies and takes two or
// three.
wxFont PixelHeightFont(const wxFontInfo& info, int pixels);
