// Reading a file that a user names (a query file run from the command line, a data link file,
// the settings file) whole: only a regular file, and only up to the reader's limit. A FIFO
// would hold the open or the read until someone writes to it, a device such as /dev/zero
// never ends, and a huge file would take all memory; each of these is refused with a message
// instead, before anything is read.
//
// Thread: any; nothing is shared.
#pragma once

#include <cstdint>
#include <string>

class CRegularFile {
public:
    enum class Outcome {
        Read,
        OpenFailed, // error: the system's (a folder gives EISDIR)
        ReadFailed, // error: the system's
        NotRegular, // a FIFO, device or socket
        TooLarge,   // more than maxBytes
    };

    // Reads the whole file at path into bytes (left empty unless the outcome is Read). Never
    // blocks on a FIFO; symbolic links are followed.
    static Outcome Read(const std::string& path, uint64_t maxBytes, std::string& bytes, int& error);

    // The message for NotRegular or TooLarge: "'<path>'.\n" and why the file was not read.
    static std::string RefusalText(Outcome outcome, const std::string& path, uint64_t maxBytes);
};
