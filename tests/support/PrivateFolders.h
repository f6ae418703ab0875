// Private XDG folders for one test process, so that test processes running side by side never
// share settings, desktop entries or the single-instance socket.
#pragma once

#include <string>

namespace torvane::test {

// Makes a new temporary folder named from prefix with "config", "data" and "runtime" (only the
// owner may enter) in it, and sets XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR of this
// process to them. Returns the folder; throws std::runtime_error when it cannot be made.
std::string UsePrivateXdgFolders(const std::string& prefix);

} // namespace torvane::test
