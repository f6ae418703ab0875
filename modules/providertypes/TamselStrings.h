// The texts of the provider types plugin.
#pragma once

#include "modules/shared/PluginStrings.h"

namespace tamsel {

inline constexpr const char* kProjectName = "Tamsel";
// The plugin's title: the caption of its message boxes.
inline constexpr const char* kAppTitle = "Provider Info Component";
inline constexpr const char* kClassDescription = "ProviderTypes Class";
inline constexpr const char* kDialogCaption = "Provider Types";
inline constexpr const char* kTypeNameColumn = "Type Name";
inline constexpr const char* kReportFilter = "Provider Types Info Files (*.txt)|*.txt|All Files (*.*)|*.*";

using plugin_texts::kCloseButton;
using plugin_texts::kErrorsOccurred;
using plugin_texts::kSaveAsButton;
using plugin_texts::kSaveAsTitle;

} // namespace tamsel
