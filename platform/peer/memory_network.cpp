/*
 * Carries datagrams between sockets of one process. send() goes through deliver(), which queues a
 * copy with a due time on each socket at the same address, and receive() hands over the copies
 * that are due. The network holds plain pointers to its sockets, and each socket watches the
 * network's alive_ flag, so either side may be destroyed first.
 */
#include "memory_network.hpp"

#include <algorithm>

#include "peer_wire.hpp"

namespace tarvels::platform {

class MemoryNetwork::Socket : public PeerSocket {
 public:
  Socket(MemoryNetwork& net, std::string address, const Scheduler& clock)
      : net_(net), alive_(net.alive_), address_(std::move(address)), clock_(clock) {}
  ~Socket() override {
    // Once the network is gone, net_ dangles and must not be used.
    if (alive_.expired()) return;
    auto& s = net_.sockets_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
  }
  bool send(std::span<const std::uint8_t> bytes) override {
    if (alive_.expired()) return false;
    net_.deliver(*this, bytes);
    return true;
  }
  void receive(std::vector<std::vector<std::uint8_t>>& out, std::size_t max) override {
    // Stops at the first copy not yet due. Copies behind it wait even if due earlier, as can
    // happen when senders run on different clocks.
    for (std::size_t n = 0; n < max && !queue_.empty() && queue_.front().due <= clock_.now(); ++n) {
      auto& bytes = queue_.front().bytes;
      // An oversized datagram is cut to one byte past the limit, so its size still shows that it
      // was too long.
      if (bytes.size() > kPeerDatagramMax + 1) bytes.resize(kPeerDatagramMax + 1);
      out.push_back(std::move(bytes));
      queue_.pop_front();
    }
  }

 private:
  friend class MemoryNetwork;
  struct Waiting {
    Micros due;
    std::vector<std::uint8_t> bytes;
  };
  MemoryNetwork& net_;
  std::weak_ptr<bool> alive_;
  std::string address_;
  const Scheduler& clock_;
  std::deque<Waiting> queue_;
};

MemoryNetwork::MemoryNetwork(Options options) : options_(options), random_(options.seed) {}

MemoryNetwork::~MemoryNetwork() = default;

std::unique_ptr<PeerSocket> MemoryNetwork::open(const std::string& address, const Scheduler& clock,
                                                std::string& error) {
  if (!refusal_.empty()) {
    error = refusal_;
    return nullptr;
  }
  auto s = std::make_unique<Socket>(*this, address, clock);
  sockets_.push_back(s.get());
  return s;
}

std::uint64_t MemoryNetwork::newMemberId() {
  std::uint64_t id = 0;
  while (id == 0) id = random_();
  return id;
}

void MemoryNetwork::deliver(const Socket& from, std::span<const std::uint8_t> bytes) {
  const Micros due = from.clock_.now() + millisToMicros(options_.delayMs);
  std::uniform_real_distribution<double> chance(0, 1);
  for (auto* to : sockets_) {
    if (to->address_ != from.address_) continue;
    // With loss at 0 no number is drawn. Otherwise each copy advances the generator that
    // newMemberId() also uses, so sending changes the ids that follow.
    if (options_.loss > 0 && chance(random_) < options_.loss) continue;
    if (drop_ && drop_(bytes)) continue;
    to->queue_.push_back({due, std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
  }
}

}  // namespace tarvels::platform
