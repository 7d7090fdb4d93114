// SPDX-License-Identifier: MIT
// The few socket calls a send needs, one file per platform behind them:
// socket_posix.cpp (Linux) and socket_win32.cpp (Windows Sockets 2).
// Everything above them -- the client, the packet, SendMagicPacket -- is the
// same code on both. Only wake/'s own files call these; idudpclient.h
// includes this header for the Socket type alone, which TIdUDPClient holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wake::system {

#ifdef _WIN32
using Socket = std::uintptr_t; // SOCKET
#else
using Socket = int;
#endif

// The system's error number for a datagram too long to send (EMSGSIZE,
// WSAEMSGSIZE).
extern const int kMessageTooLong;

// The system's description of an error number, without a trailing line
// break; empty where the system has none.
std::string describe(int code);

// A new IPv4 datagram socket; throws "Cannot allocate socket." when there is
// none to be had.
Socket openUdp();

// The local networks a broadcast can reach, each by one IPv4 address of its
// interface, as a literal, in the order of the interfaces' indexes. Which
// interfaces count is each system's own:
//   Linux    up and running and able to broadcast, not loopback, not
//            point-to-point; by its first IPv4 address
//   Windows  the rule of localnetworks_win32.h
// Empty where there is none, and where the system cannot list them.
std::vector<std::string> localNetworkAddresses();

// Binds the socket to the IPv4 literal `address`, on a port the system
// chooses; throws on failure.
void bindTo(Socket socket, const std::string &address);

// Sets SO_BROADCAST (a 4-byte integer, 1 or 0); throws on failure.
void setBroadcast(Socket socket, bool enabled);

// Sends `bytes` as one datagram to the IPv4 literal `host`, `port`; returns
// how many bytes the system took, or throws.
std::size_t sendTo(Socket socket, std::span<const std::uint8_t> bytes, const std::string &host,
                   std::uint16_t port);

// Shuts the socket down for sending and closes it; never fails.
void release(Socket socket) noexcept;

} // namespace wake::system
