/*
 * Implements the Windows dialog's rules as functions of their arguments alone, with no dialog or
 * shared state.
 */
#include "WindowsDlgRules.h"

namespace {

const wxString kSep = " - ";
const wxString kTextOpen = " - (";

} // namespace

CWindowRowTexts CWindowsDlgRules::SplitWindowTitle(const wxString& title, const wxString& pathName)
{
    CWindowRowTexts texts;
    // E.g. title "db - Query1 - (select 1)" with file "q.sql" gives connection "db" and path
    // "Query1 - (select 1)". The name before " - (" is then swapped for the file: "q.sql - (select
    // 1)".
    const size_t sep = title.find(kSep);
    if (sep == wxString::npos) {
        texts.dataSource = title;
        texts.path = pathName;
        return texts;
    }
    texts.dataSource = title.Left(sep);
    texts.path = title.Mid(sep + kSep.length());
    if (!pathName.empty()) {
        const size_t open = texts.path.find(kTextOpen);
        // Without a " - (" part the name stays, even when a file is known.
        if (open != wxString::npos)
            texts.path = pathName + texts.path.Mid(open);
    }
    return texts;
}

CWindowsDlgEnables CWindowsDlgRules::EnablesFor(size_t selected)
{
    CWindowsDlgEnables e;
    e.activate = selected == 1;
    e.save = e.closeWindows = e.minimize = selected > 0;
    e.cascade = e.tile = selected >= 2;
    return e;
}

bool CWindowsDlgRules::NextSortAscending(int& sortDirection)
{
    // The stored value flips on every call: 0 gives ascending and stores 1, and 1 gives descending
    // and stores 0.
    const bool ascending = sortDirection == 0;
    sortDirection = ascending ? 1 : 0;
    return ascending;
}
