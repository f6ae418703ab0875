/*
 * Readers and writers over the settings table; every call goes to the store it is given. Integer
 * reads apply each key's repair rule and report replaced values to the store, while strings pass
 * through unchanged. The batch separator, the invalid-extension list and the schema pane's hide
 * flag get rules of their own.
 */
#include "SettingsTable.h"

namespace settings {

wxString FindHistoryKey(int number)
{
    // FindHistoryKey(3) gives "Find_3"; the number is not checked against kFindHistorySize.
    return wxString::Format("%s_%d", "Find", number);
}

std::vector<const IntKey*> AllIntKeys()
{
    // Binary keys such as SqlUrls are not in either list.
    return {&LoginTimeOut,      &CacheSize,          &DoNotExecContinuously, &UseQI,
            &DisplayDbmsVer,    &AutoCommit,         &MsAccuracy,            &Beep,
            &DefaultEditor,     &Startup,            &ResultsInTextWarning,  &QueryTabSize,
            &QuerySaveTabsAsSpaces, &MaxUndoLimit,   &QueryWrapWord,         &ReplaceAllOccsMsg,
            &ResultTabSize,     &ResultSaveTabsAsSpaces, &ResultWrapWord,    &SortColumn,
            &SelectColumn,      &CopyColNames,       &GridViewContents,      &ExportToExcel,
            &PublishXmlAsHtmlTable, &ExportFilterIndex, &ExportColumnNames,  &FindMatchWholeWord,
            &FindMatchCase,     &FindLookInSubFolders, &FindFileNamesOnly,   &SchemaHide,
            &SchemaExpandAll,   &TablePermAllUsers,  &ColPermAllUsers,       &ShowAllRoot,
            &ShowAllTables,     &ShowAllViews,       &ShowAllProcs,          &MaxFiles,
            &MaxDlkFiles,       &MaxDsnLessLogins,   &PreviewPages};
}

std::vector<const StringKey*> AllStringKeys()
{
    return {&BatchSeparator,  &StartupDsnLessString, &FromUdlFile,        &ExportFormat,
            &ExportDelimiterList, &ExportInitialDir, &InvalidFileExts,    &InitialFindWhat,
            &InitialFilesOfType,  &InitialFindFolder, &WindowPos, &SqlUrlsImported};
}

int ReadInt(const IntKey& key, CSettingsStore& store)
{
    int value = store.GetProfileInt(key.section, key.key, key.defaultValue);
    // Repair::None ignores the bounds, so a key declared with only a default accepts any stored
    // value. Example: Query "Tab Size" stored as 0 is below 1, so 4 is used and written back.
    if (key.repair == Repair::None || (value >= key.min && value <= key.max))
        return value;
    int used = key.fallback;
    switch (key.repair) {
    case Repair::UseFallback:
        break;
    case Repair::WriteBack:
        store.WriteProfileInt(key.section, key.key, key.fallback);
        break;
    case Repair::Clamp:
        // Example: "Max Files" stored as 20 gives 16, while 0 gives the fallback 9.
        used = value > key.max ? key.max : key.fallback;
        break;
    case Repair::None:
        return value;
    }
    store.ReportRefused(key.section, key.key, wxString::Format("%d", value), wxString::Format("%d", used));
    return used;
}

bool WriteInt(const IntKey& key, int value, CSettingsStore& store)
{
    return store.WriteProfileInt(key.section, key.key, value);
}

wxString ReadString(const StringKey& key, CSettingsStore& store)
{
    return store.GetProfileString(key.section, key.key, key.defaultValue);
}

bool WriteString(const StringKey& key, const wxString& value, CSettingsStore& store)
{
    return store.WriteProfileString(key.section, key.key, value);
}

wxString InterpretBatchSeparator(const wxString& stored)
{
    if (stored.CmpNoCase("<NULL>") == 0)
        return wxString();
    if (stored.empty() || stored.find_first_of(" \t\r\n") != wxString::npos)
        return "GO";
    return stored;
}

wxString ReadBatchSeparatorSetting(CSettingsStore& store)
{
    const wxString stored = ReadString(BatchSeparator, store);
    // An empty value is the default and "GO" means itself, so neither is reported. The stored
    // text, not its interpretation, is what is returned.
    if (!stored.empty() && InterpretBatchSeparator(stored) == "GO" && stored != "GO")
        store.ReportRefused(BatchSeparator.section, BatchSeparator.key, stored, "GO");
    return stored;
}

wxString ReadInvalidFileExts(CSettingsStore& store)
{
    wxString value = ReadString(InvalidFileExts, store);
    if (value.empty()) {
        value = wxString(kInvalidFileExtsDefault).Upper();
        // Written back, so later reads find the list already stored.
        WriteString(InvalidFileExts, value, store);
    }
    return value;
}

bool ReadSchemaHiddenAtOpen(CSettingsStore& store)
{
    // Reads the store directly, not through ReadInt, which would use the key's default 0 instead
    // of -1.
    return store.GetProfileInt(SchemaHide.section, SchemaHide.key, kSchemaHideAtOpenDefault) == 1;
}

} // namespace settings
