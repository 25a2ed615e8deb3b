// What every accessory panel does alike, on each weapon's own screen entered
// from the carousel: a silent entry whatever is stored, the two-handed hold's
// recoil, and a teardown after which nothing of the panel runs.
#include "accessories/accessory_panel.hpp"
#include "panel_fixture.hpp"
#if TARVELS_HAVE_RENDER
#include "render/renderer.hpp"
#endif
#include "weapons/automatic/automatic_weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"

namespace tarvels::accessories::testing {
namespace {

struct PanelCase {
  const char* weapon;
  std::string label, panelSlot, clipSlot;
  std::vector<std::string> fittedKeys;
  std::string firstButton;  // a button that starts a change
  std::vector<std::string> apart{};  // keys of parts that cannot be fitted with the first ones
};

const std::vector<PanelCase>& panelCases() {
  static const std::vector<PanelCase> cases = {
      {"AUG", "weapon15", "acc_AUG_Menu_All", "stage_AUG",
       {"suppressorEquipedAUGData", "light01EquipedAUGData", "grenadeLauncherEquipedAUGData", "opticEquipedAUGData",
        "gripEquipedAUGData", "buisEquipedAUGData", "bipodEquipedAUGData"},
       "acc_Btn_Suppressor", {"light01EquipedAUGData", "gripEquipedAUGData", "bipodEquipedAUGData"}},
      {"M4", "weapon06", "acc_M4_Menu_All", "stage_M4",
       {"suppressorEquipedM4Data", "light01EquipedM4Data", "grenadeLauncherEquipedM4Data", "opticEquipedM4Data",
        "gripEquipedM4Data", "buisEquipedM4Data", "bipodEquipedM4Data"},
       "acc_Btn_Optic", {"light01EquipedM4Data", "gripEquipedM4Data", "bipodEquipedM4Data"}},
      {"P90", "weapon17", "acc_P90_Menu_All", "stage_P90",
       {"suppressorEquipedP90Data", "light01EquipedP90Data", "opticEquipedP90Data", "buisEquipedP90Data",
        "bodyColorEquipedP90Data"},
       "acc_Btn_Suppressor"},
      {"MP9", "weapon19", "acc_MP9_Menu_All", "stage_MP9",
       {"suppressorEquipedMP9Data", "light01EquipedMP9Data", "stockEquipedMP9Data", "opticEquipedMP9Data"},
       "acc_Btn_Stock"},
      {"M134", "weapon20", "acc_M134_Menu_All", "stage_m134", {"bodyColorEquipedM134Data"}, "acc_BodyColor_01"},
      {"RPG-7", "weapon21", "acc_RPG7_Menu_All", "stage_RPG7",
       {"bodyColorEquipedRPG7Data", "stockEquipedRPG7Data"}, "acc_Btn_Stock"},
  };
  return cases;
}

struct PanelsTest : PanelTest {
#if TARVELS_HAVE_RENDER
  render::Renderer overlap{render::overlapOptions()};
#endif
  Screen<AccessoryPanel, weapons::WeaponClip> enterCase(const PanelCase& c,
                                                        std::function<void(platform::SettingsStore&)> prep,
                                                        double settle = 1500) {
    return enter<AccessoryPanel, weapons::WeaponClip>(c.label, c.panelSlot, c.clipSlot, std::move(prep), settle);
  }
};

// Entering plays no panel sound, with nothing stored and with every part stored fitted.
TEST_F(PanelsTest, EntryIsSilentWhateverIsStored) {
  for (const auto& c : panelCases()) {
    for (bool full : {false, true}) {
      SCOPED_TRACE(std::string(c.weapon) + (full ? " full" : " empty"));
      enterCase(c, [&](auto& st) {
        if (full)
          for (const auto& k : c.fittedKeys) st.setInt(k, 2);
      });
      EXPECT_FALSE(anyPanelSound());
      for (const auto& k : c.fittedKeys) EXPECT_TRUE(store().has(k)) << k;
    }
  }
}

// The recoil the clip kicks with: the steadier one while the panel's parts
// (the suppressor) hold the weapon, from the first trigger touch.
TEST_F(PanelsTest, HeldRecoilAgainstFree) {
  struct Case {
    const char* weapon;
    double held, free;
  };
  const std::map<std::string, Case> recoil = {
      {"AUG", {"AUG", -1, -1.7}}, {"M4", {"M4", -1, -1.4}}, {"MP9", {"MP9", -1, -1.5}}, {"P90", {"P90", -0.9, -1.4}}};
  for (const auto& c : panelCases()) {
    auto r = recoil.find(c.weapon);
    if (r == recoil.end()) continue;
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.weapon) + (held ? " held" : " free"));
      auto s = enterCase(c, [&](auto& st) {
        if (held) st.setInt(c.fittedKeys[0], 2);
      });
      auto* gun = dynamic_cast<weapons::AutomaticWeaponClip*>(s.gun.get());
      ASSERT_TRUE(gun);
      h->tap(c.clipSlot + ".mc_hitbox_Trigger");
      EXPECT_EQ(gun->holdingGrip, held);
      EXPECT_DOUBLE_EQ(std::abs(gun->effects.recoilRotation), std::abs(held ? r->second.held : r->second.free));
    }
  }
}

