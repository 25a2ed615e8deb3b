#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvels::app {

// The outgoing links of the home screen, configured per edition in
// assets/config/links.json. A link that is missing or not http(s) stays
// empty and is never opened.
struct Links {
  std::string crossSellLink;
  std::string rateLink;
  std::string tarvelsTundroLink;
  std::string tarvelsLumorLink;
  std::string faceBookLink;
  std::string twitterLink;
  std::string partnerStoreLink;
};

// Problems are logged; what could be read is kept.
Links loadLinks(const std::filesystem::path& file, int edition);
Links parseLinks(std::string_view json, int edition, const std::string& sourceName);

}  // namespace tarvels::app
