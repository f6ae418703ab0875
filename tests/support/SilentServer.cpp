/*
 * Opens a listening TCP socket on loopback and takes connections without ever reading or writing
 * on them. Connected drains the accept queue without blocking. Each accepted socket stays open
 * until the destructor closes it along with the listener.
 */
#include "SilentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace torvane::test {

SilentServer::SilentServer()
{
    m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The port is left at zero so the system picks a free one; getsockname then reads back which
    // port that is.
    if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(m_listener, 8) != 0 ||
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(m_listener);
        throw std::runtime_error("no listening socket");
    }
    m_port = ntohs(address.sin_port);
}

SilentServer::~SilentServer()
{
    for (int fd : m_accepted)
        close(fd);
    close(m_listener);
}

bool SilentServer::Connected()
{
    pollfd waiting{m_listener, POLLIN, 0};
    while (poll(&waiting, 1, 0) == 1) {
        const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            break;
        m_accepted.push_back(fd);
    }
    return !m_accepted.empty();
}

} // namespace torvane::test
