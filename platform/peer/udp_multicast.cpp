/*
 * Carries peer datagrams over IPv4 UDP multicast. open parses the address, sets up a non-blocking
 * socket step by step and closes it again if a required step fails; only a finished one is handed
 * to a UdpSocket, which owns the descriptor from then on. That object sends to the one group it
 * was opened for, receives in batches, and leaves the group and closes the descriptor when
 * destroyed.
 */
#include "udp_multicast.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <algorithm>
#include <cstring>
#include <random>

#include "peer_wire.hpp"

namespace tarvels::platform {
namespace {

// Call it straight after the failing call, since later library calls may overwrite errno.
std::string lastError(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

bool parseAddress(const std::string& text, sockaddr_in& out, std::string& error) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) {
    error = "no port in the multicast address";
    return false;
  }
  const std::string host = text.substr(0, colon);
  unsigned port = 0;
  const char* p = text.data() + colon + 1;
  auto [end, ec] = std::from_chars(p, text.data() + text.size(), port);
  std::memset(&out, 0, sizeof out);
  out.sin_family = AF_INET;
  // The number must reach the end of the text: "30304x" stops at the x and is refused. unsigned is
  // wider than a port, hence the upper limit. IN_MULTICAST wants host byte order, so the address
  // is converted for the test only.
  if (ec != std::errc() || end != text.data() + text.size() || port == 0 || port > 65535 ||
      inet_pton(AF_INET, host.c_str(), &out.sin_addr) != 1 || !IN_MULTICAST(ntohl(out.sin_addr.s_addr))) {
    error = "not an IPv4 multicast address and port";
    return false;
  }
  out.sin_port = htons(static_cast<std::uint16_t>(port));
  return true;
}

class UdpSocket : public PeerSocket {
 public:
  UdpSocket(int fd, sockaddr_in group, ip_mreq membership) : fd_(fd), group_(group), membership_(membership) {}
  ~UdpSocket() override {
    ::setsockopt(fd_, IPPROTO_IP, IP_DROP_MEMBERSHIP, &membership_, sizeof membership_);
    ::close(fd_);
  }
  bool send(std::span<const std::uint8_t> bytes) override {
    const auto n = ::sendto(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&group_), sizeof group_);
    if (n == static_cast<ssize_t>(bytes.size())) return true;
    // Kept until the next failure; a successful send does not clear it, so why() means something
    // only after send returned false.
    why_ = n < 0 ? lastError("sendto") : "sendto: sent in part";
    return false;
  }
  void receive(std::vector<std::vector<std::uint8_t>>& out, std::size_t max) override {
    // One call for a whole tick's datagrams; MSG_TRUNC gives each one's whole
    // length, so one too long is known (it is kept as its first 513 bytes).
    constexpr std::size_t kBatch = 64, kRoom = kPeerDatagramMax + 1;
    // About 32 KB of stack (64 * 513 bytes), reused by each round of the loop.
    std::uint8_t buffers[kBatch][kRoom];
    iovec iov[kBatch];
    mmsghdr msgs[kBatch];
    while (max > 0) {
      // A max of 100 is served as a round of 64 and, if that came back full, one of 36.
      const auto n = std::min(max, kBatch);
      for (std::size_t i = 0; i < n; ++i) {
        iov[i] = {buffers[i], kRoom};
        msgs[i] = {};
        msgs[i].msg_hdr.msg_iov = &iov[i];
        msgs[i].msg_hdr.msg_iovlen = 1;
      }
      const int got = ::recvmmsg(fd_, msgs, static_cast<unsigned>(n), MSG_DONTWAIT | MSG_TRUNC, nullptr);
      if (got <= 0) return;  // nothing waiting (or an error the next poll sees again)
      for (int i = 0; i < got; ++i) {
        // With MSG_TRUNC msg_len can exceed the buffer: a 2000-byte datagram reports 2000 while
        // 513 bytes were stored. Without the min the copy below would read past the buffer.
        const auto kept = std::min<std::size_t>(msgs[i].msg_len, kRoom);
        out.emplace_back(buffers[i], buffers[i] + kept);
      }
      max -= static_cast<std::size_t>(got);
      // A short batch means the queue was emptied, which saves a further call.
      if (static_cast<std::size_t>(got) < n) return;
    }
  }
  std::string why() const override { return why_; }

 private:
  int fd_;
  sockaddr_in group_;
  ip_mreq membership_;
  std::string why_;
};

}  // namespace

std::unique_ptr<PeerSocket> UdpMulticastNetwork::open(const std::string& address, const Scheduler&,
                                                      std::string& error) {
  sockaddr_in group{};
  if (!parseAddress(address, group, error)) return nullptr;
  ip_mreq membership{};
  membership.imr_multiaddr = group.sin_addr;
  // With no interface named, the kernel picks one for the membership.
  membership.imr_interface.s_addr = htonl(INADDR_ANY);
  if (!interface_.empty() && inet_pton(AF_INET, interface_.c_str(), &membership.imr_interface) != 1) {
    error = "not an IPv4 interface address";
    return nullptr;
  }
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    error = lastError("socket");
    return nullptr;
  }
  auto fail = [&](const char* what) -> std::unique_ptr<PeerSocket> {
    // The text is built before close, which could change errno.
    error = lastError(what);
    ::close(fd);
    return nullptr;
  };
  const int on = 1;
  const unsigned char ttl = 1, loop = 1;
  // Has to precede bind: it lets several members on one host share the group's port.
  if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0) return fail("SO_REUSEADDR");
  // Room for a second of a flood between two ticks; the kernel caps it at its
  // own limit, and a smaller buffer only drops sooner, so a refusal is no failure.
  const int receiveBuffer = 4 << 20;
  ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  // Binding to the group's own address, not to any address, makes Linux deliver only datagrams
  // sent to this group and port.
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&group), sizeof group) != 0) return fail("bind");
  if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) != 0)
    return fail("IP_ADD_MEMBERSHIP");
  // A TTL of 1 keeps the datagrams on the local network, as routers do not forward them.
  if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) != 0) return fail("IP_MULTICAST_TTL");
  // Loopback lets members on the same host hear each other; it also returns our own datagrams,
  // which PeerGroup::handle discards by member id.
  if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) return fail("IP_MULTICAST_LOOP");
  // The membership's interface governs receiving only, so the outgoing one is set separately.
  if (!interface_.empty() &&
      ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &membership.imr_interface, sizeof membership.imr_interface) != 0)
    return fail("IP_MULTICAST_IF");
  return std::make_unique<UdpSocket>(fd, group, membership);
}

std::uint64_t UdpMulticastNetwork::newMemberId() {
  // One draw gives 32 bits, so two fill the high and low halves. A result of 0 is drawn again, as
  // PeerNetwork promises an id that is never 0.
  std::random_device device;
  std::uint64_t id = 0;
  while (id == 0) id = (std::uint64_t{device()} << 32) ^ device();
  return id;
}

}  // namespace tarvels::platform
