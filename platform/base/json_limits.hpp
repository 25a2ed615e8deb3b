#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvels::platform {

// How deep the JSON documents the app reads from files may nest. Real drawings
// and recipes stay near ten levels; a limit far above them keeps a hostile file
// from exhausting the stack while the JSON library copies or frees the tree.
inline constexpr std::size_t kMaxJsonNesting = 64;

inline std::string jsonNestingError(std::size_t limit = kMaxJsonNesting) {
  return "nested deeper than " + std::to_string(limit) + " levels";
}

// The JSON library's message without its "[json.exception.parse_error.101] " tag.
inline std::string jsonErrorText(std::string_view what) {
  if (what.rfind("[json.exception", 0) == 0) {
    auto close = what.find("] ");
    if (close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  return std::string(what);
}

}  // namespace tarvels::platform
