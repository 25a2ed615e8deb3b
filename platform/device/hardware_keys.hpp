#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/stage.hpp"

namespace tarvels::platform {

// The desktop keys that stand for the device's hardware keys: Escape or
// Backspace = BACK, F1 = MENU, F3 = SEARCH, Home = HOME. Pure, so hosts and
// tests share it without SDL.

// By SDL keycode value (SDL_Keycode); other keys give none.
std::optional<Key> hardwareKeyForKeycode(std::int32_t keycode);
// By SDL key name ("Escape", "F1", ...), ignoring case; other names give none.
std::optional<Key> hardwareKeyForName(std::string_view name);

}  // namespace tarvels::platform
