#include "document_screen_host.hpp"

namespace tarvels::app {

platform::EventDispatcher& DocumentScreenHost::deviceEvents() { return doc_.deviceEvents(); }

std::shared_ptr<screens::Companion> DocumentScreenHost::companion(const std::string& slot) {
  return std::dynamic_pointer_cast<screens::Companion>(doc_.slot(slot));
}

}  // namespace tarvels::app
