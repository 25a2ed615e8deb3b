/*
 * Makes a weapon screen's controller from one config row, shares it with the host and then runs
 * its build. The named functions differ only in the row they pass, and drop the returned pointer.
 */
#include "handgun_screens.hpp"

namespace tarvels::screens {

std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row) {
  auto c = WeaponScreenController::create(host, row);
  // Held before the build: a screen that cannot run leaves from inside it.
  host.holdScreen(c);
  // The local pointer keeps the controller alive through this call even if the host lets go of it
  // meanwhile.
  c->build();
  return c;
}

void pistolMenuBuild(ScreenHost& host) { buildWeaponScreen(host, pistolRow()); }
void glock23MenuBuild(ScreenHost& host) { buildWeaponScreen(host, glock23Row()); }
void M9MenuBuild(ScreenHost& host) { buildWeaponScreen(host, m9Row()); }
void deagleMenuBuild(ScreenHost& host) { buildWeaponScreen(host, deagleRow()); }
void revolverMenuBuild(ScreenHost& host) { buildWeaponScreen(host, revolverRow()); }
void DerringerMenuBuild(ScreenHost& host) { buildWeaponScreen(host, derringerRow()); }
void Kim1911MenuBuild(ScreenHost& host) { buildWeaponScreen(host, kim1911Row()); }

}  // namespace tarvels::screens
