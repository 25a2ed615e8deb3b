// The links file of the home screen: only http(s) links come out of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "app/device_layer.hpp"
#include "app/links.hpp"
#include "platform/base/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Runs once, on the first input: the comma operator installs a sink that drops log text, then
  // yields true.
  static const bool quiet = (tarvels::platform::setLogSink([](const std::string&) {}), true);
  (void)quiet;
  auto l = tarvels::app::parseLinks(std::string_view(reinterpret_cast<const char*>(data), size), 2, "links.json");
  using tarvels::app::isOpenableLink;
  // An empty link passes; a filled one that isOpenableLink refuses traps, which ends the process
  // on that input.
  for (const std::string* s : {&l.crossSellLink, &l.rateLink, &l.tarvelsTundroLink, &l.tarvelsLumorLink,
                               &l.faceBookLink, &l.twitterLink, &l.partnerStoreLink})
    if (!s->empty() && !isOpenableLink(*s)) __builtin_trap();
  return 0;
}
