// SPDX-License-Identifier: MIT
#include "wake/sendmagicpacket.h"

#include "wake/idudpclient.h"
#include "wake/magicpacket.h"
#include "wake/socketerror.h"
#include "wake/systemsocket.h"

#include <exception>

namespace wake {
namespace {

// One datagram through an endpoint of its own, sent from `boundIP` (empty:
// from wherever the system chooses).
void sendOnce(const MagicPacket &packet, const std::string &boundIP)
{
    TIdUDPClient client;
    client.Host = kBroadcastHost;
    client.Port = kWakePort;
    client.BoundIP = boundIP;
    client.SetBroadcastEnabled(true);
    client.SendBuffer(packet);
    client.SetBroadcastEnabled(false);
}

} // namespace

void SendMagicPacket(std::string addressText)
{
    const MagicPacket packet = BuildMagicPacket(ParseHardwareAddress(addressText));

    // The limited broadcast goes where the routing table sends it, which may
    // be one LAN of several, a VPN's tunnel, or nowhere when no default route
    // exists. A socket bound to a LAN's own address sends it out of that LAN
    // whatever the routes say, so each LAN gets the packet from its own.
    const std::vector<std::string> lans = system::localNetworkAddresses();
    if (lans.empty()) {
        sendOnce(packet, {}); // the system's choice, and its error where it has none
        return;
    }
    // One LAN that took the packet is a success: a LAN that failed while
    // another worked is nothing the user can act on. When all failed, the
    // first LAN's error is the one shown.
    std::exception_ptr firstError;
    bool sent = false;
    for (const std::string &lan : lans) {
        try {
            sendOnce(packet, lan);
            sent = true;
        } catch (const SocketError &) {
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    if (!sent)
        std::rethrow_exception(firstError);
}

} // namespace wake
