#include "handgun_screens.hpp"

namespace tarvels::screens {

std::shared_ptr<WeaponScreenController> buildWeaponScreen(ScreenHost& host, const WeaponMenuConfig& row,
                                                          ClipAccess access) {
  auto c = WeaponScreenController::create(host, row, std::move(access));
  // Held before the build: a screen that cannot run leaves from inside it.
  host.holdScreen(c);
  c->build();
  return c;
}

void pistolMenuBuild(ScreenHost& host) { buildWeaponScreen(host, pistolRow()); }
void glock23MenuBuild(ScreenHost& host) { buildWeaponScreen(host, glock23Row()); }
void M9MenuBuild(ScreenHost& host, ClipAccess access) { buildWeaponScreen(host, m9Row(), std::move(access)); }
void deagleMenuBuild(ScreenHost& host) { buildWeaponScreen(host, deagleRow()); }
void revolverMenuBuild(ScreenHost& host, ClipAccess access) {
  buildWeaponScreen(host, revolverRow(), std::move(access));
}
void DerringerMenuBuild(ScreenHost& host, ClipAccess access) {
  buildWeaponScreen(host, derringerRow(), std::move(access));
}
void Kim1911MenuBuild(ScreenHost& host) { buildWeaponScreen(host, kim1911Row()); }

}  // namespace tarvels::screens
