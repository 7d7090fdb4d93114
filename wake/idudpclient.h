// SPDX-License-Identifier: MIT
#pragma once

#include "wake/systemsocket.h"

#include <cstdint>
#include <span>
#include <string>

namespace wake {

// One IPv4 UDP endpoint that sends datagrams to Host:Port. It owns its socket
// from construction to destruction; it is neither copyable nor movable, so a
// socket never outlives the client that made it. Every failure throws
// SocketError.
class TIdUDPClient {
public:
    // Opens the socket; throws "Cannot allocate socket." when that fails.
    TIdUDPClient();
    // Shuts the socket down for sending and closes it.
    ~TIdUDPClient();
    TIdUDPClient(const TIdUDPClient &) = delete;
    TIdUDPClient &operator=(const TIdUDPClient &) = delete;

    // Destination: an IPv4 address literal, never looked up as a name.
    std::string Host;
    std::uint16_t Port = 0;
    // Where it sends from: an IPv4 address literal of this computer, on a
    // port the system chooses. Empty: the system chooses the address too.
    std::string BoundIP;

    bool BroadcastEnabled() const noexcept { return m_broadcastEnabled; }
    // Sets or clears SO_BROADCAST on the socket.
    void SetBroadcastEnabled(bool enabled);

    // Sends `bytes` to Host:Port as one datagram, from BoundIP when it is
    // set; throws unless the system took all of it.
    void SendBuffer(std::span<const std::uint8_t> bytes);

private:
    system::Socket m_socket;
    bool m_broadcastEnabled = false;
    bool m_bound = false;
};

} // namespace wake
