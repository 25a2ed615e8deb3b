/*
 * Supplies the weapon screens with the document's device event source.
 */
#include "document_screen_host.hpp"

namespace tarvels::app {

platform::EventDispatcher& DocumentScreenHost::deviceEvents() { return doc_.deviceEvents(); }

}  // namespace tarvels::app
