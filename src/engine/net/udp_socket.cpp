/*
 * Sends and receives IPv4 datagrams through a non-blocking socket, and lets a thread sleep until
 * one arrives. Addresses given as text pass through one converter, which takes dotted IPv4 alone,
 * so no host name is ever looked up. A socket has to be opened before it can carry data; its
 * descriptor is -1 while closed, and sending and receiving check that first. The waiter is built
 * from an open socket and watches a duplicate descriptor together with an event counter. It
 * reports readiness and nothing more: the datagram itself is still read through the socket.
 */
#include "engine/net/udp_socket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

bool toSockaddr(std::string_view address, uint16_t port, sockaddr_in& out) {
    char text[INET_ADDRSTRLEN] = {};
    if (address.empty() || address.size() >= sizeof(text))
        return false;
    std::memcpy(text, address.data(), address.size());
    std::memset(&out, 0, sizeof(out));
    out.sin_family = AF_INET;
    out.sin_port = htons(port);
    // Malformed text gives 0 and an unsupported family -1, so only 1 is success.
    return inet_pton(AF_INET, text, &out.sin_addr) == 1;
}

bool setFlag(int fd, int option) {
    const int on = 1;
    return setsockopt(fd, SOL_SOCKET, option, &on, sizeof(on)) == 0;
}

}  // namespace

UdpSocket::~UdpSocket() {
    close();
}

bool UdpSocket::IsIpv4Address(std::string_view text) {
    sockaddr_in unused{};
    return toSockaddr(text, 0, unused);
}

bool UdpSocket::open(const UdpSocketSettings& settings, std::string& error) {
    close();
    sockaddr_in local{};
    if (!toSockaddr(settings.bindAddress, settings.port, local)) {
        error = "not an IPv4 address: " + settings.bindAddress;
        return false;
    }
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::string("cannot make a UDP socket: ") + std::strerror(errno);
        return false;
    }
    // The reason is built before the descriptor is closed, because closing may overwrite errno.
    const auto fail = [&](const char* what) {
        error = std::string(what) + ": " + std::strerror(errno);
        ::close(fd);
        return false;
    };
    if (settings.broadcast && !setFlag(fd, SO_BROADCAST))
        return fail("cannot enable broadcasting");
    // Must come before bind, which is where the system decides whether the port may be shared.
    if (settings.shareAddress && !setFlag(fd, SO_REUSEADDR))
        return fail("cannot share the port");
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0)
        return fail(
            ("cannot bind UDP " + settings.bindAddress + ":" + std::to_string(settings.port)).c_str());
    // Stored only after every step has succeeded, so a failed open leaves the object closed.
    m_fd = fd;
    return true;
}

void UdpSocket::close() {
    if (m_fd >= 0)
        ::close(m_fd);
    // Forgetting the number makes a second close harmless; the system may already have given it to
    // another file.
    m_fd = -1;
}

uint16_t UdpSocket::localPort() const {
    if (m_fd < 0)
        return 0;
    sockaddr_in local{};
    socklen_t size = sizeof(local);
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&local), &size) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool UdpSocket::sendTo(std::string_view address, uint16_t port, std::string_view data) {
    sockaddr_in to{};
    if (m_fd < 0 || !toSockaddr(address, port, to))
        return false;
    const ssize_t sent = sendto(m_fd, data.data(), data.size(), MSG_NOSIGNAL,
                                reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    // A datagram goes out whole or not at all. An error gives -1, which never matches, while an
    // empty datagram succeeds with 0 equal to 0.
    return sent == static_cast<ssize_t>(data.size());
}

// The length stays 0 unless a datagram fits. The sender is filled in for TooLong as well.
UdpReceiveResult UdpSocket::receive(std::span<char> buffer, size_t& length, UdpEndpoint& from) {
    length = 0;
    if (m_fd < 0)
        return UdpReceiveResult::Failed;
    sockaddr_in sender{};
    socklen_t size = sizeof(sender);
    // MSG_TRUNC reports the datagram's real length, so a cut one is told apart from a fit.
    const ssize_t got = recvfrom(m_fd, buffer.data(), buffer.size(), MSG_TRUNC | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&sender), &size);
    if (got < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return UdpReceiveResult::Nothing;
        // A refused earlier send (ICMP port unreachable) is reported here; the socket is fine.
        if (errno == ECONNREFUSED)
            return UdpReceiveResult::Nothing;
        return UdpReceiveResult::Failed;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sender.sin_addr, text, sizeof(text));
    from.address.assign(text);
    from.port = ntohs(sender.sin_port);
    // A 600-byte datagram read into 512 bytes gives 600 here and is reported as TooLong.
    if (static_cast<size_t>(got) > buffer.size())
        return UdpReceiveResult::TooLong;
    length = static_cast<size_t>(got);
    return UdpReceiveResult::Datagram;
}

