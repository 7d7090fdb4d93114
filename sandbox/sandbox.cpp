// SPDX-License-Identifier: MIT
#include "sandbox/sandbox.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <set>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace sandbox {
namespace {

[[noreturn]] void fail(const char *call)
{
    throw std::system_error(errno, std::system_category(), call);
}

} // namespace

std::string whyNotInside()
{
    std::set<std::string> names;
    if (struct if_nameindex *list = if_nameindex()) {
        for (auto *entry = list; entry->if_index != 0; ++entry)
            names.insert(entry->if_name);
        if_freenameindex(list);
    }
    if (names == std::set<std::string>{"lo", "lw0", "lw1"} ||
        names == std::set<std::string>{"lo", "lw0", "lw1", "lw2", "lw3", "lw4", "lw5", "lw6", "lw7", "vpn0"})
        return {};
    std::string found;
    for (const auto &name : names)
        found += (found.empty() ? "" : ", ") + name;
    return "not inside the test network namespace (interfaces: " + found +
           "); run this test through sandbox/in-netns.sh";
}

Receiver::Receiver(const std::string &interface, std::uint16_t port)
    : m_fd(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0))
{
    if (m_fd < 0)
        fail("socket");
    const int on = 1;
    if (::setsockopt(m_fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0)
        fail("setsockopt(IP_PKTINFO)");
    if (::setsockopt(m_fd, SOL_SOCKET, SO_BINDTODEVICE, interface.c_str(), interface.size()) != 0)
        fail("setsockopt(SO_BINDTODEVICE)");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0)
        fail("bind");
}

Receiver::~Receiver() { ::close(m_fd); }

std::optional<Datagram> Receiver::receive(std::chrono::milliseconds timeout)
{
    pollfd pfd{m_fd, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, static_cast<int>(timeout.count()));
    if (ready < 0)
        fail("poll");
    if (ready == 0)
        return std::nullopt;

    Datagram datagram;
    datagram.bytes.resize(65536);
    sockaddr_in from{};
    iovec iov{datagram.bytes.data(), datagram.bytes.size()};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr msg{};
    msg.msg_name = &from;
    msg.msg_namelen = sizeof from;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(m_fd, &msg, 0);
    if (n < 0)
        fail("recvmsg");
    datagram.bytes.resize(static_cast<std::size_t>(n));
    datagram.sourcePort = ntohs(from.sin_port);
    for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            datagram.destination = info.ipi_addr;
        }
    }
    return datagram;
}

UnreachableNamespace::UnreachableNamespace()
    : m_home(::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC)), m_unreachable(-1)
{
    if (m_home < 0)
        fail("open(/proc/thread-self/ns/net)");
    // Whatever fails below, the thread goes home and nothing stays open.
    const auto undo = [this](const char *call) {
        const int error = errno;
        ::setns(m_home, CLONE_NEWNET);
        if (m_unreachable >= 0)
            ::close(m_unreachable);
        ::close(m_home);
        errno = error;
        fail(call);
    };
    if (::unshare(CLONE_NEWNET) != 0)
        undo("unshare(CLONE_NEWNET)");
    m_unreachable = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (m_unreachable < 0)
        undo("open(/proc/thread-self/ns/net)");
    if (::setns(m_home, CLONE_NEWNET) != 0)
        undo("setns");
}

UnreachableNamespace::~UnreachableNamespace()
{
    ::setns(m_home, CLONE_NEWNET);
    ::close(m_unreachable);
    ::close(m_home);
}

void UnreachableNamespace::enter()
{
    if (::setns(m_unreachable, CLONE_NEWNET) != 0)
        fail("setns");
}

void UnreachableNamespace::leave()
{
    if (::setns(m_home, CLONE_NEWNET) != 0)
        fail("setns");
}

int openDescriptorCount()
{
    DIR *dir = ::opendir("/proc/self/fd");
    if (!dir)
        fail("opendir(/proc/self/fd)");
    int count = 0;
    while (const dirent *entry = ::readdir(dir))
        if (entry->d_name[0] != '.')
            ++count;
    ::closedir(dir);
    return count - 1; // the directory stream's own descriptor
}

} // namespace sandbox
