// The texts the program's shell shows: at start-up, for the command line, the connections and
// the main window.
#pragma once

#include "platform/PrintDestinations.h"

namespace strings {

// When the object runtime cannot start.
inline constexpr const char* kOleInitFailed =
    "OLE initialization failed.  Make sure that the OLE libraries are the correct version.";
// When no printer is set up.
inline constexpr const char* kNoPrinter = CPrintDestinations::kNoPrinter;
// When the data layer is missing or older than the program needs.
inline constexpr const char* kAdoMissing =
    "The Microsoft Data Access Components (MDAC) 2.5 or higher were not found. These components are the "
    "core of Microsoft's Universal Data Access (UDA) strategy and can be downloaded from "
    "https://packages.debian.org/bookworm/unixodbc"
    ".\n\nYou will be unable to use this application until these components have been installed.";
// A file the program was asked to open is not there.
inline constexpr const char* kFileNotFound = "'%s'.\nCannot open file. File not found.";

inline constexpr const char* kSystemRequirements = "System requirements:\n\n"
                                                   "  Linux 3.2 or later\n"
                                                   "  GTK 3.0 or later";
inline constexpr const char* kGridNotRegistered = "<MSHFLXGD.OCX> not registered. Please re-run "
                                                  "setup and then try again.";
inline constexpr const char* kErrorsOccurred = "Errors occurred.";
inline constexpr const char* kUnregistered =
    "The program's file associations and settings have been removed.";

inline constexpr const char* kPageFileFull =
    "Page file usage exceeds 99%. It is recommended that you save your\r\n"
    "work (if, any), free some memory and/or retstart the application.";
inline constexpr const char* kConnectionLimit = "Connection limit reached. You must close some connections "
                                                "before attempting to open any more connections.";
inline constexpr const char* kCancelAllQuestion = "Are you sure you wish to cancel all running queries "
                                                  "and/or Find in Files operations?";
inline constexpr const char* kWaitingForCancelledQueries = "Waiting for the cancelled queries to end...";
inline constexpr const char* kEstablishingConnection = "Establishing new connection...";
inline constexpr const char* kConnectionCount = "Total number of connections: %d";
inline constexpr const char* kNewQueryTitle = "%s_%d - (New Query)";
// Beside the window arrangement of the Windows dialog: tabs stand for minimised windows.
inline constexpr const char* kWindowsMinimisedToTabs =
    "Minimized windows wait behind their marked tabs; choosing a tab restores its window.";
inline constexpr const char* kMsdasqlPrompt = "Establish a new connection using the Microsoft OLE DB "
                                              "Provider for ODBC Drivers (MSDASQL.DLL) and the specified driver";

} // namespace strings
