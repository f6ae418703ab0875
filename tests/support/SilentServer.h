// A server that accepts connections on a loopback port of its own and never says a word: a
// stand-in for a database server that takes the connection and then does not answer. Closing it
// (the destructor) ends the connections it took, so a client still waiting gets its failure.
// Test thread only.
#pragma once

#include <vector>

namespace torvane::test {

class SilentServer {
public:
    // Throws std::runtime_error when no port could be had.
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int Port() const { return m_port; }
    // True once a client has connected.
    bool Connected();

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_accepted;
};

} // namespace torvane::test
