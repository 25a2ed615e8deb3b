#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "link_command.hpp"
#include "platform/core/display.hpp"


// One row per weapon: every fact of a weapon that is data rather than steps,
// written once in the weapon's family folder beside its mechanism. The class
// table, the screen table, the carousel, the menu rows and the store switches
// are views of the registered rows. The screen-side parts are plain data here,
// so the screens read them without the kernel knowing the screens.
namespace tarvels::weapons {

struct EffectProfile;  // the shared firing effects' numbers (weapons/effects)
struct PuppetOffers;   // what a demonstration step may read and call of a puppet
struct WeaponRow;

// Makes a row's clip with the runtime that asks and the row the clip stands
// for: the class registry's factory for the row holds the row and hands it
// over, so a mechanism takes its numbers from its constructor, never from a
// look-up by its class name.
using ClipFactory = std::function<std::shared_ptr<platform::DisplayObject>(platform::Runtime&, const WeaponRow&)>;

// ---------------------------------------------------------------- controls

// A touch area of a clip and the drawing a finger aims at for it (empty: the
// area is its own drawing), as instance paths in the clip.
struct TouchAreaPart {
  std::string_view area;
  std::string_view drawing{};
};

// One position of a selector worked by a swipe between its areas.
struct SelectorStop {
  std::string_view mode;  // "safe", "semi", "auto"
  std::string_view area;
};

// The parts a finger works on a clip's screen, as instance paths in the clip,
// so whatever works every weapon alike (the contract tests, scripted tours)
// reads them from the weapon's row. Empty fields: the clip has no such part.
struct WeaponControls {
  std::vector<TouchAreaPart> touchAreas{};  // those shown on a freshly entered screen
  std::string_view handle{};                // dragged through its stroke, it feeds a round
  std::string_view handleDrawing{};         // the handle's visible surface
  std::string_view trigger{};
  std::string_view grip{};                  // held by a finger while the weapon is worked
  std::string_view reload{};                // a touch seats a loaded magazine
  // A belt drawn up into the feed tray (the belt-fed guns): a shake lifts the
  // box, the belt is drawn up from where it shows, a shake shuts the cover.
  std::string_view belt{};
  std::vector<SelectorStop> selector{};     // in the order the selector moves
};

// ---------------------------------------------------------------- screen

// The on/off options of tab 2 of a weapon screen's settings menu.
enum class Option {
  UnlimitedAmmo,
  SimulateJams,
  EnableCameraFlash,
  EnableFlickerFlash,
  AutoReload,
  SmokeEffects,
  UseAccelerometer,
  SimulateActionRelease,  // the pump locks closed until a shot or its lever frees it
  SimulateOverheat,       // long bursts heat the barrel, shown by its glow and the gauge
  SpentAmmo,              // spent cases and belt links are thrown
  SimulateSafety,         // cocking puts the safety on
  MultiDevice,            // the link: linked devices may work this weapon
};

// One tab-2 row with the default SettingCode of its store family.
struct OptionRow {
  Option option;
  int def;
};

// The tab-2 rows most screens share, in menu order.
inline const std::vector<OptionRow>& standardOptions() {
  static const std::vector<OptionRow> rows = {
      {Option::UnlimitedAmmo, 2}, {Option::SimulateJams, 1}, {Option::EnableCameraFlash, 2},
      {Option::AutoReload, 2},    {Option::SmokeEffects, 2}, {Option::UseAccelerometer, 1}};
  return rows;
}
// The same without jams (the revolver and the derringer).
inline const std::vector<OptionRow>& noJamOptions() {
  static const std::vector<OptionRow> rows = {{Option::UnlimitedAmmo, 2}, {Option::EnableCameraFlash, 2},
                                              {Option::AutoReload, 2},    {Option::SmokeEffects, 2},
                                              {Option::UseAccelerometer, 1}};
  return rows;
}
// The seven rows of the screens with a flicker flash.
inline const std::vector<OptionRow>& flickerOptions() {
  static const std::vector<OptionRow> rows = {
      {Option::UnlimitedAmmo, 2}, {Option::SimulateJams, 1},  {Option::EnableCameraFlash, 2},
      {Option::EnableFlickerFlash, 2}, {Option::AutoReload, 2}, {Option::SmokeEffects, 2},
      {Option::UseAccelerometer, 1}};
  return rows;
}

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


// How the shell puts a companion into the display list.
enum class CompanionPlacement {
  BelowSettingsMenu,  // accessory panels and games: directly below the settings menu
  AboveClip,          // a game's picture over the weapon
  AbovePrevious,      // a game's controls, above the companion placed before
};

// What the exit logs for each object it removes; an empty line logs nothing.
struct ExitLog {
  std::string companionChild{};
  std::string clipChild{};
  std::string stageChild{};
};

// An object placed beside the weapon on its screen: how the shell makes and
// places it, and, for the one the screen hosts (its companion, on its HUD
// button), the store key of its shown state (EquipCode, missing reads as
// shown) and the x it stands at in either hand.
struct CompanionEntry {
  std::string className{};
  std::string slot{};
  CompanionPlacement placement = CompanionPlacement::BelowSettingsMenu;
  std::optional<double> x{}, y{}, width{}, height{};
  bool hidden = false;
  bool transparent = false;
  bool hosted = false;
  std::string storeKey{};
  double xRight = 0, xLeft = 0;
  std::string button = "qdGame";  // the HUD button that shows and hides it
};

// ---------------------------------------------------------------- carousel

// The weapon's place on the selection carousel, with what the carousel and the
// tutorial browser show for it. Position 0: not on the carousel (puppets, and
// short variants, which the carousel reaches through their full-length row).
struct CarouselPlace {
  int position = 0;                 // 1..N without a gap: the selection clips' frame
  int nameNumber = 0;               // the NN of the stored name's key gunNNName
  std::string_view defaultName{};   // the name shown until the user gives one
  std::string_view shortLabel{};    // the short variant's screen label; empty: none
  std::string_view tutorialSet{};   // the tutorial browser's demonstration set clip
  std::string_view tutorialText{};  // and its step texts clip
};

// ---------------------------------------------------------------- family part

// A family's own part of its rows (the automatic engine's constants), held
// without the kernel knowing its type: the family asks for it by type.
class FamilyPart {
 public:
  FamilyPart() = default;
  template <class T>
  FamilyPart(const T& part) : part_(&part), type_(&typeid(T)) {}  // the part lives as long as its row
  template <class T>
  FamilyPart(const T&& part) = delete;  // a temporary would not
  template <class T>
  const T* as() const {
    return type_ && *type_ == typeid(T) ? static_cast<const T*>(part_) : nullptr;
  }

