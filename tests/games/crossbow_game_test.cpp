#include <gtest/gtest.h>

#include <cmath>

#include "game_rig.hpp"
#include "games/crossbow_game_art_all.hpp"

namespace tarvels::games::testing {
namespace {

using platform::MovieClip;
using Scene = crossbow_Game_Art_All;

// The crossbow's screen with the balloon game switched on by its button and
// the loaded bow handed over, as the clip does when an arrow locks in.
class Balloons : public GameRig<Scene> {
 public:
  Balloons() : GameRig({"weapon16", "crossbow_Game_All", "stage_Crossbow"}) {}

  void start(std::function<void(platform::SettingsStore&)> prepare = {}) {
    enter(std::move(prepare));
    h->tap("qdGame");
    ASSERT_TRUE(game->gameActive);
    gun->switchToGameView();
    h->advance(1100);
    h->audio().clear();
  }
  MovieClip& clip(const std::string& path) { return *std::dynamic_pointer_cast<MovieClip>(part(path)); }
  MovieClip& crossbow() { return clip("mc_Crossbow"); }
  MovieClip& panel() { return *std::dynamic_pointer_cast<MovieClip>(doc().slot(Scene::kPanelSlot)); }
  std::string panelText(const std::string& path) {
    return std::dynamic_pointer_cast<platform::TextField>(panel().findByPath(path))->text();
  }
  // The aim in degrees that sends the arrow at a point of the scene (gravity aside).
  void aimAt(double x, double y) {
    auto from = game->globalToLocal(part("mc_Crossbow.mc_Arrow")->localToGlobal({0, 0}));
    crossbow().setRotation(std::atan2(y - from.y, x - from.x) / Scene::degreeToRadRatio);
  }
  // Where the arrow's tip is k ticks after a level shot leaves: a balloon or
  // the apple put there is met (a tip moving 90 a tick may pass between).
  platform::Point onLevelPath(int k) {
    auto from = game->globalToLocal(part("mc_Crossbow.mc_Arrow")->localToGlobal({0, 0}));
    return {from.x + 61 + 90.0 * k, from.y + 0.2 * k * (k - 1) / 2};
  }
  // A new balloon (red for a draw of 4 in 11 or more) six ticks along a level shot.
  void balloonOnPath(double draw) {
    random.push({draw});
    game->generateBalloon();
    crossbow().setRotation(0);
    putOnPath(*game->balloonArray.back(), 6);
  }
  // The apple grown and falling, k ticks along a level shot.
  void fallingApple(int k) {
    auto apple = part("coll_Apple");
    putOnPath(*apple, k);
    apple->setWidth(game->initialAppleWidth);
    apple->setHeight(game->initialAppleHeight);
    game->canHitApple = true;
  }
  void putOnPath(DisplayObject& o, int k) {
    h->runtime().tweens.killTweensOf(&o);
    auto p = onLevelPath(k);
    o.x = p.x;
    o.y = p.y;
  }
  // The tyre held still where it hangs.
  void holdTyre() {
    h->runtime().tweens.killTweensOf(part("coll_Target").get());
    part("coll_Target")->setRotation(0);
  }
  // A fired arrow's whole flight.
  void fire() {
    tapGame("mc_Fire_Btn");
    h->advance(150);
  }
  void setAutoReload(bool on) {
    if (game->autoReload != on) tapPanel("mc_Btn_Auto_Reload");
  }
  void tapPanel(const std::string& path) {
    auto p = panel().findByPath(path);
    ASSERT_TRUE(p) << path;
    auto c = weapons::test::centre(*p);
    h->touchDown(5, c.x, c.y);
    h->touchUp(5, c.x, c.y);
  }
};

TEST_F(Balloons, AimedByAFingerFiredWithAKickAndCounted) {
  start();
  auto aim = weapons::test::centre(*part("mc_Angle_Btn"));
  // 10 stage units down are 20 scene units: 20 degrees lower.
  h->touchDown(3, aim.x, aim.y);
  for (int i = 1; i <= 10; ++i) h->touchMove(3, aim.x, aim.y + i);
  h->touchUp(3);
  EXPECT_NEAR(crossbow().rotation(), 20, 1e-9);
  tapGame("mc_Fire_Btn");
  EXPECT_FALSE(game->isCocked);
  EXPECT_EQ(crossbow().currentFrame(), 2);
  EXPECT_EQ(played("crossbow_Fire"), 1);
  EXPECT_NEAR(game->xVelocity, std::cos(20 * 0.0175) * 90, 1e-9);
  h->advance(200);
  EXPECT_NEAR(crossbow().rotation(), 18.5, 0.05);
  h->advance(250);
  EXPECT_NEAR(crossbow().rotation(), 19.25, 1e-9) << "the kick leaves the aim 0.75 higher";
  EXPECT_EQ(panelText("mc_Scoreboard_Readout.shotsReadout_txt"), "1");
  // Not cocked: a press does nothing, and the button keeps its size.
  const double w = part("mc_Fire_Btn")->width();
  auto c = weapons::test::centre(*part("mc_Fire_Btn"));
  h->touchDown(4, c.x, c.y);
  EXPECT_EQ(part("mc_Fire_Btn")->width(), w);
  h->touchUp(4);
  EXPECT_EQ(game->shotCount, 1);
}

TEST_F(Balloons, TyreBalloonsAndTheAppleScore) {
  start();
  setAutoReload(true);
  holdTyre();
  game->clearGame();
  struct Case {
    const char* what;
    std::function<void(Balloons&)> set;
    int points;
    const char* sound;
  };
  const Case cases[] = {
      {"the tyre",
       [](Balloons& t) {
         auto art = t.game->globalToLocal(t.part("coll_Target.coll_Target_Art")->localToGlobal({0, 0}));
         t.aimAt(art.x - 55, art.y);
       },
       1, "crossbow_Impact_Wood"},
      {"a red balloon", [](Balloons& t) { t.balloonOnPath(0.9); }, 2, "crossbow_Impact_Balloon"},
      {"a yellow balloon", [](Balloons& t) { t.balloonOnPath(0.1); }, -1, "crossbow_Impact_Balloon"},
      {"the falling apple",
       [](Balloons& t) {
         t.crossbow().setRotation(0);
         // The balloon the last pop launched is not in the way.
         for (const auto& b : t.game->balloonArray) b->visible = false;
         t.fallingApple(8);
       },
       20, "crossbow_Impact_Apple"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    h->advance(400);
    ASSERT_TRUE(game->isCocked);
    c.set(*this);
    const int before = game->scoreCount;
    h->audio().clear();
    fire();
    EXPECT_EQ(game->scoreCount - before, c.points);
    EXPECT_EQ(played(c.sound), 1);
    EXPECT_EQ(panelText("mc_Scoreboard_Readout.scoreReadout_txt"), std::to_string(game->scoreCount));
  }
  EXPECT_EQ(clip("coll_Target.mc_ArrowContainer").numChildren(), 1u);
  EXPECT_EQ(game->scoreCount, 22);
  // Clear: score and shots to 0, stuck arrows and balloons gone, one new balloon rising.
  tapPanel("mc_Clear_Btn");
  EXPECT_EQ(game->scoreCount, 0);
  EXPECT_EQ(game->shotCount, 0);
  EXPECT_EQ(clip("coll_Target.mc_ArrowContainer").numChildren(), 0u);
  EXPECT_EQ(game->balloonArray.size(), 1u);
}

TEST_F(Balloons, StuckArrowsKeepTheNewestSixInTheGroundAndTwelveInTheTyre) {
  start();
  setAutoReload(true);
  holdTyre();
  game->clearGame();
  for (int i = 0; i < 7; ++i) {
    crossbow().setRotation(40);
    fire();
    h->advance(300);
  }
  EXPECT_EQ(clip("mc_ArrowContainer").numChildren(), 6u);
  auto art = game->globalToLocal(part("coll_Target.coll_Target_Art")->localToGlobal({0, 0}));
  for (int i = 0; i < 13; ++i) {
    aimAt(art.x - 55, art.y);
    fire();
    h->advance(300);
  }
  EXPECT_EQ(clip("coll_Target.mc_ArrowContainer").numChildren(), 12u);
  EXPECT_EQ(game->scoreCount, 13) << "one end per flight, one point per tyre arrow";
}

TEST_F(Balloons, AutoReloadReCocksWithoutItTheTurnGoesBack) {
  start();
  EXPECT_FALSE(doc().getChildByName("warningSymbolsCrossbow")->visible) << "the status row stood over the scene";
  setAutoReload(true);
  crossbow().setRotation(40);
  fire();
  h->advance(200);
  EXPECT_TRUE(game->isCocked);
  EXPECT_EQ(played("crossbow_Draw_Full"), 1);
  h->advance(2000);
  EXPECT_TRUE(game->visible) << "with auto reload the scene keeps the turn";
  setAutoReload(false);
  EXPECT_EQ(store().getInt(keys::kCrossbowAutoReload), 1);
  crossbow().setRotation(40);
  fire();
  h->advance(900);
  EXPECT_TRUE(game->visible);
  h->advance(1200);
  EXPECT_FALSE(game->visible);
  EXPECT_TRUE(doc().getChildByName("warningSymbolsCrossbow")->visible) << "hints on: the row comes back";
  EXPECT_TRUE(gun->statusFacts().crossbow->topViewShown);
  EXPECT_TRUE(game->isCocked) << "the scene's own crossbow waits drawn for the next turn";
}

TEST_F(Balloons, SwitchedOffMidFlightOrAimedAwayEveryFlightEndsOnce) {
  start();
  // Aimed up and back: the arrow leaves the stage on the left, and the turn goes back.
  crossbow().setRotation(-100);
  tapGame("mc_Fire_Btn");
  EXPECT_TRUE(game->inFlight());
  h->advance(2000);
  EXPECT_FALSE(game->inFlight());
  h->advance(1500);
  EXPECT_FALSE(game->visible);
  // Switched off with an arrow in the air: the screen hands back once, and the
  // flight's end schedules nothing after.
  gun->switchToGameView();
  h->advance(1100);
  crossbow().setRotation(0);
  tapGame("mc_Fire_Btn");
  h->tap("qdGame");
  EXPECT_FALSE(game->gameActive);
  h->advance(200);
  EXPECT_FALSE(game->inFlight());
  h->advance(1500);
  // The user loads the next arrow: no late hand-back resets the top view under it.
  auto topArrow = gun->findByPath("mc_Top_View.mc_Arrow");
  ASSERT_TRUE(topArrow);
  topArrow->visible = true;
  h->advance(2000);
  EXPECT_TRUE(topArrow->visible);
  // Switched off with the hand-back pending after an arrow's end: the same.
  h->tap("qdGame");
  gun->switchToGameView();
  h->advance(1100);
  tapGame("mc_Fire_Btn");
  h->advance(300);
  ASSERT_FALSE(game->inFlight());
  h->tap("qdGame");
  h->advance(300);
  topArrow->visible = true;
  h->advance(2000);
  EXPECT_TRUE(topArrow->visible);
}

TEST_F(Balloons, AHitAppleRegrowsOnceAtTheFlightsEnd) {
  start();
  setAutoReload(true);
  game->clearGame();
  auto apple = part("coll_Apple");
  crossbow().setRotation(0);
  fallingApple(8);
  random.push({0.0});
  tapGame("mc_Fire_Btn");
  h->advance(150);
  EXPECT_EQ(game->scoreCount, 20);
  EXPECT_FALSE(game->inFlight());
  EXPECT_FALSE(game->appleToFollowArrow);
  EXPECT_DOUBLE_EQ(apple->x, 160) << "regrown at the flight's end, at x drawn from 160 to 640";
  EXPECT_NEAR(apple->width(), 2, 1e-9);
  random.push({0.99});
  h->advance(1500);
  EXPECT_DOUBLE_EQ(apple->x, 160) << "the growth due a second after the hit was the same one";
}

TEST_F(Balloons, ThePanelsStoredOptionsApplyAtEntry) {
  struct Case {
    std::optional<std::int64_t> autoReload, rules;
    bool autoOn;
    double rulesY;
  };
  for (const Case& c : {Case{{}, {}, false, 112}, Case{2, 1, true, -1}, Case{9, 0, false, 112}}) {
    SCOPED_TRACE(c.autoOn);
    enter([&](platform::SettingsStore& s) {
      if (c.autoReload) s.setInt(std::string(keys::kCrossbowAutoReload), *c.autoReload);
      if (c.rules) s.setInt(std::string(keys::kCrossbowRulesActive), *c.rules);
    });
    h->advance(1100);
    EXPECT_EQ(game->autoReload, c.autoOn);
    EXPECT_NEAR(panel().findByPath("mc_Screen_Rules")->y, c.rulesY, 1e-9);
    EXPECT_EQ(store().getInt(keys::kCrossbowAutoReload), c.autoOn ? 2 : 1);
    EXPECT_EQ(std::dynamic_pointer_cast<MovieClip>(panel().findByPath("mc_Btn_Auto_Reload"))->currentLabel(),
              c.autoOn ? "active" : "deactive");
  }
}

}  // namespace
}  // namespace tarvels::games::testing
