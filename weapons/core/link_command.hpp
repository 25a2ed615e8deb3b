#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tarvels::weapons {

// The commands one linked device posts to the others: the M134's trigger,
// belt and safety, the C4's charge, toggle, cover and fire button.
enum class LinkCommand {
  M134Fire,
  M134StopFire,
  M134Unload,
  M134Reload,
  M134SafetyOff,
  M134SafetyOn,
  LockC4,
  ActivateC4,
  SemiC4,
  SafeC4,
  ExplodeC4,
};

inline constexpr LinkCommand kLinkCommands[] = {
    LinkCommand::M134Fire,      LinkCommand::M134StopFire, LinkCommand::M134Unload, LinkCommand::M134Reload,
    LinkCommand::M134SafetyOff, LinkCommand::M134SafetyOn, LinkCommand::LockC4,     LinkCommand::ActivateC4,
    LinkCommand::SemiC4,        LinkCommand::SafeC4,       LinkCommand::ExplodeC4,
};

// The action text that travels ("M134FIRE", ...).
constexpr std::string_view linkCommandText(LinkCommand c) {
  switch (c) {
    case LinkCommand::M134Fire: return "M134FIRE";
    case LinkCommand::M134StopFire: return "M134STOPFIRE";
    case LinkCommand::M134Unload: return "M134UNLOAD";
    case LinkCommand::M134Reload: return "M134RELOAD";
    case LinkCommand::M134SafetyOff: return "M134SAFETYOFF";
    case LinkCommand::M134SafetyOn: return "M134SAFETYON";
    case LinkCommand::LockC4: return "LOCKC4";
    case LinkCommand::ActivateC4: return "ACTIVATEC4";
    case LinkCommand::SemiC4: return "SEMIC4";
    case LinkCommand::SafeC4: return "SAFEC4";
    case LinkCommand::ExplodeC4: return "EXPLODEC4";
  }
  return {};
}

// Where a received command comes from: the sender's group address and this
// device's own (both empty where the link does not say).
struct LinkOrigin {
  // The datagram's free sender text, this device's own address, and the
  // address of the member the datagram came from: only the last is more than
  // what any sender may write, so what a peer holds is recorded by it.
  std::string sender{}, own{}, member{};
  const std::string& holder() const { return member.empty() ? sender : member; }
};

constexpr std::optional<LinkCommand> linkCommandOf(std::string_view text) {
  for (auto c : kLinkCommands)
    if (linkCommandText(c) == text) return c;
  return std::nullopt;
}

}  // namespace tarvels::weapons
