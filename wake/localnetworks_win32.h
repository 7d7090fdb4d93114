// SPDX-License-Identifier: MIT
// How Windows' list of adapters becomes the local networks of
// system::localNetworkAddresses: apart from the call that fetches the list,
// so that a test can hand it adapters in any state.
#pragma once

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include <iphlpapi.h>

#include <string>
#include <vector>

namespace wake::system {

// The adapters that are up, other than loopback, tunnels and dial-up (PPP),
// each by its first IPv4 address that is usable -- neither a duplicate of
// another computer's nor still being checked for one (DadState) -- in the
// order of their indexes. An adapter with no usable IPv4 address is left out.
std::vector<std::string> localNetworkAddresses(const IP_ADAPTER_ADDRESSES *adapters);

} // namespace wake::system
