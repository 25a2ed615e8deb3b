// The shoot/don't-shoot game around its runs: the menu, the count field,
// Stop and Retry, the lifetime scores, the background and teardown.
#include "game_rig.hpp"

namespace tarvels::games::testing {
namespace {

// Both helpers use fatal assertions, which return from the helper only: after a failure in one of
// them the calling test still runs on.
class FoFMenus : public FoFRig {
 public:
  // A game of three peaceful cards played to its results.
  void playQuickGame(const std::string& difficulty = "Easy") {
    // This draw makes the cards peaceful, but the number of cards is not set here. A caller must
    // have stored a count of 3 before entering, or the game runs to whatever count is in force.
    random.rest = 0.9;
    play(difficulty);
    ASSERT_TRUE(until([&] { return part("FoF_Card_QuickResults")->visible; }, 20000));
    h->advance(600);
  }
  void typeCount(const std::string& typed) {
    tapBar("FoF_Btn_ChallengeCount_All");
    h->advance(100);
    auto field = std::dynamic_pointer_cast<platform::TextField>(h->stage().focus());
    ASSERT_TRUE(field) << "the count field takes the focus";
    EXPECT_TRUE(field->allSelected()) << "typing replaces the count";
    // Typing an empty string would leave the selected count in place, so the empty case deletes
    // the selection instead.
    if (typed.empty())
      field->backspace();
    else
      field->typeText(typed);
    // Closing the keyboard ends the entry and lowers the overlay. The second that follows lets it
    // come to rest before the next tap.
    h->services().device.softKeyboardClosed();
    h->advance(1000);
  }
};

// What Play makes of the typed count: at least 3, three digits at most.
TEST_F(FoFMenus, PlayTakesTheTypedCount) {
  struct Case {
    const char* typed;
    int played;
    const char* shown;
  };
  // An empty field and "2" are both raised to the minimum of 3. Of "12345" the first three digits
  // stay, giving 123, so the upper end is kept by length and not by clamping to 999.
  for (const Case& c : {Case{"", 3, "3"}, Case{"2", 3, "3"}, Case{"12345", 123, "123"}, Case{"25", 25, "25"}}) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    enter();
    // The reference outlives the temporary pointer it comes from, and is good only while the
    // game's display tree keeps the field. It is therefore fetched again after each entry.
    auto& field = *std::dynamic_pointer_cast<platform::TextField>(
        part("FoF_Main_Controls.FoF_Btn_ChallengeCount_All.challengeCountReadout_txt"));
    EXPECT_EQ(field.text(), "10");
    typeCount(c.typed);
    EXPECT_DOUBLE_EQ(game->y, game->gameMenuStageY) << "the overlay is back down";
    // Only Play commits the count. Until then the store keeps the 10 from set-up, and Play writes
    // the new value and flushes it at once.
    EXPECT_EQ(store().getInt(keys::kChallengeCount), 10) << "typed, not yet played";
    tapBar("FoF_Btn_Play_All");
    EXPECT_EQ(game->numberOfChallenges, c.played);
    EXPECT_EQ(field.text(), c.shown);
    EXPECT_EQ(store().getInt(keys::kChallengeCount), c.played);
    EXPECT_FALSE(store().hasUnflushedChanges());
  }
}

TEST_F(FoFMenus, StoredCountOutsidePlayableReadsAsTen) {
  // Just inside and just outside both limits. A stored 2 becomes 10, unlike a typed 2, which Play
  // raises to 3.
  for (int stored : {2, 1000, 999, 3}) {
    SCOPED_TRACE(stored);
    enter([stored](platform::SettingsStore& st) { st.setInt(keys::kChallengeCount, stored); });
    EXPECT_EQ(game->numberOfChallenges, stored >= 3 && stored <= 999 ? stored : 10);
  }
}

// Stop gives the pistol back its settings and keeps its rounds, no more than
// a seated magazine and the chamber hold.
TEST_F(FoFMenus, StopRestoresThePistolKeepingItsRounds) {
  struct Case {
    const char* difficulty;
    bool dropMagazine;
    double rounds;
  };
  // With the magazine out only the chambered round is left, hence 1. With it seated the cap is 7
  // in the magazine plus 1 in the chamber: Easy ends at that cap of 8, while Med's 7 rounds are
  // below it and stay as they are.
  for (const Case& c : {Case{"Hard", true, 1}, Case{"Easy", false, 8}, Case{"Med", false, 7}}) {
    SCOPED_TRACE(std::string(c.difficulty) + (c.dropMagazine ? ", magazine out" : ", magazine seated"));
    enter();
    loadAndRack();
    // Read before play(), because choosing a difficulty puts its own preset on the pistol. Stop
    // must bring back these values and not fixed defaults.
    const bool jams = gun->simulateJams, autoReload = gun->autoReload;
    const int capacity = gun->magazineCapacity;
    const double odds = gun->jamFrequency;
    ASSERT_EQ(gun->bulletCount, 7) << "a magazine of 7, one of them chambered";
    play(c.difficulty);
    h->advance(100);
    EXPECT_EQ(game->GameActive, 2);
    if (c.dropMagazine) {
      tapGun("mc_hitbox_Reload");
      h->advance(600);
      // If the magazine were still seated, the expected single round would test the wrong case, so
      // the test ends here.
      ASSERT_FALSE(gun->magazineInGun);
    }
    tapBar("FoF_Btn_Stop_All");
    EXPECT_EQ(game->GameActive, 1);
    EXPECT_EQ(gun->simulateJams, jams);
    EXPECT_EQ(gun->autoReload, autoReload);
    EXPECT_EQ(gun->magazineCapacity, capacity);
    EXPECT_EQ(gun->jamFrequency, odds);
    EXPECT_EQ(gun->bulletCount, c.rounds);
  }
}

TEST_F(FoFMenus, BackgroundMidRunBringsTheMenuBackAndAddsNothing) {
  enter();
  loadAndRack();
  const int capacity = gun->magazineCapacity;
  random.rest = 0.5;
  play("Hard");
  // Waits for a live card, so that the app goes to the background with a challenge pending and not
  // in a pause between cards.
  ASSERT_TRUE(until([&] { return armed(); }));
  h->services().device.deactivate();
  EXPECT_EQ(game->GameActive, 1);
  EXPECT_EQ(gun->magazineCapacity, capacity);
  EXPECT_TRUE(gun->simulateJams);
  h->advance(600);
  EXPECT_TRUE(part("FoF_Screen_Rules")->visible);
  EXPECT_FALSE(part("FoF_Screen_Scoreboard")->visible);
  EXPECT_FALSE(part("FoF_Danger_Card_All")->visible);
  // The app is made active again before the long wait, so that work merely suspended in the
  // background would show itself as a cue.
  h->services().device.activate();
  h->audio().clear();
  h->advance(15000);
  EXPECT_EQ(played("GoBeep"), 0);
  EXPECT_EQ(played("GameOver"), 0);
  // The keys must be absent, not zero: a broken-off run writes no lifetime score at all.
  for (auto key : keys::kLifetime) EXPECT_FALSE(store().has(key)) << key;
}

// A game hidden mid-run by the screen's panel button is silent.
TEST_F(FoFMenus, HiddenGamePlaysNoCue) {
  enter();
  loadAndRack();
  play("Hard");
  h->advance(300);
  h->tap("qdGame");
  EXPECT_FALSE(game->visible);
  // Hiding ends the run just as Stop does, with the state back at 1.
  EXPECT_EQ(game->GameActive, 1);
  h->audio().clear();
  // Shooting and reloading go on after hiding, since cues can be set off by the pistol's actions
  // as well as by the game's own timing.
  fire();
  tapGun("mc_hitbox_Reload");
  h->advance(15000);
  for (const char* cue : {"ReadyVoice", "GoBeep", "FireVoice", "ReloadVoice", "GameOver", "Achievement"})
    EXPECT_EQ(played(cue), 0) << cue;
}

TEST_F(FoFMenus, VoiceSwitchStoredAtOnceAndSilencesTheVoices) {
  enter();
  EXPECT_EQ(store().getInt(keys::kVoiceCues), 2) << "written back at set-up";
  EXPECT_FALSE(part("FoF_Main_Controls.FoF_Btn_Voice_All")->visible);
  // Play and the difficulty are tapped separately here, because the voice button is hidden in the
  // menu and has to be pressed before the run begins. The stored value is 2 for voices on and 1
  // for off.
  tapBar("FoF_Btn_Play_All");
  h->advance(100);
  tapBar("FoF_Btn_Voice_All");
  EXPECT_EQ(store().getInt(keys::kVoiceCues), 1);
  EXPECT_FALSE(store().hasUnflushedChanges());
  h->audio().clear();
  random.rest = 0.5;
  tapGame("FoF_Screen_Difficulty.FoF_Btn_Hard_All");
  ASSERT_TRUE(until([&] { return armed(); }));
  // With voices off a beep takes the place of the spoken "ready", and the go beep still sounds.
  EXPECT_EQ(played("ReadyBeep"), 1);
  EXPECT_EQ(played("GoBeep"), 1);
  EXPECT_EQ(played("ReadyVoice") + played("FireVoice"), 0);
}

// The lifetime card adds up the games; Clear must be held for 2 s.
TEST_F(FoFMenus, LifetimeScoresAddUpAndClearTakesAFullHold) {
  // Damaged totals are mixed with sound ones. The fraction and the text count as nothing, so three
  // cards bring the shown total to exactly 3 and hits stay 0. The negative score is kept: the
  // peaceful game adds nothing to it, and -1 over 3 reads "-0.333".
  enter([](platform::SettingsStore& st) {
    st.setInt(keys::kChallengeCount, 3);
    st.setNumber("ltGameCountData", 2);
    st.setNumber("ltFreezeTargetsShownData", 3.5);  // no whole count: none
    st.setNumber("ltScoreData", -1);
    st.setText("ltHitsData", "many");
  });
  playQuickGame();
  EXPECT_EQ(store().getNumber("ltGameCountData"), 3);
  EXPECT_EQ(store().getNumber("ltFreezeTargetsShownData"), 3);
  EXPECT_EQ(store().getNumber("ltHitsData"), 0);
  tapGame("FoF_Card_QuickResults.FoF_Btn_Scores");
  h->advance(600);
  EXPECT_EQ(text("FoF_Card_LifeTime_Scores_All.ltGameCountReadout_txt"), "3");
  EXPECT_EQ(text("FoF_Card_LifeTime_Scores_All.ltHitPercentageReadout_txt"), "0%");
  EXPECT_EQ(text("FoF_Card_LifeTime_Scores_All.ltReactAvgReadout_txt"), "0");
  EXPECT_EQ(text("FoF_Card_LifeTime_Scores_All.ltScoreAvgReadout_txt"), "-0.333");

  auto clear = part("FoF_Card_LifeTime_Scores_All.FoF_Btn_Clear_LT_Scores");
  Point c = weapons::test::centre(*clear);
  // One hold on each side of the 2000 ms limit. The short one has to come first, as it must find
  // the scores untouched, and the full one erases them.
  for (double held : {1900.0, 2100.0}) {
    SCOPED_TRACE(held);
    h->audio().clear();
    h->touchDown(1, c.x, c.y);
    h->advance(held);
    h->touchUp(1, c.x, c.y);
    h->advance(300);
    bool cleared = held >= 2000;
    EXPECT_EQ(played("HYB_Erase_Sound"), cleared ? 1 : 0);
    EXPECT_EQ(store().getNumber("ltGameCountData").value_or(0), cleared ? 0 : 3);
    // The readout tells the two states apart: "0%" is worked out from the totals, plain "0" is
    // what clearing writes.
    EXPECT_EQ(text("FoF_Card_LifeTime_Scores_All.ltHitPercentageReadout_txt"), cleared ? "0" : "0%");
  }
  // Clearing stores zeros and flushes them; it does not remove the keys.
  for (auto key : keys::kLifetime) EXPECT_EQ(store().getNumber(key), 0) << key;
  EXPECT_FALSE(store().hasUnflushedChanges());
  // The next game counts from nothing.
  tapBar("FoF_Btn_Stop_All");
  h->advance(600);
  playQuickGame();
  EXPECT_EQ(store().getNumber("ltGameCountData"), 1);
}

TEST_F(FoFMenus, RetryKeepsTheCountAndDifficulty) {
  enter([](platform::SettingsStore& st) { st.setInt(keys::kChallengeCount, 3); });
  loadAndRack();
  playQuickGame("Med");
  // The preset is still on the pistol while the results are shown; reaching the end of a run does
  // not restore the old settings as Stop does.
  EXPECT_EQ(gun->magazineCapacity, 7);
  EXPECT_TRUE(gun->autoReload);
  tapGame("FoF_Card_QuickResults.FoF_Btn_Retry");
  EXPECT_EQ(game->GameActive, 2);
  EXPECT_EQ(game->gameDifficulty, "MEDIUM");
  EXPECT_EQ(game->numberOfActiveChallenges, 3);
  EXPECT_EQ(game->freezeTargetsShownTotal, 0);
  EXPECT_TRUE(gun->autoReload) << "the preset applied again";
  // The card's visibility alone could be satisfied by the results of the first game still on their
  // way out. The total was reset by Retry, so its reaching 3 proves that the second game was
  // played through.
  ASSERT_TRUE(until([&] { return part("FoF_Card_QuickResults")->visible && game->freezeTargetsShownTotal == 3; }));
}

// Leaving the screen during a run discards it: nothing of it is stored, and
// the game's work ends with the screen.
TEST_F(FoFMenus, LeavingMidRunEndsEverythingOfTheGame) {
  enter();
  play("Hard");
  h->advance(2500);
  // Taken while the game is still at hand, as it is needed after the pointers are dropped to count
  // the tweens left under it.
  auto owner = game->scope().owner();
  std::weak_ptr<FoFGameAll> left = game;
  // The fixture's own references would keep the game and pistol alive past their screen, so they
  // are let go before leaving it.
  game.reset();
  gun.reset();
  h->key(platform::Key::Menu);
  h->advance(500);
  h->key(platform::Key::Back);
  h->advance(3000);
  EXPECT_NE(label(), "weapon11");
  EXPECT_EQ(h->runtime().tweens.countOf(owner), 0u);
  for (auto key : keys::kLifetime) EXPECT_FALSE(store().has(key)) << key;
  EXPECT_FALSE(doc().slot("FoF_Game_All"));
}

// Everything the game shows, in either hand, lies on the stage and clear of the
// screen's own buttons, and every button of it is a fingertip across.
// The cards leave the pistol's slide and muzzle in view, at both zooms and in
// both hands, before a game and at its results; the count field pressed
// raises the game with its rules card whole on the stage.
TEST_F(FoFMenus, CardsLeaveTheSlideInViewAndTheRaisedRulesWhole) {
  for (bool lefty : {false, true})
    for (bool otherZoom : {false, true}) {
      SCOPED_TRACE(::testing::Message() << (lefty ? "left hand" : "right hand") << (otherZoom ? ", other zoom" : ""));
      enter([lefty](platform::SettingsStore& st) {
        st.setInt(keys::kChallengeCount, 3);
        if (lefty) st.setInt("leftyFlipData", 1);
      });
      if (otherZoom) {
        // Only the button for the other zoom is expected to be visible, so tapping that one
        // changes the zoom whichever the screen started with.
        h->tap(h->find("zoomIn")->visible ? "zoomIn" : "zoomOut");
        h->advance(800);
      }
      // The band the slide stands in, along the whole pistol: its front and the muzzle too.
      auto slide = platform::visibleBounds(*gun->findByPath("mc_ChargingHandle"), nullptr);
      const auto pistol = platform::visibleBounds(*gun, nullptr);
      // The slide gives the height of the band and the whole pistol its width, so a card fails
      // even if it covers only the muzzle or the empty space level with the slide.
      slide = platform::Rect::of(pistol.x, slide.y, pistol.w, slide.h);
      auto clearOfSlide = [&](std::initializer_list<const char*> cards) {
        for (const char* c : cards) {
          auto o = part(c);
          // A hidden card would pass the overlap check without proving anything. The assertion
          // leaves only this lambda, not the test.
          ASSERT_TRUE(o->visible) << c;
          EXPECT_FALSE(platform::visibleBounds(*o, nullptr).intersects(slide)) << c << " covers the slide";
        }
      };
      clearOfSlide({"FoF_Screen_Rules", "FoF_Main_Controls"});
      tapBar("FoF_Btn_ChallengeCount_All");
      h->advance(600);
      // Measured while the count field has the focus, the only time the overlay stands raised. The
      // keyboard is closed afterwards so that play() finds the bar back in its place.
      auto rules = platform::visibleBounds(*part("FoF_Screen_Rules"), nullptr);
      EXPECT_GE(rules.y, 0) << "the raised rules card is cut at the top";
      h->services().device.softKeyboardClosed();
      h->advance(1000);
      random.rest = 0.9;
      play("Easy");
      ASSERT_TRUE(until([&] { return part("FoF_Card_QuickResults")->visible; }, 40000));
      h->advance(1000);
      clearOfSlide({"FoF_Card_QuickResults", "FoF_Screen_Scoreboard", "FoF_Main_Controls"});
      tapGame("FoF_Card_QuickResults.FoF_Btn_Scores");
      h->advance(600);
      clearOfSlide({"FoF_Card_LifeTime_Scores_All"});
    }
}

TEST_F(FoFMenus, GameStandsOnTheStageInBothHands) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    enter([lefty](platform::SettingsStore& st) {
      st.setInt(keys::kChallengeCount, 10);
      if (lefty) st.setInt("leftyFlipData", 1);
    });
    random.rest = 0.9;
    play("Easy");
    // Ten cards are played here instead of three, so the limit is twice that of the quick game.
    ASSERT_TRUE(until([&] { return part("FoF_Card_QuickResults")->visible; }, 40000));
    h->advance(4000);
    tapGame("FoF_Card_QuickResults.FoF_Btn_Scores");
    h->advance(600);
    // The settings button stands for the screen's whole column of buttons. Only its horizontal
    // extent is compared below, so a part must keep out of that column at any height.
    auto right = h->find("gear_Settings")->getBounds(nullptr);
    for (const char* p : {"FoF_Main_Controls", "FoF_Screen_Scoreboard", "FoF_Card_QuickResults",
                          "FoF_Card_LifeTime_Scores_All", "FoF_Bonus_01", "FoF_Bonus_04"}) {
      SCOPED_TRACE(p);
      auto o = part(p);
      // All six parts must be showing at once, the bonuses included, or their positions would say
      // nothing about what the player sees.
      ASSERT_TRUE(o->visible);
      auto b = o->getBounds(nullptr);
      EXPECT_GE(b.x, 0);
      EXPECT_GE(b.y, 0);
      EXPECT_LE(b.x + b.w, 1024);
      EXPECT_LE(b.y + b.h, 600);
      EXPECT_TRUE(b.x + b.w <= right.x || b.x >= right.x + right.w) << "clear of the screen's buttons";
    }
    for (const char* b : {"FoF_Main_Controls.FoF_Btn_Stop_All", "FoF_Main_Controls.FoF_Btn_Voice_All",
                          "FoF_Card_QuickResults.FoF_Btn_Retry", "FoF_Card_LifeTime_Scores_All.FoF_Btn_Clear_LT_Scores"}) {
      auto r = part(b)->getBounds(nullptr);
      // The smaller side counts, so a button that is wide but flat fails too.
      EXPECT_GE(std::min(r.w, r.h), 40) << b;
    }
  }
}

}  // namespace
}  // namespace tarvels::games::testing
