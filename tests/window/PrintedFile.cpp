/*
 * Prints a printout into a PostScript file through the wxWidgets PostScript printer, converts it
 * to PDF with ps2pdf, and reads the PDF back by running poppler's command-line tools. Every
 * command goes through RunCommand, which reports failures as test failures instead of throwing.
 * The constructor converts once and reads the page count from pdfinfo. Text, PageTexts, PageWords
 * and Picture then each run a fresh command on that PDF.
 */
#include "PrintedFile.h"

#include "tests/support/ShellCommand.h"

#include <gtest/gtest.h>
#include <wx/generic/printps.h>
#include <wx/print.h>

#include <regex>
#include <sstream>
#include <utility>

namespace window_test {

std::string Collapsed(const std::string& text)
{
    std::istringstream in(text);
    std::string out;
    // The stream splits on any whitespace, so blanks, tabs and newlines all collapse: "  a \n b "
    // gives "a b".
    for (std::string word; in >> word;)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

std::string RunCommand(const std::string& command)
{
    torvane::test::CommandOutput run = torvane::test::RunShellCommand(command);
    // The failure is recorded and empty output returned, so the caller carries on with nothing to
    // read.
    if (!run.ran) {
        ADD_FAILURE() << "cannot run " << command;
        return {};
    }
    // A non-zero status fails the test, but the output is still returned.
    EXPECT_EQ(run.status, 0) << command << " (ps2pdf: ghostscript; pdftotext, pdftoppm: poppler-utils)";
    return std::move(run.out);
}

std::string PrintToPostScript(wxPrintout& printout, const std::string& path)
{
    wxPrintData data;
    data.SetPrintMode(wxPRINT_MODE_FILE);
    data.SetFilename(path);
    data.SetPaperId(wxPAPER_A4);
    wxPrintDialogData dialogData(data);
    dialogData.SetAllPages(true);
    dialogData.SetFromPage(1);
    // All pages, from 1 to 9999, so every page the printout has is printed.
    dialogData.SetToPage(9999);
    wxPostScriptPrinter printer(&dialogData);
    // False shows no print dialog.
    EXPECT_TRUE(printer.Print(nullptr, &printout, false));
    return path;
}

PrintedFile::PrintedFile(const std::string& ps) : m_pdf(ps + ".pdf")
{
    // Paths are single-quoted for the shell, so a path must not itself hold a single quote.
    RunCommand("ps2pdf '" + ps + "' '" + m_pdf + "'");
    const std::string info = RunCommand("pdfinfo '" + m_pdf + "'");
    std::smatch match;
    // If pdfinfo prints no Pages line, m_pages stays 0.
    if (std::regex_search(info, match, std::regex("Pages:\\s+(\\d+)")))
        m_pages = std::stoi(match[1]);
}

namespace {

// PostScript's standard fonts print a hyphen with the minus sign's glyph and an apostrophe with
// the right quotation mark's: both as typed.
std::string AsTyped(std::string text)
{
    for (size_t at; (at = text.find("\xe2\x88\x92")) != std::string::npos;)
        text.replace(at, 3, "-");
    for (size_t at; (at = text.find("\xe2\x80\x99")) != std::string::npos;)
        text.replace(at, 3, "'");
    return text;
}

std::vector<PrintedWord> ParseWords(const std::string& html)
{
    static const std::regex word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    std::vector<PrintedWord> words;
    for (std::sregex_iterator it(html.begin(), html.end(), word), end; it != end; ++it) {
        const std::smatch& m = *it;
        // Groups 1 to 4 are the box and group 5 the word, in PrintedWord's field order.
        words.push_back({m[5], std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return words;
}

} // namespace

std::string PrintedFile::Text(int page) const
{
    const std::string p = std::to_string(page);
    return AsTyped(RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + m_pdf + "' -"));
}

std::vector<std::string> PrintedFile::PageTexts() const
{
    const std::string all = AsTyped(RunCommand("pdftotext -layout '" + m_pdf + "' -"));
    std::vector<std::string> pages;
    size_t start = 0;
    // Each piece up to a form feed is one page; anything after the last feed is dropped.
    for (size_t feed; (feed = all.find('\f', start)) != std::string::npos; start = feed + 1)
        pages.push_back(all.substr(start, feed - start));
    return pages;
}

std::vector<std::vector<PrintedWord>> PrintedFile::PageWords() const
{
    const std::string html = RunCommand("pdftotext -bbox '" + m_pdf + "' -");
    std::vector<std::vector<PrintedWord>> pages;
    // A page runs from its "<page" tag to the next one, or to the end for the last page; at + 5
    // steps past the current tag.
    for (size_t at = html.find("<page"); at != std::string::npos;) {
        const size_t next = html.find("<page", at + 5);
        pages.push_back(ParseWords(html.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        at = next;
    }
    return pages;
}

wxImage PrintedFile::Picture(int page, int dpi) const
{
    // With -singlefile the file is prefix + ".png" with no page number, so each call overwrites
    // the last picture.
    const std::string prefix = m_pdf + "-page";
    const std::string p = std::to_string(page);
    RunCommand("pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " + p + " -l " + p + " '" + m_pdf +
               "' '" + prefix + "'");
    // The PNG handler is registered only on first use.
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
        wxImage::AddHandler(new wxPNGHandler);
    return wxImage(prefix + ".png", wxBITMAP_TYPE_PNG);
}

} // namespace window_test
