// SPDX-License-Identifier: MIT
// Which of Windows' adapters are local networks, and by which address: the
// list GetAdaptersAddresses gives, made here with adapters and addresses in
// states that neither Wine nor a test machine's own adapters show.
#include "wake/localnetworks_win32.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

struct Address {
    const char *ip;
    IP_DAD_STATE state = IpDadStatePreferred;
};

struct Adapter {
    IF_INDEX index;
    std::vector<Address> addresses;
    IFTYPE type = IF_TYPE_ETHERNET_CSMACD;
    IF_OPER_STATUS status = IfOperStatusUp;
};

// The adapters, linked as GetAdaptersAddresses links them, in the order given.
class AdapterList {
public:
    explicit AdapterList(const std::vector<Adapter> &adapters)
    {
        IP_ADAPTER_ADDRESSES *previous = nullptr;
        for (const Adapter &adapter : adapters) {
            IP_ADAPTER_ADDRESSES &entry = m_adapters.emplace_back();
            entry.IfIndex = adapter.index;
            entry.IfType = adapter.type;
            entry.OperStatus = adapter.status;
            IP_ADAPTER_UNICAST_ADDRESS *previousAddress = nullptr;
            for (const Address &address : adapter.addresses) {
                sockaddr_in &ip = m_ips.emplace_back();
                ip.sin_family = AF_INET;
                ::inet_pton(AF_INET, address.ip, &ip.sin_addr);
                IP_ADAPTER_UNICAST_ADDRESS &unicast = m_unicast.emplace_back();
                unicast.Address.lpSockaddr = reinterpret_cast<SOCKADDR *>(&ip);
                unicast.Address.iSockaddrLength = sizeof ip;
                unicast.DadState = address.state;
                (previousAddress ? previousAddress->Next : entry.FirstUnicastAddress) = &unicast;
                previousAddress = &unicast;
            }
            (previous ? previous->Next : m_first) = &entry;
            previous = &entry;
        }
    }

    std::vector<std::string> localNetworks() const { return wake::system::localNetworkAddresses(m_first); }

private:
    IP_ADAPTER_ADDRESSES *m_first = nullptr;
    // A deque keeps what it holds in place as it grows.
    std::deque<IP_ADAPTER_ADDRESSES> m_adapters;
    std::deque<IP_ADAPTER_UNICAST_ADDRESS> m_unicast;
    std::deque<sockaddr_in> m_ips;
};

TEST(LocalNetworksOnWindows, EachAdapterByItsFirstUsableAddress)
{
    struct Row {
        const char *name;
        std::vector<Address> addresses;
        std::vector<std::string> expected;
    };
    const Row rows[] = {
        {"usable first", {{"192.0.2.1"}, {"192.0.2.2"}}, {"192.0.2.1"}},
        {"tentative first", {{"192.0.2.1", IpDadStateTentative}, {"192.0.2.2"}}, {"192.0.2.2"}},
        {"duplicate first", {{"192.0.2.1", IpDadStateDuplicate}, {"192.0.2.2"}}, {"192.0.2.2"}},
        {"deprecated first", {{"192.0.2.1", IpDadStateDeprecated}, {"192.0.2.2"}}, {"192.0.2.2"}},
        {"none usable", {{"192.0.2.1", IpDadStateTentative}, {"192.0.2.2", IpDadStateDuplicate}}, {}},
        {"link-local", {{"169.254.7.8"}}, {"169.254.7.8"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(AdapterList({{7, row.addresses}}).localNetworks(), row.expected) << row.name;
}

TEST(LocalNetworksOnWindows, AdaptersThatAreNoLanAreLeftOutAndTheRestComeInIndexOrder)
{
    const AdapterList adapters({
        {9, {{"192.0.2.9"}}},
        {1, {{"127.0.0.1"}}, IF_TYPE_SOFTWARE_LOOPBACK},
        {2, {{"192.0.2.130"}}, IF_TYPE_ETHERNET_CSMACD, IfOperStatusDown},
        {4, {{"192.0.2.225"}}, IF_TYPE_TUNNEL},
        {5, {{"192.0.2.226"}}, IF_TYPE_PPP},
        {6, {}},
        {3, {{"198.51.100.3"}}, IF_TYPE_IEEE80211},
    });
    EXPECT_THAT(adapters.localNetworks(), ElementsAre("198.51.100.3", "192.0.2.9"));
    EXPECT_THAT(AdapterList({}).localNetworks(), IsEmpty());
}

} // namespace
