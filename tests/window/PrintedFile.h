// Prints as the program prints, into PostScript files, and reads them back with the desktop's
// own tools: ps2pdf (ghostscript), then pdfinfo, pdftotext and pdftoppm (poppler-utils).
#pragma once

#include <wx/image.h>

#include <string>
#include <vector>

class wxPrintout;

namespace window_test {

// The text with its runs of blanks as one blank, and none at either end: a line as a page
// shows it, whatever room the layout left between its words.
std::string Collapsed(const std::string& text);

// The output of a shell command; the test fails when it does not succeed.
std::string RunCommand(const std::string& command);

// Prints the printout through the print framework into a PostScript file on A4; returns path.
std::string PrintToPostScript(wxPrintout& printout, const std::string& path);

// A word of a page with its box, in points from the page's top left corner.
struct PrintedWord {
    std::string text;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// A PostScript print as the desktop's tools read it: converted to PDF once, then per page.
class PrintedFile {
public:
    explicit PrintedFile(const std::string& ps);
    int Pages() const { return m_pages; }
    // The page's text laid out as printed; hyphens and apostrophes as typed.
    std::string Text(int page) const;
    // Every page's text (as Text) and its words in reading order with their boxes, read in one go.
    std::vector<std::string> PageTexts() const;
    std::vector<std::vector<PrintedWord>> PageWords() const;
    // The page rasterised at dpi dots per inch.
    wxImage Picture(int page, int dpi) const;

private:
    std::string m_pdf;
    int m_pages = 0;
};

} // namespace window_test
