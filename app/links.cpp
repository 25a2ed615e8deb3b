/*
 * Turns the JSON link configuration into the set of links for one edition. The file's text is read
 * whole and passed to the parser, which finds the edition's object and copies each link that
 * passes the openable check. Problems found on the way are logged, and the fields they affect keep
 * their empty strings, so the caller gets a Links value instead of an error.
 */
#include "links.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "device_layer.hpp"
#include "platform/base/json_limits.hpp"
#include "platform/base/log.hpp"

namespace tarvels::app {
namespace {
void warn(const std::string& source, const std::string& what) {
  platform::trace("links: " + platform::escapeForLog(source) + ": " + what);
}
}  // namespace

Links parseLinks(std::string_view json, int edition, const std::string& sourceName) {
  Links out;
  nlohmann::json doc;
  try {
    // The outermost container has depth 0, so a limit of 2 would admit two nested arrays and stop
    // at the third. The throw ends parsing early and lands in the catch below, like a syntax
    // error.
    doc = nlohmann::json::parse(json, [](int depth, nlohmann::json::parse_event_t ev, nlohmann::json&) {
      if ((ev == nlohmann::json::parse_event_t::object_start ||
           ev == nlohmann::json::parse_event_t::array_start) &&
          static_cast<std::size_t>(depth) >= platform::kMaxJsonNesting)
        throw std::runtime_error(platform::jsonNestingError());
      return true;
    });
  } catch (const std::exception& e) {
    warn(sourceName, platform::escapeForLog(platform::jsonErrorText(e.what())));
    return out;
  }
  if (!doc.is_object()) {
    warn(sourceName, "not a JSON object");
    return out;
  }
  auto editions = doc.find("editions");
  // JSON object keys are strings, so edition 2 is looked up as "2".
  std::string key = std::to_string(edition);
  if (editions == doc.end() || !editions->is_object() || !editions->contains(key) ||
      !(*editions)[key].is_object()) {
    warn(sourceName, "no links for edition " + key);
    return out;
  }
  const auto& e = (*editions)[key];
  // Writes the target only after both checks pass, so one bad link leaves the others unaffected.
  auto take = [&](const char* name, std::string& into) {
    auto it = e.find(name);
    if (it == e.end() || !it->is_string()) {
      warn(sourceName, std::string("missing link ") + name);
      return;
    }
    auto url = it->get<std::string>();
    if (!isOpenableLink(url)) {
      warn(sourceName, std::string("link ") + name + " is not an http(s) link: " +
                           platform::escapeForLog(url));
      return;
    }
    into = url;
  };
  take("crossSellLink", out.crossSellLink);
  take("rateLink", out.rateLink);
  take("tarvelsTundroLink", out.tarvelsTundroLink);
  take("tarvelsLumorLink", out.tarvelsLumorLink);
  take("faceBookLink", out.faceBookLink);
  take("twitterLink", out.twitterLink);
  take("partnerStoreLink", out.partnerStoreLink);
  return out;
}

Links loadLinks(const std::filesystem::path& file, int edition) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    warn(file.string(), "cannot be read");
    return {};
  }
  std::ostringstream ss;
  // An empty file yields empty text, which the parser rejects, so it ends in a warning and empty
  // links.
  ss << in.rdbuf();
  return parseLinks(ss.str(), edition, file.string());
}

}  // namespace tarvels::app
