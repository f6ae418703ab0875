// The desktop's opener (xdg-open) pointed at a handler of the test's own, for the life of the
// object: its own XDG folders with a desktop entry and the associations of addresses and of the
// files the program opens, the opener in its plain desktop-neutral way, and no browser but a
// browser program of its own that fails. Both programs note what they were handed. The process
// environment is changed (programs started meanwhile inherit it) and put back afterwards.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace torvane::test {

class OwnDesktop {
public:
    enum class Handler {
        Opens,    // exits with status 0
        Fails,    // exits with status 1
        None,     // no association at all
    };

    explicit OwnDesktop(Handler handler);
    ~OwnDesktop();
    OwnDesktop(const OwnDesktop&) = delete;
    OwnDesktop& operator=(const OwnDesktop&) = delete;

    // What was handed over, in order: "handler: <argument>" or "browser: <argument>".
    std::vector<std::string> HandedOver() const;

private:
    std::filesystem::path m_folder;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

} // namespace torvane::test