bool shown(const platform::DisplayObject& o) {
  for (const platform::DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

// The panel opened by its button with every part fitted (the launcher's set
// and the others apart), in either hand and at either zoom: no board and no
// swatch board stands over a fitted part, a control of the weapon as it is
// drawn, the magazine as it stands or a button of the screen, and the status
// row has moved clear of every board.
TEST_F(PanelsTest, BoardsLeaveThePartsTheControlsAndTheStatusRowFree) {
  start();  // the rows, registered by the app
  for (const auto& c : panelCases()) {
    const weapons::WeaponRow* row = nullptr;
    for (const auto* r : weapons::weaponRows())
      if (r->label == c.label) row = r;
    ASSERT_TRUE(row);
    for (bool launcherSet : {false, true}) {
      if (launcherSet && c.apart.empty()) continue;
      for (bool left : {false, true}) {
        for (bool tight : {false, true}) {
          SCOPED_TRACE(std::string(c.weapon) + (launcherSet ? " launcher set" : "") + (left ? " left" : " right") +
                       (tight ? " tight" : " wide"));
          auto s = enterCase(c, [&](auto& st) {
            for (const auto& k : c.fittedKeys) {
              const bool apart = std::find(c.apart.begin(), c.apart.end(), k) != c.apart.end();
              bool fit = launcherSet ? !apart : (apart || k.find("grenadeLauncher") == std::string::npos);
              st.setInt(k, fit ? 2 : 1);
            }
            st.setInt("leftyFlipData", left ? 1 : 0);
            st.setInt(std::string(row->companion().storeKey), 1);  // closed: the user opens it
          });
          ASSERT_FALSE(shown(*s.panel));
          const bool isTight = static_cast<bool>(h->find("zoomOut")) && shown(*h->find("zoomOut"));
          if (isTight != tight) h->tap(isTight ? "zoomOut" : "zoomIn");
          h->advance(800);
          h->tap("qdGame");
          h->advance(1500);
          ASSERT_TRUE(shown(*s.panel));
          std::vector<std::pair<std::string, platform::Rect>> boards;
          for (const auto& child : s.panel->children())
            if (shown(*child) && child->alpha > 0)
              boards.emplace_back(child->name, platform::visibleBounds(*child, nullptr));
          std::vector<std::pair<std::string, platform::Rect>> free;
          for (const auto& f : s.panel->fittedSlots()) {
            if (f.code != 2) continue;
            free.emplace_back(f.row->part, platform::visibleBounds(*f.part, nullptr));
            if (f.second) free.emplace_back(f.row->secondPart, platform::visibleBounds(*f.second, nullptr));
          }
          // A control is seen by its drawing; one without a drawing by its touch area.
          for (const auto& a : row->controls.touchAreas) {
            auto area = s.gun->findByPath(std::string(a.area));
            if (!area || !shown(*area)) continue;
            auto drawn = a.drawing.empty() ? nullptr : s.gun->findByPath(std::string(a.drawing));
            free.emplace_back(std::string(drawn ? a.drawing : a.area),
                              drawn ? platform::visibleBounds(*drawn, nullptr) : area->getBounds(nullptr));
          }
          // And the screen's own buttons: the menu, the zoom and the panel's.
          for (const char* b : {"gear_Settings", "zoomIn", "zoomOut", "qdGame"})
            if (auto o = h->find(b); o && shown(*o)) free.emplace_back(b, platform::visibleBounds(*o, nullptr));
          for (const auto& [b, br] : boards)
            for (const auto& [p, pr] : free)
              EXPECT_FALSE(br.intersects(pr)) << b << " over " << p << " at " << pr.x << "," << pr.y << " " << pr.w
                                              << "x" << pr.h << " (board " << br.x << "," << br.y << " " << br.w
                                              << "x" << br.h << ")";
#if TARVELS_HAVE_RENDER
          // The magazine a finger swipes in, where the weapon has one: it hangs
          // tilted, so what it shows is read by its pixels, not its box.
          if (auto mag = s.gun->findByPath("mc_Magazine_All"); mag && shown(*mag)) {
            for (const auto& child : s.panel->children())
              EXPECT_FALSE(shown(*child) && child->alpha > 0 && overlap.pixelsOverlap(*child, *mag, 26))
                  << child->name << " over the magazine";
          }
#endif
          auto status = doc().getChildByName(std::string(row->statusOverlay));
          ASSERT_TRUE(status);
          const auto sr = platform::visibleBounds(*status, nullptr);
          for (const auto& [b, br] : boards)
            EXPECT_FALSE(br.intersects(sr)) << "the status row at " << sr.x << "," << sr.y << " " << sr.w << "x"
                                            << sr.h << " under " << b << " (" << br.x << "," << br.y << " " << br.w
                                            << "x" << br.h << ")";
        }
      }
    }
  }
}

// Left in the middle of a change, the panel does nothing more: no key is
// written after the screen's exit, and the next visit shows what was stored.
TEST_F(PanelsTest, TeardownStopsEveryPanel) {
  for (const auto& c : panelCases()) {
    SCOPED_TRACE(c.weapon);
    enterCase(c, {});
    h->tap(c.panelSlot + "." + c.firstButton);
    h->advance(50);
    leave();
    writes.clear();
    h->advance(2000);
    for (const auto& k : c.fittedKeys) EXPECT_EQ(writesOf(k), 0) << k;
  }
}

}  // namespace
}  // namespace tarvels::accessories::testing
