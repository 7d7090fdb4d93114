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

// Windows' rule for which adapters are local networks, said here alone: the
// adapters that are up, other than loopback, tunnels and dial-up (PPP), each
// by its first IPv4 address that is usable, in the order of their indexes.
// Usable is DadState's "preferred": not a duplicate of another computer's,
// not still being checked for one (tentative), not deprecated; such an
// address cannot be bound, or should not be, so the adapter's next one is
// taken. A self-assigned (link-local, 169.254) address is usable: two
// computers on one cable have nothing else. An adapter with no usable IPv4
// address is left out.
std::vector<std::string> localNetworkAddresses(const IP_ADAPTER_ADDRESSES *adapters);

} // namespace wake::system
