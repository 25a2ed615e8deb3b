#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "app/app_document.hpp"
#include "games/fof_game_all.hpp"
#include "games/game_keys.hpp"
#include "games/qd_game_all.hpp"
#include "render/renderer.hpp"
#include "tests/app/app_fixture.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games::testing {

using platform::DisplayObject;
using platform::MovieClip;
using platform::Point;

// Where a game and its weapon stand: the screen's label and the two slots.
struct GameScreen {
  const char* label;
  const char* gameSlot;
  const char* gunSlot;
};

// A weapon's screen entered from the app with its game beside the weapon,
// worked by touches at the drawn places; the random source is scripted (0.5
// unless told).
template <class G>
class GameRig : public app::testing::AppTest {
 public:
  explicit GameRig(GameScreen screen) : screen_(screen) {}

  // The app from its start to the weapon's settled screen; prepare runs on the fresh store.
  void enter(std::function<void(platform::SettingsStore&)> prepare = {}) {
    // What the last app made goes before it.
    game.reset();
    gun.reset();
    restart();
    // The overlap test as the window's and the runner's host gives it.
    h->services().pixelsOverlap = [r = std::make_shared<render::Renderer>(render::overlapOptions())](
                                      const DisplayObject& a, const DisplayObject& b, int threshold) {
      return r->pixelsOverlap(a, b, threshold);
    };
    toSelection(std::move(prepare));
    random.install(h->runtime().random);
    doc().gotoScreen(screen_.label);
    h->advance(1500);
    ASSERT_EQ(label(), screen_.label);
    game = std::dynamic_pointer_cast<G>(doc().slot(screen_.gameSlot));
    gun = std::dynamic_pointer_cast<weapons::WeaponClip>(doc().slot(screen_.gunSlot));
    ASSERT_TRUE(game);
    ASSERT_TRUE(gun);
    h->audio().clear();
  }

  void TearDown() override {
    game.reset();
    gun.reset();
    AppTest::TearDown();
  }

  std::shared_ptr<DisplayObject> part(const std::string& path) {
    auto p = game->findByPath(path);
    if (!p) ADD_FAILURE() << "no part " << path;
    return p;
  }
  std::string text(const std::string& path) {
    auto t = std::dynamic_pointer_cast<platform::TextField>(part(path));
    return t ? t->text() : "";
  }
  // Tapped at its drawn centre, as a finger does.
  void tapGame(const std::string& path) {
    auto p = part(path);
    if (!p) return;
    Point c = weapons::test::centre(*p);
    auto hit = h->stage().touchTarget(c.x, c.y);
    bool within = false;
    for (auto* o = hit.get(); o && !within; o = o->parent()) within = o == p.get();
    EXPECT_TRUE(within) << path << " is not what a finger at its centre touches";
    h->touchDown(1, c.x, c.y);
    h->touchUp(1, c.x, c.y);
  }
  void tapGun(const std::string& path, int id = 2) {
    auto p = gun->findByPath(path);
    ASSERT_TRUE(p) << path;
    Point c = weapons::test::centre(*p);
    h->touchDown(id, c.x, c.y);
    h->touchUp(id, c.x, c.y);
  }

  // A magazine seated, the slide racked and the safety off.
  void loadAndRack() {
    tapGun("mc_hitbox_Reload");
    h->advance(1000);
    rack();
    Point a = weapons::test::centre(*gun->findByPath("mc_ChargingHandle.mc_hitbox_Safe"));
    Point b = weapons::test::centre(*gun->findByPath("mc_ChargingHandle.mc_hitbox_Semi"));
    h->touchDown(7, a.x, a.y);
    for (int i = 1; i <= 3; ++i) h->touchMove(7, a.x + (b.x - a.x) * i / 3, a.y + (b.y - a.y) * i / 3);
    h->touchUp(7, b.x, b.y);
    h->advance(200);
    ASSERT_EQ(gun->firingMode, "semi");
  }
  void rack() {
    Point p = weapons::test::centre(*gun->findByPath("mc_ChargingHandle.mc_Slide_Hitbox"));
    double dx = gun->localToGlobal({gun->chargingHandleOpen - 20, 0}).x -
                gun->localToGlobal({gun->chargingHandleClosed, 0}).x;
    h->touchDown(3, p.x, p.y);
    for (int i = 1; i <= 10; ++i) {
      h->touchMove(3, p.x + dx * i / 10, p.y);
      h->advance(16);
    }
    h->touchUp(3);
    h->advance(600);
  }
  void fire() { tapGun("mc_hitbox_Trigger", 4); }
  // Frame by frame until cond holds; false when it does not within ms.
  template <class C>
  bool until(C cond, double ms = 20000) {
    for (double t = 0; t < ms; t += 1000.0 / 60) {
      if (cond()) return true;
      h->advanceFrames(1);
    }
    return cond();
  }
  // Sound starts since the last clear, with their times in ms.
  std::vector<double> timesOf(const std::string& sound) const {
    std::vector<double> t;
    for (const auto& e : h->audio().entriesOf(platform::RecorderBackend::Entry::Kind::Start))
      if (e.name == sound) t.push_back(static_cast<double>(e.time) / 1000.0);
    return t;
  }
  int played(const std::string& sound) const { return static_cast<int>(timesOf(sound).size()); }

  weapons::test::ScriptedRandom random;
  std::shared_ptr<G> game;
  std::shared_ptr<weapons::WeaponClip> gun;

 private:
  GameScreen screen_;
};

// The Desert Eagle's screen with the shoot/don't-shoot game (the scripted
// draws: a danger card, a middle wait, no jam).
class FoFRig : public GameRig<FoFGameAll> {
 public:
  FoFRig() : GameRig({"weapon11", "FoF_Game_All", "stage_Deagle"}) {}

  void tapBar(const std::string& button) { tapGame("FoF_Main_Controls." + button); }
  // Play, then a difficulty ("Hard", "Med", "Easy").
  void play(const std::string& difficulty) {
    tapBar("FoF_Btn_Play_All");
    h->advance(600);
    tapGame("FoF_Screen_Difficulty.FoF_Btn_" + difficulty + "_All");
  }
  bool armed() const { return game->fireWhenNeeded; }
  bool peacefulOut() const { return game->fireInError; }
};

}  // namespace tarvels::games::testing
