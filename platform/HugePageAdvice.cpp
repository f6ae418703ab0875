/*
 * Finds the private, writable, anonymous mappings of at least a given size by reading the
 * process's map listing: once when the object is built and again in AdviseNew. A mapping found the
 * second time but not the first is advised for huge pages with madvise. The object must therefore
 * be built before the allocating call and asked after it. A range counts as new unless its exact
 * begin and end were seen before.
 */
#include "HugePageAdvice.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

CHugePageAdvice::CHugePageAdvice(size_t minBytes) : m_nMinBytes(minBytes), m_before(LargeMappings(minBytes)) {}

std::vector<CHugePageAdvice::Range> CHugePageAdvice::LargeMappings(size_t minBytes)
{
    std::vector<Range> ranges;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        unsigned long begin = 0, end = 0, offset = 0, inode = 0;
        char perms[5] = {};
        char device[16] = {};
        int pathAt = 0;
        // A line that does not parse into its first six fields is skipped. The trailing space in
        // the format swallows the blanks after the inode, so %n marks where a path or name would
        // begin.
        if (std::sscanf(line.c_str(), "%lx-%lx %4s %lx %15s %lu %n", &begin, &end, perms, &offset, device, &inode,
                        &pathAt) < 6)
            continue;
        // Anonymous (no file, no name such as [heap] or [stack]), private and writable.
        const bool named = pathAt > 0 && static_cast<size_t>(pathAt) < line.size();
        if (inode != 0 || named || std::strcmp(perms, "rw-p") != 0 || end - begin < minBytes)
            continue;
        ranges.emplace_back(begin, end);
    }
    return ranges;
}

int CHugePageAdvice::AdviseNew() const
{
#ifdef MADV_HUGEPAGE
    int advised = 0;
    for (const Range& range : LargeMappings(m_nMinBytes)) {
        // A mapping that only grew has a new end, so it counts as new and is advised whole.
        if (std::find(m_before.begin(), m_before.end(), range) != m_before.end())
            continue;
        // Only ranges the kernel accepts are counted; a refusal is passed over without an error.
        if (madvise(reinterpret_cast<void*>(range.first), range.second - range.first, MADV_HUGEPAGE) == 0)
            ++advised;
    }
    return advised;
#else
    return 0;
#endif
}
