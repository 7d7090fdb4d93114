// SPDX-License-Identifier: MIT
#include "wake/sendmagicpacket.h"

#include "wake/idudpclient.h"
#include "wake/magicpacket.h"

namespace wake {

void SendMagicPacket(std::string addressText)
{
    const MagicPacket packet = BuildMagicPacket(ParseHardwareAddress(addressText));

    TIdUDPClient client;
    client.Host = kBroadcastHost;
    client.Port = kWakePort;
    client.SetBroadcastEnabled(true);
    client.SendBuffer(packet);
    client.SetBroadcastEnabled(false);
}

} // namespace wake
