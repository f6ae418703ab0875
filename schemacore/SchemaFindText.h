// What the schema search compares and shows, without a window: the search's text and options,
// whether an item's label is a hit, and the progress window's elapsed-time line. Pure functions;
// any thread.
#pragma once

#include <wx/string.h>

#include <chrono>

// The last search, shared by the schema panes of every query window for the program's life.
struct CSchemaFindOptions {
    wxString text;
    bool wholeWord = false;
    bool matchCase = false;
};

// Whether the label holds the text: anywhere, or with whole word at an occurrence that stands
// alone (the label's start or a delimiter before it, its end or a delimiter after it; delimiters
// are blank, tab, line breaks and ASCII punctuation, the underscore among them). Every occurrence
// counts, so "width id" is a whole-word hit for "id". Without match case both are compared in
// upper case. An empty text is in no label.
bool IsSchemaFindHit(const wxString& label, const CSchemaFindOptions& options);

// "Elapsed time (mm:ss): 01:05"; the minutes start again at 00 after an hour.
wxString FormatFindElapsedTime(std::chrono::milliseconds elapsed);

inline constexpr const char* kFindFinishedText = "Finished searching through the schema browser.";
inline constexpr const char* kFindStoppingText = "Stopping...";
