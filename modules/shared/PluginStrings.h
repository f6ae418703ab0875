// The texts every plugin library shows alike.
#pragma once

namespace plugin_texts {

inline constexpr const char* kSaveAsButton = "Save &As...";
inline constexpr const char* kCloseButton = "Close";
inline constexpr const char* kSaveAsTitle = "Save As";
inline constexpr const char* kErrorsOccurred = "Errors occurred.";

} // namespace plugin_texts
