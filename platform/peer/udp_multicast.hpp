#pragma once
#include <string>

#include "peer_network.hpp"

namespace tarvels::platform {

// The peer group over IPv4 UDP multicast on plain POSIX sockets. A socket is
// bound to the group's own address and port (so unicast to that port is never
// read) with SO_REUSEADDR, so several apps of one host share the port; it
// joins the group on the chosen interface, sends with TTL 1 (never past the
// local network) and loops its own datagrams back (the group drops them by
// member id). Non-blocking: receive reads only what is waiting.
class UdpMulticastNetwork : public PeerNetwork {
 public:
  // interfaceAddress: the IPv4 address of the interface to join and send on
  // (IP_MULTICAST_IF); empty: the one the routing table gives.
  explicit UdpMulticastNetwork(std::string interfaceAddress = {}) : interface_(std::move(interfaceAddress)) {}

  std::unique_ptr<PeerSocket> open(const std::string& address, const Scheduler& clock,
                                   std::string& error) override;
  std::uint64_t newMemberId() override;

 private:
  std::string interface_;
};

}  // namespace tarvels::platform
