#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/base/clock.hpp"

namespace tarvels::platform {

// One membership of a multicast group: sends datagrams to the group and hands
// over, when polled, the datagrams that arrived (its own included, as the
// network loops them back). Going away leaves the group. Never blocks.
class PeerSocket {
 public:
  virtual ~PeerSocket() = default;
  // False when the datagram could not be sent; why() tells.
  virtual bool send(std::span<const std::uint8_t> bytes) = 0;
  // Appends at most max waiting datagrams. One longer than kPeerDatagramMax
  // arrives as its first kPeerDatagramMax + 1 bytes, so it is known oversized.
  virtual void receive(std::vector<std::vector<std::uint8_t>>& out, std::size_t max) = 0;
  virtual std::string why() const { return {}; }
};

// A backend of the peer group: an in-memory network on the virtual clock, or
// UDP multicast. Given to the app through its services, never found globally.
class PeerNetwork {
 public:
  virtual ~PeerNetwork() = default;
  // Joins the group at address ("239.0.0.255:30304"); null, with why in error, when refused.
  // The socket reads time from clock (the in-memory network delays by it).
  virtual std::unique_ptr<PeerSocket> open(const std::string& address, const Scheduler& clock,
                                           std::string& error) = 0;
  // A fresh random member id for one join, never 0.
  virtual std::uint64_t newMemberId() = 0;
};

}  // namespace tarvels::platform
