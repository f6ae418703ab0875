/*
 * Builds and takes apart the titles of query windows, which have the form "[{dbms version}
 * ]connection - name - (text)". Compose puts the connection part, the name and a shortened,
 * single-line query text together, taking the name from the argument or from the current title.
 * Plain takes out the name that lies between the first " - " and " - (", and MarkedArgument gives
 * that same name with "*" appended.
 */
#include "QueryTitle.h"

namespace {

const wxString kSep = " - ";
const wxString kTextOpen = " - (";

// The connection part never holds " - ", so the first " - " of a title always ends it.
wxString Escaped(wxString text)
{
    text.Replace(" - ", " -- ");
    return text;
}

wxString Blanked(wxString text)
{
    // A "\r\n" becomes two spaces, so the title stays on one line.
    text.Replace("\r", " ");
    text.Replace("\n", " ");
    return text;
}

wxString Trimmed(wxString text)
{
    return text.Trim(true).Trim(false);
}

wxString OrUnknown(const wxString& text)
{
    wxString t = Trimmed(text);
    // An empty or blank value shows as "<Unknown>".
    return t.empty() ? wxString("<Unknown>") : Escaped(t);
}

} // namespace

wxString CQueryTitle::ConnectionPart(const CQueryTitleConnection& c)
{
    wxString part;
    // Server "srv", catalog "db" and user "sa" give srv."db".sa; without both server and catalog
    // the part is the data source, with the user in parentheses.
    if (!c.serverName.empty() && !c.catalog.empty()) {
        // File-based databases name their file as catalog; Linux has no short form of a path.
        part = Escaped(Trimmed(c.serverName)) + "." + "\"" + Escaped(c.catalog) + "\"";
        if (!c.userId.empty())
            part += "." + Escaped(c.userId);
    } else {
        part = Escaped(c.dataSource);
        if (!c.userId.empty())
            part += " (" + Escaped(c.userId) + ")";
    }
    return part;
}

wxString CQueryTitle::Compose(const std::optional<wxString>& argument, const wxString& currentTitle,
                              const CQueryTitleConnection* connection, const wxString& editorText,
                              const wxString& lastExecutedSql)
{
    wxString title = argument.value_or(wxString());
    if (connection) {
        wxString name;
        wxString text;
        // A new-query argument gives only its name, the part before its first " - ".
        if (argument && argument->Contains(" - (New Query)")) {
            name = argument->Left(argument->find(kSep));
            text = "New Query";
        } else if (argument) {
            name = *argument;
            text = editorText;
        } else {
            // Without an argument, the name is taken back from the current title: the text after
            // the first " - " and up to " - (", or all of it when " - (" is missing.
            size_t first = currentTitle.find(kSep);
            if (first != wxString::npos) {
                wxString rest = currentTitle.Mid(first + kSep.length());
                size_t open = rest.find(kTextOpen);
                name = open == wxString::npos ? rest : rest.Left(open);
            }
            text = lastExecutedSql;
        }
        // An empty text shows as "New Query"; a longer one is cut to kTextPartLength characters
        // plus "..." before line breaks are blanked.
        if (text.empty())
            text = "New Query";
        if (text.length() > kTextPartLength)
            text = text.Left(kTextPartLength) + "...";
        text = Trimmed(Blanked(text));
        // Name "q.sql" and text "SELECT 1" give srv."db".sa - q.sql - (SELECT 1).
        title = ConnectionPart(*connection) + kSep + name + kTextOpen + text + ")";
        if (connection->displayDbmsVer)
            title = "{" + OrUnknown(connection->dbmsName) + " " + OrUnknown(connection->dbmsVersion) + "} " + title;
    }
    // Without a connection, the result is the argument, or an empty string, single-lined and
    // trimmed.
    return Trimmed(Blanked(title));
}

wxString CQueryTitle::Plain(const wxString& title, bool marked)
{
    wxString plain = title;
    // From "srv - q.sql* - (SELECT 1)", the name is "q.sql*", or "q.sql" when marked is set.
    size_t first = plain.find(kSep);
    if (first != wxString::npos)
        plain = plain.Mid(first + kSep.length());
    size_t open = plain.find(kTextOpen);
    if (open != wxString::npos)
        plain = plain.Left(open);
    if (marked) {
        // The marker is the last "*": file names may hold one of their own.
        size_t star = plain.rfind('*');
        if (star != wxString::npos)
            plain = plain.Left(star);
        plain.Trim(true);
    }
    return plain;
}

std::optional<wxString> CQueryTitle::MarkedArgument(const wxString& currentTitle)
{
    size_t first = currentTitle.find(kSep);
    // Without both separators there is no name to mark, and so no argument.
    if (first == wxString::npos)
        return std::nullopt;
    wxString rest = currentTitle.Mid(first + kSep.length());
    size_t open = rest.find(kTextOpen);
    if (open == wxString::npos)
        return std::nullopt;
    return rest.Left(open) + "*";
}
