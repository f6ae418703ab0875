#include "RegularFile.h"

#include <fmt/format.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

std::string SizeText(uint64_t bytes)
{
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0)
        return fmt::format("{} MB", bytes >> 20);
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0)
        return fmt::format("{} KB", bytes >> 10);
    return fmt::format("{} bytes", bytes);
}

} // namespace

CRegularFile::Outcome CRegularFile::Read(const std::string& path, uint64_t maxBytes, std::string& bytes, int& error)
{
    bytes.clear();
    error = 0;
    // Without O_NONBLOCK the open of a FIFO waits for a writer; the kind of file is known only
    // once it is open.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        error = errno;
        return Outcome::OpenFailed;
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) {
        error = errno;
        return Outcome::OpenFailed;
    }
    if (S_ISDIR(st.st_mode)) {
        error = EISDIR;
        return Outcome::OpenFailed;
    }
    if (!S_ISREG(st.st_mode))
        return Outcome::NotRegular;
    if (static_cast<uint64_t>(st.st_size) > maxBytes)
        return Outcome::TooLarge;
    ::fcntl(file.fd, F_SETFL, ::fcntl(file.fd, F_GETFL) & ~O_NONBLOCK);

    // The size read first is a hint: the file may grow or shrink meanwhile. It is read into its
    // place, then on to its end as long as it stays within the limit.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t have = 0;
    const auto fail = [&](int readError) {
        error = readError;
        bytes.clear();
        bytes.shrink_to_fit();
        return Outcome::ReadFailed;
    };
    while (have < bytes.size()) {
        const ssize_t n = ::read(file.fd, bytes.data() + have, bytes.size() - have);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    bytes.resize(have);
    char more[65536];
    for (;;) {
        const ssize_t n = ::read(file.fd, more, sizeof more);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(errno);
        if (n == 0)
            break;
        if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
            bytes.clear();
            bytes.shrink_to_fit();
            return Outcome::TooLarge;
        }
        bytes.append(more, static_cast<size_t>(n));
    }
    return Outcome::Read;
}

std::string CRegularFile::RefusalText(Outcome outcome, const std::string& path, uint64_t maxBytes)
{
    if (outcome == Outcome::NotRegular)
        return fmt::format("'{}'.\nThe file is not a regular file (it is a pipe, a device or a socket) and was not read.",
                           path);
    return fmt::format("'{}'.\nThe file is larger than {}, the most that is read here, and was not read.", path,
                       SizeText(maxBytes));
}
