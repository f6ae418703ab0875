/*
 * Gives one app test private XDG folders that are deleted on destruction, plus helpers that read
 * or write a whole file as raw bytes.
 */
#include "TempEnvironment.h"

#include "tests/support/PrivateFolders.h"

#include <filesystem>
#include <fstream>
#include <sstream>

CTempEnvironment::CTempEnvironment()
{
    m_root = torvane::test::UsePrivateXdgFolders("torvane-app-test");
}

CTempEnvironment::~CTempEnvironment()
{
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_root, ec);
}

std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
