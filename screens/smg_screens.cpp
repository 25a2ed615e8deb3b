/*
 * Supplies the config rows of five weapon screens and the functions that build those screens. Each
 * row is a function-local static: it is made on first use from its own literals, passed through
 * make() for the shared fields and returned by reference, so its address stays valid while the
 * program runs. The two tables at the end rely on that, as they hold pointers to the rows. A build
 * function hands its row to buildWeaponScreen(), which creates the controller, has the host hold
 * it and runs its build.
 */
#include "smg_screens.hpp"

#include "handgun_screens.hpp"

namespace tarvels::screens {

namespace {

// What every submachine-gun screen shares: the flicker-flash row among its
// seven options, the magazine ammunition, the start unload and the exit's
// line for what is left on the stage.
WeaponMenuConfig make(WeaponMenuConfig c) {
  // These assignments run after the row's own initialiser, so a value a row gives for one of these
  // fields is overwritten. Only one member of exitLog is set, which leaves the row's clipChild and
  // companionChild texts as they were.
  c.options = flickerOptions();
  c.ammo = AmmoPolicy::Magazine;
  c.unlimitedCapacity = 100000;
  c.start = StartAction::UnloadMagazine;
  c.exitLog.stageChild = "removing everything on stage";
  return c;
}

// The store key has the same form as keys::perWeapon() gives: tag "AUG" makes
// "accMenuActiveAUGData". The last two numbers are the panel's x in either hand; they add up to
// 1024, so one mirrors the other about 512.
CompanionEntry panel(const char* slot, const char* tag) {
  return {CompanionKind::AccessoryPanel, slot, std::string("accMenuActive") + tag + "Data", 767, 257};
}

}  // namespace

const WeaponMenuConfig& smgRow() {
  // The weapon tag becomes part of the store keys, as in "unlimitedAmmoSMGData", so changing it
  // leaves a user's saved settings unread. This row sets no companion, and its exit lines name
  // none.
  static const WeaponMenuConfig c = make({
      .label = "weapon02",
      .frame = 7,
      .builder = "smgMenuBuild",
      .weaponTag = "SMG",
      .weaponSlot = "stage_SMG",
      .clipClass = "smg_All_1p4",
      .settingsMenu = "settings_Menu_All_SMG",
      .statusOverlay = "warningSymbolsSMG",
      .cleanup = "killAllEventMonitorsSMG",
      .normalCapacity = 30,
      .zoomTightAtStart = true,
      .tight = {492, 355, 2131.1, 1480.4},
      .wide = {692.25, 290.65, 1252.4, 870},
      .buttonColumnRight = 947.5,
      .buttonColumnLeft = 76.5,
      .statusX = 350,
      .status = StatusRule::AllSMG,
      .exitLog = {.clipChild = "removing all SMG children"},
      // The selector's marks stay readable in the mirrored weapon.
      .mirroredTextParts = {"mc_Receiver.markSafe", "mc_Receiver.markSemi", "mc_Receiver.markAuto"},
  });
  return c;
}

const WeaponMenuConfig& augRow() {
  // The warning symbol stands at statusX only until an x is stored for this tag. No statusY is
  // given, so without a stored position its y is the host's default.
  static const WeaponMenuConfig c = make({
      .label = "weapon15",
      .frame = 23,
      .builder = "AUGMenuBuild",
      .weaponTag = "AUG",
      .weaponSlot = "stage_AUG",
      .clipClass = "AUG_All",
      .settingsMenu = "settings_Menu_All_AUG",
      .statusOverlay = "warningSymbolsAUG",
      .cleanup = "killAllEventMonitorsAUG",
      .normalCapacity = 30,
      .zoomTightAtStart = false,
      .tight = {435, 298, 3190.65, 2246.05},
      .wide = {404, 273, 1655.65, 1165.5},
      .buttonColumnRight = 965.5,
      .buttonColumnLeft = 58.5,
      .statusX = 515,
      .status = StatusRule::AKSShort,
      .companion = panel("acc_AUG_Menu_All", "AUG"),
      .exitLog = {.companionChild = "removing all accys aug children", .clipChild = "removing all aug children"},
      .clipCleanupInsideCompanionTeardown = true,
  });
  return c;
}

const WeaponMenuConfig& p90Row() {
  // The normal capacity is 50, where the other rows here have 30. The button columns mirror each
  // other like the panel's positions: 965.5 + 58.5 = 1024.
  static const WeaponMenuConfig c = make({
      .label = "weapon17",
      .frame = 25,
      .builder = "P90MenuBuild",
      .weaponTag = "P90",
      .weaponSlot = "stage_P90",
      .clipClass = "P90_All",
      .settingsMenu = "settings_Menu_All_P90",
      .statusOverlay = "warningSymbolsP90",
      .cleanup = "killAllEventMonitorsP90",
      .normalCapacity = 50,
      .zoomTightAtStart = false,
      .tight = {63, 409, 3690.9, 2418.65},
      .wide = {435, 370, 2138, 1401.05},
      .buttonColumnRight = 965.5,
      .buttonColumnLeft = 58.5,
      .statusX = 847,
      .status = StatusRule::AKSShort,
      .companion = panel("acc_P90_Menu_All", "P90"),
      .exitLog = {.companionChild = "removing all accys p90 children", .clipChild = "removing all p90 children"},
      .clipCleanupInsideCompanionTeardown = true,
      // The selector's readout stays readable in the mirrored weapon.
      .mirroredTextParts = {"mc_FS_Readout"},
  });
  return c;
}

const WeaponMenuConfig& mp5Row() {
  // The menu, overlay and cleanup names carry no weapon suffix, and mp9Row() has the same cleanup
  // name, so a cleanup name does not identify a row.
  static const WeaponMenuConfig c = make({
      .label = "weapon18",
      .frame = 26,
      .builder = "MP5MenuBuild",
      .weaponTag = "MP5",
      .weaponSlot = "stage_MP5",
      .clipClass = "MP5_All",
      .settingsMenu = "settings_Menu_All",
      .statusOverlay = "warningSymbols",
      .cleanup = "killAllEventMonitors",
      .normalCapacity = 30,
      .zoomTightAtStart = false,
      .tight = {44, 386, 3828.65, 2634.5},
      .wide = {257, 342, 1932.4, 1329.7},
      .buttonColumnRight = 965.5,
      .buttonColumnLeft = 58.5,
      .statusX = 515,
      .status = StatusRule::AKSShort,
      .companion = panel("acc_MP5_Menu_All", "MP5"),
      .exitLog = {.companionChild = "removing all accys mp5 children", .clipChild = "removing all mp5 children"},
      .clipCleanupInsideCompanionTeardown = true,
  });
  return c;
}

const WeaponMenuConfig& mp9Row() {
  // Unlike the other rows with a companion, this one leaves clipCleanupInsideCompanionTeardown at
  // its default.
  static const WeaponMenuConfig c = make({
      .label = "weapon19",
      .frame = 27,
      .builder = "mp9MenuBuild",
      .weaponTag = "MP9",
      .weaponSlot = "stage_MP9",
      .clipClass = "mp9_All",
      .settingsMenu = "settings_Menu_All_MP9",
      .statusOverlay = "warningSymbolsMP9",
      .cleanup = "killAllEventMonitors",
      .normalCapacity = 30,
      .zoomTightAtStart = true,
      .tight = {320, 277, 3198.85, 2423.4},
      .wide = {364, 272, 2639.9, 2000},
      .buttonColumnRight = 961,
      .buttonColumnLeft = 63,
      .statusX = 615,
      // No safe position on its selector: rounds, chambered (handle within 10), jam.
      .status = StatusRule::Glock23,
      .companion = panel("acc_MP9_Menu_All", "MP9"),
      .exitLog = {.companionChild = "removing all accys children", .clipChild = "removing all children"},
  });
  return c;
}

const std::vector<const WeaponMenuConfig*>& smgRows() {
  // Holds addresses, not copies, so an entry is the very object its row function returns. Building
  // the list also builds any row not yet used.
  static const std::vector<const WeaponMenuConfig*> rows = {&smgRow(), &augRow(), &p90Row(), &mp5Row(),
                                                            &mp9Row()};
  return rows;
}

// The host is handed the controller too, so a caller may drop the result. If the screen leaves
// during its build, the returned pointer may be the last one keeping the controller alive.
std::shared_ptr<WeaponScreenController> smgMenuBuild(ScreenHost& host) { return buildWeaponScreen(host, smgRow()); }
std::shared_ptr<WeaponScreenController> AUGMenuBuild(ScreenHost& host) { return buildWeaponScreen(host, augRow()); }
std::shared_ptr<WeaponScreenController> P90MenuBuild(ScreenHost& host) { return buildWeaponScreen(host, p90Row()); }
std::shared_ptr<WeaponScreenController> MP5MenuBuild(ScreenHost& host) { return buildWeaponScreen(host, mp5Row()); }
std::shared_ptr<WeaponScreenController> mp9MenuBuild(ScreenHost& host) { return buildWeaponScreen(host, mp9Row()); }

const std::vector<ScreenBuilder>& smgBuilders() {
  // Pairs each row with its build function, in the order of smgRows(). Neither list is derived
  // from the other, so a new screen has to be added to both.
  static const std::vector<ScreenBuilder> builders = {{&smgRow(), smgMenuBuild},
                                                      {&augRow(), AUGMenuBuild},
                                                      {&p90Row(), P90MenuBuild},
                                                      {&mp5Row(), MP5MenuBuild},
                                                      {&mp9Row(), mp9MenuBuild}};
  return builders;
}

}  // namespace tarvels::screens
