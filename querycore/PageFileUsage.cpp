/*
 * Reports how full memory and swap are together, as a whole percentage read from the Linux
 * /proc/meminfo table, or -1 when the table cannot be read or lacks MemTotal or MemAvailable.
 * PageFileUsagePercentFromMemInfo does the arithmetic on given text, so it can be run on any
 * table. GetPageFileUsagePercent reads the file and keeps the result for 50 ms in statics shared
 * by every caller, behind one mutex.
 */
#include "PageFileUsage.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>

namespace {

// The value in kB of a "Name:   1234 kB" line of meminfo.
std::optional<unsigned long long> MemInfoValue(std::string_view memInfo, std::string_view name)
{
    // Walks the text one line at a time; a last line without "\n" ends at the end of the text.
    size_t pos = 0;
    while (pos < memInfo.size()) {
        size_t end = memInfo.find('\n', pos);
        if (end == std::string_view::npos)
            end = memInfo.size();
        std::string_view line = memInfo.substr(pos, end - pos);
        // The name must be followed directly by ':', so a longer name that begins with it (such as
        // "SwapFreeX:") does not match.
        if (line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ':') {
            std::string_view rest = line.substr(name.size() + 1);
            size_t digits = rest.find_first_not_of(" \t");
            if (digits == std::string_view::npos)
                return std::nullopt;
            unsigned long long value = 0;
            // from_chars stops at the first non-digit, so " kB" is ignored; it fails when the
            // first character after the blanks is no digit or when the value overflows.
            auto [ptr, ec] = std::from_chars(rest.data() + digits, rest.data() + rest.size(), value);
            if (ec != std::errc())
                return std::nullopt;
            return value;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace

int PageFileUsagePercentFromMemInfo(std::string_view memInfo)
{
    auto memTotal = MemInfoValue(memInfo, "MemTotal");
    auto memAvailable = MemInfoValue(memInfo, "MemAvailable");
    if (!memTotal || !memAvailable)
        return -1;
    // Without swap lines the swap counts as zero, and the figure covers memory alone.
    unsigned long long swapTotal = MemInfoValue(memInfo, "SwapTotal").value_or(0);
    unsigned long long swapFree = MemInfoValue(memInfo, "SwapFree").value_or(0);
    double total = static_cast<double>(*memTotal) + static_cast<double>(swapTotal);
    double available = static_cast<double>(*memAvailable) + static_cast<double>(swapFree);
    if (total <= 0)
        return -1;
    // Example: MemTotal 8000000, MemAvailable 2000000, SwapTotal 2000000, SwapFree 2000000 gives
    // total 10000000, available 4000000 and used 6000000, so 60. When more is available than the
    // total, used is 0.
    double used = total > available ? total - available : 0;
    // The cast truncates, so 59.9 gives 59.
    return static_cast<int>(used * 100 / total);
}

int GetPageFileUsagePercent()
{
    // A script of many short batches asks before each one, and the kernel's table takes longer
    // to make than such a batch runs: within this span the figure counts as unchanged.
    constexpr std::chrono::milliseconds kFresh{50};
    static std::mutex mutex;
    static std::chrono::steady_clock::time_point readAt;
    static int percent = -1;
    std::lock_guard lock(mutex);
    const auto now = std::chrono::steady_clock::now();
    // A -1 is never served from the cache: each call after a failure reads the file again.
    if (percent >= 0 && now - readAt < kFresh)
        return percent;
    const int fd = open("/proc/meminfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::array<char, 8192> buffer;
    size_t length = 0;
    ssize_t got;
    // Reads until end of file or until the 8192-byte buffer is full; an interrupted read is tried
    // again.
    while (length < buffer.size() && (got = read(fd, buffer.data() + length, buffer.size() - length)) != 0) {
        if (got < 0 && errno != EINTR) {
            close(fd);
            return -1;
        }
        if (got > 0)
            length += static_cast<size_t>(got);
    }
    close(fd);
    percent = PageFileUsagePercentFromMemInfo(std::string_view(buffer.data(), length));
    // The time taken before the read counts as the reading time.
    readAt = now;
    return percent;
}
