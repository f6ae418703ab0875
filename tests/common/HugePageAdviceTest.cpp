#include "platform/HugePageAdvice.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr size_t kBig = 8 * 1024 * 1024;
constexpr size_t kGuard = 4096;

bool HugePagesOnRequest()
{
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[madvise]") != std::string::npos || text.find("[always]") != std::string::npos;
}

// The flags the kernel shows for the mapping that starts at address.
std::string MappingFlags(const void* address)
{
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(address));
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        if (line.rfind(start, 0) == 0)
            inside = true;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return std::string();
}

// A writable anonymous mapping, followed by a page no one may touch, so that the system does not
// merge it with a neighbour into one larger mapping.
struct Mapping {
    explicit Mapping(size_t bytes) : size(bytes)
    {
        address = mmap(nullptr, size + kGuard, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (address != MAP_FAILED)
            mprotect(static_cast<char*>(address) + size, kGuard, PROT_NONE);
    }
    ~Mapping()
    {
        if (address != MAP_FAILED)
            munmap(address, size + kGuard);
    }
    bool Advised() const { return MappingFlags(address).find(" hg") != std::string::npos; }
    size_t size;
    void* address;
};

} // namespace

// Only the large mappings made between the two calls are advised: not one that was there
// before, nor a small one made meanwhile.
TEST(HugePageAdviceTest, AdvisesOnlyTheLargeMappingsMadeMeanwhile)
{
    if (!HugePagesOnRequest())
        GTEST_SKIP() << "the system gives no huge pages on request";
    const Mapping before(kBig);
    ASSERT_NE(before.address, MAP_FAILED);
    const CHugePageAdvice advice(kBig);
    const Mapping made(kBig), twice(2 * kBig), small(kBig / 2);
    ASSERT_NE(made.address, MAP_FAILED);
    ASSERT_NE(twice.address, MAP_FAILED);
    ASSERT_NE(small.address, MAP_FAILED);
    EXPECT_GE(advice.AdviseNew(), 2);
    EXPECT_TRUE(made.Advised()) << MappingFlags(made.address);
    EXPECT_TRUE(twice.Advised()) << MappingFlags(twice.address);
    EXPECT_FALSE(before.Advised()) << MappingFlags(before.address);
    EXPECT_FALSE(small.Advised()) << MappingFlags(small.address);
}