 private:
  const void* part_ = nullptr;
  const std::type_info* type_ = nullptr;
};

// ---------------------------------------------------------------- the row

// Everything one weapon is besides its drawing, sounds and steps. Puppets
// (tutorial-only clips) have a class and a cleanup only.
struct WeaponRow {
  // ---- the clip
  std::string clipClass{};
  std::string weapon{};     // plain description, for logs
  std::string weaponTag{};  // the per-weapon part of its store keys
  std::string clipSlot{};   // the document slot its clip stands in
  std::string cleanup{};    // the clip's cleanup operation (for logs)
  ClipFactory make{};  // clipFactoryOf<Clip>(); empty: not built yet
  WeaponControls controls{};
  // What its demonstrations may read and call of its puppet; null: only what every clip stores.
  const PuppetOffers* offers = nullptr;
  // Its drawing, where that is not named as the class is; empty: the class's name.
  std::string_view drawing{};

  // ---- its frame of the main timeline and what the shell places there
  int frame = 0;
  std::string label{};      // screen label
  CarouselPlace carousel{};
  double fps = 60;
  std::string builder{};    // the screen's build operation (for logs)
  std::optional<double> clipY{};
  // The commands its screen takes from linked devices and sends to them; the
  // link controller points at the clip of a screen that has any.
  std::vector<LinkCommand> linkCommands{};
  std::vector<CompanionEntry> companions{};

  // ---- its screen
  std::string settingsMenu{};
  std::string statusOverlay{};
  std::vector<OptionRow> options{};   // tab-2 rows in menu order; the home switches follow them
  int normalCapacity = 0;             // unlimited off
  int unlimitedCapacity = 100000;
  bool zoomTightAtStart = true;
  ZoomPreset tight{0, 0, 0, 0};
  ZoomPreset wide{0, 0, 0, 0};
  // The wide layout while the stock is folded; none: the wide one serves.
  std::optional<ZoomPreset> wideFolded{};
  double buttonColumnRight = 947.5, buttonColumnLeft = 76.5;
  double statusX = 0;
  std::optional<double> statusY{};  // none: the document's defaultYForWarningSymbol
  ExitLog exitLog{};
  // The exit runs the clip's cleanup after the companion's listeners are gone
  // but before its children are removed (else the companion goes wholly first).
  bool clipCleanupInsideCompanionTeardown = false;
  // Parts of the clip that carry text: they take the sign of the clip's mirror.
  std::vector<std::string> mirroredTextParts{};
  // The torch row's performance note is shown only while the torch option is off.
  bool performanceNoteFollowsTorch = false;
  // Without a torch the note keeps its placed visibility: only the torch row is hidden.
  bool performanceNoteKeptWithoutTorch = false;
  // The clip's rest y is recorded with every rest x.
  bool restYFollowsRestX = false;
  // The weapon has no hand: no left-hand row, the HUD buttons stay where they
  // are placed, the clip is never mirrored, and leftyFlipData is left alone;
  // there is no rest x to read after the build either.
  bool handless = false;
  // Tab 2 holds the fuse-delay field grenadeDelayText, kept in the document's delayTimeGrenade.
  bool fuseDelayField = false;
  // The gear puts the weapon back at rest as it opens the menu.
  bool gearResetsWeapon = false;
  // The build logs the clip's horizontal scale and the hints code as they stand before the store is read.
  bool logsLaunchState = false;
  // The exit silences the clip's sound channels before anything else (a spin
  // or a firing loop would otherwise play on past the screen).
  bool exitSilencesChannels = false;

  // ---- numbers of the shared firing effects and of the family's engine
  const EffectProfile* effects = nullptr;  // null: no firing effects
  FamilyPart family{};

  bool hasScreen() const { return !label.empty(); }
  bool hasOption(Option o) const { return defaultOf(o) != 0; }
  int defaultOf(Option o) const {  // 0 when the row lacks the option
    for (const auto& r : options)
      if (r.option == o) return r.def;
    return 0;
  }
  // The companion the screen hosts; an empty entry (not hosted) if none.
  const CompanionEntry& companion() const {
    static const CompanionEntry none{};
    for (const auto& c : companions)
      if (c.hosted) return c;
    return none;
  }
};

// The factory of a clip built as T(rt, row), or T(rt) for one that needs
// nothing of its row (a puppet).
template <class T>
ClipFactory clipFactoryOf() {
  return [](platform::Runtime& rt, const WeaponRow& row) -> std::shared_ptr<platform::DisplayObject> {
    if constexpr (std::is_constructible_v<T, platform::Runtime&, const WeaponRow&>)
      return std::make_shared<T>(rt, row);
    else
      return std::make_shared<T>(rt);
  };
}

}  // namespace tarvels::weapons
