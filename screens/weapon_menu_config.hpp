#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::screens {

// The on/off options of tab 2 of a weapon screen's settings menu.
enum class Option {
  UnlimitedAmmo,
  SimulateJams,
  EnableCameraFlash,
  EnableFlickerFlash,
  AutoReload,
  SmokeEffects,
  UseAccelerometer
};

struct OptionInfo {
  Option option;
  std::string_view family;  // store family: family + weaponTag + "Data"
  std::string_view button;  // the tab-2 button's instance name
};
const OptionInfo& optionInfo(Option o);

// One tab-2 row with the default SettingCode of its store family.
struct OptionRow {
  Option option;
  int def;
};

// Where the weapon stands for one zoom setting, in stage units. Width and
// height are the weapon's displayed size.
struct ZoomLayout {
  double x = 0, flippedX = 0, y = 0, width = 0, height = 0;
  bool operator==(const ZoomLayout&) const = default;
};

// A preset as the rows give it; the mirrored x is stage width - x.
struct ZoomPreset {
  double x, y, width, height;
  ZoomLayout layout(double stageWidth) const { return {x, stageWidth - x, y, width, height}; }
};

// How the unlimited-ammunition option reaches the clip.
enum class AmmoPolicy {
  Magazine,                 // capacity and, with a magazine seated, the count
  MagazineRefillWhileLoaded,// as Magazine, but unlimited refills only a magazine that holds rounds
  PanelMagazine,            // normal capacity from the companion panel's magazine choice
  ClipFlag,                 // the clip's own unlimitedAmmo flag only
  ClipFlagLiveRounds,       // the flag, and switching on makes both rounds live
};

// Pistol: safety, rounds, chambered (slide exactly closed), cocked, jam;
// PistolSlideTolerance: the same with the slide within 10 units of closed;
// Glock23: rounds, chambered (within 10), jam; AllSMG: safety, rounds,
// chambered (handle exactly closed), jam; AKSShort: AllSMG whose chambered
// round must also be wholly opaque.
enum class StatusRule { Pistol, PistolSlideTolerance, Glock23, Revolver, Derringer, AllSMG, AKSShort };
enum class StartAction { UnloadMagazine, None };
enum class CompanionKind { None, AccessoryPanel, QuickDrawGame, ShootDontShootGame };

// What the exit logs for each object it removes; an empty line logs nothing.
struct ExitLog {
  std::string companionChild{};
  std::string clipChild{};
  std::string stageChild{};
};

struct CompanionEntry {
  CompanionKind kind = CompanionKind::None;
  std::string slot;      // the document slot
  std::string storeKey;  // the stored shown state (EquipCode, missing reads as shown)
  double xRight = 0, xLeft = 0;
};

// The record of one weapon screen, in the fixed order of its fields.
struct WeaponMenuConfig {
  std::string label{};                // screen label
  int frame = 0;
  std::string builder{};
  std::string weaponTag{};
  std::string weaponSlot{};
  std::string clipClass{};
  std::string settingsMenu{};
  std::string statusOverlay{};
  std::string cleanup{};              // the clip's cleanup operation (for logs)
  std::vector<OptionRow> options{};   // tab-2 rows in menu order, extra rows included
  int normalCapacity = 0;             // unlimited off
  AmmoPolicy ammo = AmmoPolicy::Magazine;
  int unlimitedCapacity = 100000;
  bool zoomTightAtStart = true;
  ZoomPreset tight{0, 0, 0, 0};
  ZoomPreset wide{0, 0, 0, 0};
  double buttonColumnRight = 947.5, buttonColumnLeft = 76.5;
  double statusX = 0;
  StatusRule status = StatusRule::Pistol;
  StartAction start = StartAction::UnloadMagazine;
  CompanionEntry companion{};
  ExitLog exitLog{};
  // The exit runs the clip's cleanup after the companion's listeners are gone
  // but before its children are removed (else the companion goes wholly first).
  bool clipCleanupInsideCompanionTeardown = false;

  // ---- per-screen rule hooks given as data
  // Parts of the clip that carry text: they take the sign of the clip's mirror.
  std::vector<std::string> mirroredTextParts{};
  // The torch row's performance note is shown only while the torch option is off.
  bool performanceNoteFollowsTorch = false;
  // Opening and shutting the menu swings open barrels back (break-action clips).
  bool barrelMenuHooks = false;
  // The clip's rest y is recorded with every rest x.
  bool restYFollowsRestX = false;

  bool hasOption(Option o) const;
  int defaultOf(Option o) const;  // 0 when the row lacks the option
};

// The seven tab-2 rows of the screens with a flicker flash, in menu order.
const std::vector<OptionRow>& flickerOptions();

// The seven handgun screens.
const WeaponMenuConfig& pistolRow();
const WeaponMenuConfig& revolverRow();
const WeaponMenuConfig& m9Row();
const WeaponMenuConfig& deagleRow();
const WeaponMenuConfig& glock23Row();
const WeaponMenuConfig& derringerRow();
const WeaponMenuConfig& kim1911Row();
const std::vector<const WeaponMenuConfig*>& handgunRows();

}  // namespace tarvels::screens
