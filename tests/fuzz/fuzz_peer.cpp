// Datagrams off the local network: the parser takes exactly what the encoder
// writes back byte for byte, and an app on the M134 screen with the link on
// takes anything without harm. An input is sent as it is, or (by its first
// byte) read as a run of well-formed datagrams in a few members' ids with the
// actions the link speaks, so the messenger and the controller act on them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/app.hpp"
#include "app/app_document.hpp"
#include "platform/base/log.hpp"
#include "platform/harness/harness.hpp"
#include "platform/peer/memory_network.hpp"
#include "platform/peer/peer_group.hpp"
#include "tests/app/m134_walk.hpp"

using namespace tarvels::platform;

namespace {
constexpr const char* kGroup = "com/kestrelmoor/MollrakeExample";
constexpr const char* kAddress = "239.0.0.255:30304";

struct Device {
  Device()
      : net(std::make_shared<MemoryNetwork>()),
        h(HarnessOptions{.peerNetwork = net}),
        app(std::make_unique<tarvels::app::App>(h.services())) {
    tarvels::app::testing::walkToM134(h);
    tarvels::app::testing::linkRowOnM134(h);
    screen = app->document().currentFrameLabel();
    std::string err;
    bare = net->open(kAddress, h.runtime().clock, err);
  }
  std::shared_ptr<MemoryNetwork> net;
  Harness h;
  std::unique_ptr<tarvels::app::App> app;
  std::string screen;
  std::unique_ptr<PeerSocket> bare;
  std::vector<std::vector<std::uint8_t>> heard;
};

// Reads datagrams off the input: each takes a kind, a member, a sequence, an action and a sender.
struct Reader {
  std::span<const std::uint8_t> in;
  std::size_t at = 1;
  bool more() const { return at + 4 <= in.size(); }
  std::uint8_t byte() { return at < in.size() ? in[at++] : 0; }
  PeerDatagram next() {
    static const char* const kActions[] = {"M134FIRE",      "M134STOPFIRE", "M134UNLOAD", "M134RELOAD",
                                           "M134SAFETYOFF", "M134SAFETYON", "EXPLODEC4",  "LOCKC4"};
    static const PeerKind kKinds[] = {PeerKind::Hello, PeerKind::Post, PeerKind::Post, PeerKind::Direct,
                                      PeerKind::Bye};
    PeerDatagram d;
    const std::uint8_t k = byte();
    d.kind = kKinds[k % 5];
    d.group = kGroup;
    d.member = 0x1000 + (k >> 5);  // eight members
    d.sequence = (std::uint32_t{byte()} << 8 | byte()) * ((k & 16) ? 0x10001u : 1u);
    if (d.kind == PeerKind::Post || d.kind == PeerKind::Direct) {
      d.action = kActions[byte() % 8];
      d.sender = std::string(1, static_cast<char>('a' + byte() % 26));
    }
    return d;
  }
};

Device& theDevice() {
  static Device d;
  return d;
}
}  // namespace

// The app's start and its walk to the M134 screen are the target's set-up, not an input's work.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setLogSink([](const std::string&) {});
  theDevice();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> bytes(data, size);
  auto parsed = parseDatagram(bytes);
  if (parsed.datagram) {
    if (parsed.fault != PeerFault::None) __builtin_trap();
    auto again = encodeDatagram(*parsed.datagram);
    if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
  } else if (parsed.fault == PeerFault::None) {
    __builtin_trap();
  }
  auto& device = theDevice();
  if (size > 0 && data[0] == 'W') {
    // A direct send names the app itself, which the bare socket learns from its hellos.
    std::uint64_t own = 0;
    for (const auto& h : device.heard)
      if (auto p = parseDatagram(h).datagram; p && p->kind == PeerKind::Hello) own = p->member;
    for (Reader r{bytes}; r.more();) {
      auto d = r.next();
      if (d.kind == PeerKind::Direct) d.recipients = {own};
      device.bare->send(encodeDatagram(d));
    }
  } else {
    device.bare->send(bytes);
  }
  device.h.advance(17);
  // The bare socket hears the app's own datagrams; read them, or they queue for the whole run.
  device.heard.clear();
  device.bare->receive(device.heard, SIZE_MAX);
  if (device.app->document().currentFrameLabel() != device.screen) __builtin_trap();
  return 0;
}
