// The provider properties report of a query window: every property of its Connection, Command,
// Recordset and first Field with the provider, driver, DBMS and layer versions, as plain text;
// its default probe query and file name; and the writing of it to a file that only its owner
// can read. No window: the dialog calls it, tests drive it without a display.
//
// Passwords never reach the report: a property whose name holds "password" or "pwd" shows
// "<*****>", and so does the value of every PWD or ...PASSWORD... entry inside any property's
// text (a connect string), whatever its letter case, place or quoting.
//
// Threads: any, one report at a time. Errors: reading a property that fails leaves out the rest
// of that property; WriteFile throws CFileException naming the path.
#pragma once

#include "ado/Ado.h"

#include <wx/string.h>

#include <string>

class CConnectionInfo;

class CProviderPropertiesReport {
public:
    // What the report tells, read from the window's connection information and its objects. A
    // null collection writes its heading and nothing under it; without a field (a result with
    // no columns) the Field section is left out.
    struct Source {
        wxString providerFile;
        wxString providerVersion;
        wxString driverName;
        wxString driverVersion;
        wxString dbmsNameUpper;
        wxString dbmsVersion;
        wxString adoVersion;
        bool asyncSupported = false;
        ado::PropertiesPtr connection;
        ado::PropertiesPtr command;
        ado::PropertiesPtr recordset;
        ado::PropertiesPtr field;
    };

    // The source for a window's open result: its connection information (read for the window,
    // with its connection and command) and the result's recordset. Throws _com_error when a
    // collection cannot be had.
    static Source ReadSource(const CConnectionInfo& info, bool asyncSupported, const ado::Recordset& result);

    // The query the dialog proposes: "SELECT 2*3" where the dialect takes it, with "FROM DUAL"
    // on Oracle; empty for a DBMS no rule names.
    static wxString DefaultQuery(const CConnectionInfo& info);

    // "[<provider file up to its first '.'>_<DBMS name>_Props].txt", every character other than
    // a letter, digit or "_" of the middle part made "_".
    static wxString FileName(const wxString& providerFile, const wxString& dbmsNameUpper);
    // "[<new unique name>_Props].txt", for when the usual name cannot be created.
    static wxString UniqueFileName();

    // The value as the report shows it (see the masking above).
    static wxString MaskPropertyValue(const wxString& name, const wxString& value);
    // The text with the value of every password entry of a connect string replaced by "<*****>".
    static wxString MaskPasswords(const wxString& text);

    // Four lines per property, in collection order: "Property %03d: name", its type, value and
    // attributes texts.
    static std::string FormatPropertyList(const ado::Properties& properties);
    // The whole report, "\n" line ends.
    static std::string Format(const Source& source);

    // True when path can be created (it is created and removed again): not a symbolic link, a
    // folder or another user's file.
    static bool CanCreate(const wxString& path);
    // Creates path as a new file readable by its owner only, without following a symbolic link,
    // and writes the text with CR LF line ends. An existing file of the name fails.
    static void WriteFile(const wxString& path, const std::string& text);
};
