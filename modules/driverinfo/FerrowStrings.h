// The texts of the ODBC driver information plugin.
#pragma once

#include "modules/shared/PluginStrings.h"

namespace ferrow {

inline constexpr const char* kProjectName = "Ferrow";
// The plugin's title: the caption of its message boxes.
inline constexpr const char* kAppTitle = "ODBC Driver Info Component";
inline constexpr const char* kClassDescription = "ODBCDriverInfo Class";
// The caption of the driver information dialog.
inline constexpr const char* kSheetCaption = "ODBC Driver Information";
// A wxWidgets file dialog filter made of description and pattern pairs separated by "|", with text
// reports first.
inline constexpr const char* kReportFilter = "Driver Info Files (*.txt)|*.txt|All Files (*.*)|*.*";
// Shown beside the sheet's buttons; the sheet's cursorLibrary flag picks this one or the next.
inline constexpr const char* kCursorLibraryLoaded = "Cursor library is loaded";
inline constexpr const char* kCursorLibraryNotLoaded = "Cursor library is not loaded";
// Put under a driver error's description when saving a report fails.
inline constexpr const char* kReportNotWritten = "The report was not written.";
inline constexpr const char* kConnectingText = "Connecting to the data source...";
inline constexpr const char* kStopButton = "&Stop";

using plugin_texts::kCloseButton;
using plugin_texts::kErrorsOccurred;
using plugin_texts::kSaveAsButton;
using plugin_texts::kSaveAsTitle;

} // namespace ferrow
