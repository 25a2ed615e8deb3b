// Datagrams off the local network: the parser takes exactly what the encoder
// writes back byte for byte, and a joined member takes anything without harm.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/log.hpp"
#include "platform/peer/memory_network.hpp"
#include "platform/peer/peer_group.hpp"

using namespace tarvels::platform;

namespace {
struct Listener {
  Listener() : group(clock, net) {
    group.setActions({"M134FIRE", "EXPLODEC4"});
    group.join("com/kestrelmoor/MollrakeExample", "239.0.0.255:30304");
    std::string err;
    bare = net.open("239.0.0.255:30304", clock, err);
    clock.advanceBy(17);
  }
  MemoryNetwork net;
  Scheduler clock;
  PeerGroup group;
  std::unique_ptr<PeerSocket> bare;
  std::vector<std::vector<std::uint8_t>> heard;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (setLogSink([](const std::string&) {}), true);
  (void)quiet;
  std::span<const std::uint8_t> bytes(data, size);
  auto parsed = parseDatagram(bytes);
  if (parsed.datagram) {
    if (parsed.fault != PeerFault::None) __builtin_trap();
    auto again = encodeDatagram(*parsed.datagram);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  } else if (parsed.fault == PeerFault::None) {
    __builtin_trap();
  }
  static Listener listener;
  listener.bare->send(bytes);
  listener.clock.advanceBy(17);
  // The bare socket hears the group's hellos too; read them, or they queue for the whole run.
  listener.heard.clear();
  listener.bare->receive(listener.heard, SIZE_MAX);
  if (!listener.group.joined()) __builtin_trap();
  return 0;
}
