// SPDX-License-Identifier: MIT
// How Linux's list of interface addresses (getifaddrs) becomes the local
// networks of system::localNetworkAddresses: apart from the call that
// fetches the list, so that a test can hand it interfaces in any state and
// any order.
#pragma once

#include <ifaddrs.h>

#include <string>
#include <vector>

namespace wake::system {

// The local networks in `list`, as systemsocket.h describes them for Linux,
// in the order of their interfaces' indexes. The index comes from the
// interface's AF_PACKET entry in the same list (sockaddr_ll.sll_ifindex):
// getifaddrs has already asked the kernel for every link, so no further
// system call is made. An interface with no such entry sorts after the
// others, in the list's order.
std::vector<std::string> localNetworkAddresses(const ifaddrs *list);

} // namespace wake::system
