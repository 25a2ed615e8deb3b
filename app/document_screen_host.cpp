#include "document_screen_host.hpp"

#include "platform/services/services.hpp"

namespace tarvels::app {

platform::EventDispatcher& DocumentScreenHost::deviceEvents() {
  return platform::Services::get().device;
}

}  // namespace tarvels::app