UdpReceiveWaiter::UdpReceiveWaiter(const UdpSocket& socket) {
    // The duplicate refers to the same open socket, so it keeps working after the original
    // descriptor is closed.
    if (socket.m_fd >= 0)
        m_socketFd = fcntl(socket.m_fd, F_DUPFD_CLOEXEC, 0);
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

UdpReceiveWaiter::~UdpReceiveWaiter() {
    if (m_socketFd >= 0)
        ::close(m_socketFd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

UdpReceiveWaiter::Wake UdpReceiveWaiter::wait(int timeoutMs) {
    if (!valid())
        return Wake::Woken;
    pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_socketFd, POLLIN, 0}};
    const int ready = poll(fds, 2, timeoutMs);
    // A signal ends the wait early and looks like a timeout. Other errors count as Woken, so that
    // a worker which stops on Woken does not spin on a broken descriptor.
    if (ready < 0)
        return errno == EINTR ? Wake::TimedOut : Wake::Woken;
    if (ready == 0)
        return Wake::TimedOut;
    // The wake counter is never drained: once woken, every later wait returns at once.
    if (fds[0].revents != 0)
        return Wake::Woken;
    if (fds[1].revents & POLLNVAL)
        return Wake::Woken;
    // POLLERR too: the receive that follows clears the pending error.
    return Wake::Readable;
}

void UdpReceiveWaiter::wake() {
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    // The result can be ignored: a write refused because the counter is full means the counter is
    // already readable.
    [[maybe_unused]] const ssize_t n = write(m_wakeFd, &one, sizeof(one));
}

bool UdpSocket::open(const std::string& bindAddress, uint16_t port, std::string& error) {
    UdpSocketSettings settings;
    settings.bindAddress = bindAddress;
    settings.port = port;
    return open(settings, error);
}

bool UdpSocket::sendTo(const std::string& address, uint16_t port, std::span<const uint8_t> bytes) {
    // The explicit views select the text overload, which does the checking and sending.
    return sendTo(std::string_view(address), port,
                  std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// False covers a closed socket, a timeout and an error alike. A negative limit is treated as 0,
// since poll would take it as waiting forever.
bool UdpSocket::receive(std::span<uint8_t> buffer, UdpDatagram& from, int timeoutMs) {
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs) <= 0 || !(p.revents & POLLIN))
        return false;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    // Readiness is no promise that a datagram can still be read, so this call must not block
    // either.
    const ssize_t got = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT | MSG_TRUNC,
                                   reinterpret_cast<sockaddr*>(&addr), &len);
    if (got < 0)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr.sin_addr, text, sizeof text);
    from.address = text;
    from.port = ntohs(addr.sin_port);
    // MSG_TRUNC makes got the full length: 600 bytes sent into a 512-byte buffer give a size of
    // 512.
    from.size = static_cast<size_t>(got) < buffer.size() ? static_cast<size_t>(got) : buffer.size();
    return true;
}

std::vector<std::string> UdpSocket::localAddresses() {
    std::vector<std::string> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return out;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An interface can be listed without an address, so the pointer is tested before the
        // family is read.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        out.emplace_back(text);
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace engine
