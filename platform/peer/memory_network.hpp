#pragma once
#include <deque>
#include <functional>
#include <random>

#include "peer_network.hpp"

namespace tarvels::platform {

// A multicast network inside the process, on the virtual clock: every socket
// opened at an address gets what any socket there sends, the sender's own copy
// included, after the delay (read on the sender's clock, taken on the
// receiver's), and each copy is lost with the given chance. Several apps of one
// process meet on it; an app given none gets one of its own, where nothing else
// is heard.
class MemoryNetwork : public PeerNetwork {
 public:
  struct Options {
    double delayMs = 0;
    double loss = 0;  // chance in [0, 1] that one copy is lost
    std::uint64_t seed = 1;
  };
  MemoryNetwork() : MemoryNetwork(Options{}) {}
  explicit MemoryNetwork(Options options);
  ~MemoryNetwork() override;

  std::unique_ptr<PeerSocket> open(const std::string& address, const Scheduler& clock,
                                   std::string& error) override;
  std::uint64_t newMemberId() override;

  // Refuses every later open with why, as a host without a multicast route
  // does; empty opens again.
  void refuseJoins(std::string why) { refusal_ = std::move(why); }
  // Loses the copies for which drop returns true (after the chance of loss).
  void setDrop(std::function<bool(std::span<const std::uint8_t>)> drop) { drop_ = std::move(drop); }
  std::size_t members() const { return sockets_.size(); }

 private:
  class Socket;
  friend class Socket;
  void deliver(const Socket& from, std::span<const std::uint8_t> bytes);

  Options options_;
  std::mt19937_64 random_;
  std::vector<Socket*> sockets_;
  std::string refusal_;
  std::function<bool(std::span<const std::uint8_t>)> drop_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tarvels::platform
