/*
 * Builds a throwaway desktop under a fresh temporary folder. It holds shell scripts that append
 * each argument to a shared log, a desktop entry, and a mimeapps.list that ties addresses and file
 * types to the handler. Environment variables point the opener at all of these. The constructor
 * saves every variable it touches, and the destructor restores them before removing the folder;
 * HandedOver reads the log back.
 */
#include "OwnDesktop.h"

#include "TestDatabases.h"

#include <cstdlib>
#include <fstream>

namespace torvane::test {

namespace {

// Writes a script that appends each argument as one "tag: argument" line to the log and exits with
// the given status; for example, tag "browser" with argument "x" appends "browser: x". The owner
// gets read, write and execute so the opener can run it.
void Script(const std::filesystem::path& path, const std::string& tag, const std::filesystem::path& log, int status)
{
    std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '" << tag << ": %s\\n' \"$a\" >> '"
                        << log.string() << "'; done\nexit " << status << "\n";
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
}

} // namespace

OwnDesktop::OwnDesktop(Handler handler) : m_folder(NewTempPath("-desktop"))
{
    namespace fs = std::filesystem;
    const fs::path bin = m_folder / "bin", data = m_folder / "data", config = m_folder / "config",
                   empty = m_folder / "empty", log = m_folder / "handed.txt";
    for (const fs::path& folder : {bin, data / "applications", config, empty})
        fs::create_directories(folder);
    // The browser script always exits 1, so a fallback to it shows in the log but never counts as
    // success.
    Script(bin / "x-www-browser", "browser", log, 1);
    // With None, no desktop entry or mimeapps.list is written, so nothing is associated with the
    // handler.
    if (handler != Handler::None) {
        Script(bin / "handler", "handler", log, handler == Handler::Opens ? 0 : 1);
        std::ofstream(data / "applications" / "torvane-test-handler.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test Handler\nExec=" << (bin / "handler").string()
            << " %u\n";
        std::ofstream list(config / "mimeapps.list");
        list << "[Default Applications]\n";
        for (const char* type : {"x-scheme-handler/http", "x-scheme-handler/https", "x-scheme-handler/file",
                                 "text/html", "text/plain", "text/xml", "application/xml", "application/zip",
                                 "application/octet-stream",
                                 "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"})
            list << type << "=torvane-test-handler.desktop\n";
    }
    // The system's programs stay on PATH; an opener of another test stand-in does not.
    const std::vector<std::pair<std::string, std::optional<std::string>>> wanted = {
        {"PATH", bin.string() + ":/usr/bin:/bin"},
        {"XDG_DATA_HOME", data.string()},
        {"XDG_CONFIG_HOME", config.string()},
        {"XDG_DATA_DIRS", empty.string()},
        {"XDG_CONFIG_DIRS", empty.string()},
        {"XDG_CURRENT_DESKTOP", std::string("X-Generic")},
        {"BROWSER", (bin / "no-such-browser").string()},
        {"DESKTOP_SESSION", std::nullopt},
        {"KDE_FULL_SESSION", std::nullopt},
        {"GNOME_DESKTOP_SESSION_ID", std::nullopt},
    };
    // The old value is recorded before the change, with an unset variable kept as nullopt, so the
    // destructor can unset what was not set before.
    for (const auto& [name, value] : wanted) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
}

OwnDesktop::~OwnDesktop()
{
    for (const auto& [name, value] : m_saved) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

std::vector<std::string> OwnDesktop::HandedOver() const
{
    std::vector<std::string> lines;
    std::ifstream log(m_folder / "handed.txt");
    for (std::string line; std::getline(log, line);)
        lines.push_back(line);
    return lines;
}

} // namespace torvane::test
