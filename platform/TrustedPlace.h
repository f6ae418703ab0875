// Whether others than root and the current user could change what lies at a place: the rule for
// every library the program maps (plugins, and the system libraries it opens on first use).
// A file is trusted when it belongs to root or the user and only its owner may write it; a
// folder too, and every folder above it, where a folder above may be writable by others only
// when it is sticky (as /tmp), so that they cannot rename what is in it.
//
// Threads: any. Errors: none thrown; the answer is the reason, empty when trusted.
#pragma once

#include <string>

struct stat;

// Why others could change the file at path (resolved, no symbolic links), whose status is st.
std::string WhyOthersCanChangeFile(const std::string& path, const struct stat& st);

// Why others could change what the folder (resolved) holds: it, or a folder above it.
std::string WhyOthersCanChangeFolder(const std::string& folder);
