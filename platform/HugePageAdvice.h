// Large buffers that a library allocates out of reach (the text and style buffers of a styled
// text control) backed by huge pages where the system gives them on request. Filling such a
// buffer then costs a page fault per 2 MB instead of one per 4 KB, which on a virtual machine
// is most of the work of taking in a large text. Only advice: where the system gives no huge
// pages, or the buffers come from elsewhere than their own mappings, nothing changes.
//
// Thread: any; the advice covers whatever mappings appeared in the process meanwhile, so it is
// taken around the one call that allocates the buffers.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CHugePageAdvice {
public:
    // Notes the private anonymous mappings of at least minBytes that the process holds now.
    explicit CHugePageAdvice(size_t minBytes);
    // Advises huge pages for those of at least minBytes that appeared since; returns how many.
    int AdviseNew() const;

private:
    using Range = std::pair<size_t, size_t>;
    static std::vector<Range> LargeMappings(size_t minBytes);

    size_t m_nMinBytes;
    std::vector<Range> m_before;
};
