// SPDX-License-Identifier: MIT
#include "wake/idudpclient.h"

#include "wake/socketerror.h"

namespace wake {

TIdUDPClient::TIdUDPClient()
    : m_socket(system::openUdp())
{
}

TIdUDPClient::~TIdUDPClient() { system::release(m_socket); }

void TIdUDPClient::SetBroadcastEnabled(bool enabled)
{
    system::setBroadcast(m_socket, enabled);
    m_broadcastEnabled = enabled;
}

void TIdUDPClient::SendBuffer(std::span<const std::uint8_t> bytes)
{
    if (!BoundIP.empty() && !m_bound) {
        system::bindTo(m_socket, BoundIP);
        m_bound = true;
    }
    if (system::sendTo(m_socket, bytes, Host, Port) != bytes.size())
        throw SocketError("Not all bytes sent.", 0);
}

} // namespace wake
