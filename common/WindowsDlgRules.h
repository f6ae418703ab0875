// What the Windows dialog shows and allows, without the dialog: the two texts of a query window's
// row, which buttons and menu items a selection enables, and the direction of the next column
// sort. Any thread; nothing here fails.
#pragma once

#include <wx/string.h>

#include <cstddef>

// The two columns of a query window's row.
struct CWindowRowTexts {
    wxString dataSource;
    wxString path;
};

// The commands the dialog enables, with n rows selected.
struct CWindowsDlgEnables {
    bool activate = false;
    bool save = false;
    bool closeWindows = false;
    bool cascade = false;
    bool tile = false; // both directions
    bool minimize = false;
};

class CWindowsDlgRules {
public:
    // title: the query document's title ("connection - name - (query)"); pathName: the file it was
    // saved to or opened from, or empty. The connection is the part before the first " - ", the
    // path the part after it; a document with a file shows the file's full path in place of the
    // name, the "- (query)" part kept. A title without " - " is all connection, and the path is
    // the file's alone.
    static CWindowRowTexts SplitWindowTitle(const wxString& title, const wxString& pathName);

    // Close, Save and Minimize need a chosen window; Cascade and Tile two; Activate exactly one.
    static CWindowsDlgEnables EnablesFor(size_t selected);

    // The ascending flag of the next column sort: the negation of the stored direction, which
    // then stores it, so the direction alternates with every click on any column. The first
    // click of a dialog (direction 1) sorts descending.
    static bool NextSortAscending(int& sortDirection);
};
