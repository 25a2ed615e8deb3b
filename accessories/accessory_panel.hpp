#pragma once
#include "screens/companion.hpp"

namespace tarvels::accessories {

// The base of every accessory panel: a screen's companion that answers the
// panel calls. A panel overrides what it has (its close button, its magazine
// choice) and its cleanup; the rest keeps the do-nothing defaults.
class AccessoryPanel : public screens::Companion, public screens::PanelRole {
 public:
  ~AccessoryPanel() override;
  screens::PanelRole* panel() override { return this; }
};

}  // namespace tarvels::accessories
