/*
 * Lists panel classes as pairs of class name and factory, built once on first use; each factory
 * call makes a new shared panel for the given runtime.
 */
#include "panel_classes.hpp"

#include "glock23_panel.hpp"
#include "kimber1911_panel.hpp"
#include "mp5_panel.hpp"

namespace tarvels::accessories {

namespace {
template <class P>
PanelClass classOf() {
  return {P::kClassName, [](platform::Runtime& rt) { return std::make_shared<P>(rt); }};
}
}  // namespace

const std::vector<PanelClass>& panelClasses() {
  static const std::vector<PanelClass> classes = {classOf<Glock23Panel>(), classOf<Kimber1911Panel>(), classOf<MP5Panel>()};
  return classes;
}

}  // namespace tarvels::accessories
