// File data sources: FILEDSN=<path> in a connect string names a file of the driver manager's
// format whose [ODBC] section holds the driver and its attributes, one "key=value" a line. The
// bridge reads the file itself and connects with what it names, the connect string's own
// attributes standing over the file's. So the driver is known before the connect (its family
// chooses how the bridge talks to it), and the wide-character connect, which leaves the file
// unread, gets the driver and attributes the file names rather than the default data source.
//
// Thread: any; nothing is shared.
#pragma once

#include "ConnectionString.h"

#include <cstdint>
#include <stdexcept>

namespace ado::detail {

// A file data source that cannot be used; what() names the file and the reason.
class FileDsnError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The most a file data source may hold.
inline constexpr uint64_t kMaxFileDsnBytes = 1 << 20;

// The attributes with FILEDSN replaced by the file's; the attributes as they are without one.
// Throws FileDsnError for a file that is missing, unreadable, not a regular file, larger than
// kMaxFileDsnBytes, or names neither a driver nor a data source.
AttributeList ExpandFileDsn(const AttributeList& attributes);

} // namespace ado::detail
