// Runs of the shoot/don't-shoot game: cards, shots at them, reloads and jams,
// the scores and the bonuses.
#include "game_rig.hpp"

namespace tarvels::games::testing {
namespace {

class FoFRun : public FoFRig {
 public:
  void enterWith(int challenges, double delay = 0) {
    enter([=](platform::SettingsStore& st) {
      st.setInt(keys::kChallengeCount, challenges);
      if (delay > 0) st.setNumber(keys::kAudioDelay, delay);
    });
  }
  // Waits for the next card; a peaceful one when asked (the card's draw above 0.75).
  void nextCard(bool peaceful) {
    random.rest = peaceful ? 0.9 : 0.5;
    ASSERT_TRUE(until([&] { return peaceful ? peacefulOut() : armed(); })) << "no card came";
  }
  // The armed danger card shot ms after its clock started.
  void hitAfter(double ms) {
    double start = game->reactionStartTime;
    h->advance(start + ms - h->nowMs());
    lastShot = h->nowMs();
    fire();
  }
  // Waits through the window of the card that is out.
  void spare() {
    ASSERT_TRUE(until([&] { return !peacefulOut() && !armed(); }, 3000));
  }
  bool ended() { return part("FoF_Card_QuickResults")->visible; }
  double lastShot = 0;
  std::string result(const std::string& field) { return text("FoF_Card_QuickResults." + field); }
};

// Hard, ten cards: eight danger cards hit, two peaceful ones spared after the
// first hit, one reload of the emptied pistol within the bonus time.
TEST_F(FoFRun, HardTenCardsScoresAsTheWorkedExample) {
  enterWith(10);
  loadAndRack();
  play("Hard");
  EXPECT_EQ(gun->bulletCount, 7);
  EXPECT_EQ(gun->jamFrequency, 6);
  const bool peaceful[10] = {false, true, false, false, false, false, true, false, false, false};
  const double reactions[8] = {430, 430, 430, 430, 430, 430, 430, 450};
  int hit = 0;
  for (int card = 0; card < 10; ++card) {
    SCOPED_TRACE("card " + std::to_string(card + 1));
    nextCard(peaceful[card]);
    if (peaceful[card]) {
      spare();
      continue;
    }
    hitAfter(reactions[hit++]);
    h->advance(50);
    if (gun->bulletCount <= 0) {
      // The slide locks open on the empty magazine: a fresh one, then the slide stop.
      ASSERT_TRUE(game->reloadCounterStarted);
      double started = game->reloadStartTime;
      tapGun("mc_hitbox_Reload");
      h->advance(700);
      tapGun("mc_hitbox_Reload");
      ASSERT_TRUE(until([&] { return !game->reloadCounterStarted; }, 1500));
      EXPECT_LE(game->reloadEndTime - started, 1.75);
      tapGun("mc_hitbox_BoltRelease");
      h->advance(100);
    }
  }
  // The last card's shot ends the run.
  double end = lastShot;
  ASSERT_TRUE(until([&] { return ended(); }, 500));
  h->advance(200);
  EXPECT_EQ(result("hitCountReadout_txt"), "8/8");
  EXPECT_EQ(result("failCountReadout_txt"), "0/2");
  EXPECT_EQ(result("bonusReadout_txt"), "- 2.8");
  EXPECT_EQ(result("penaltyReadout_txt"), "+ 0");
  EXPECT_DOUBLE_EQ(game->reactionTotal, 3.46);
  EXPECT_EQ(game->numberOfReloads, 1);
  // The average per challenge is (times - bonuses + penalties) / n, at thousandths.
  EXPECT_EQ(result("avgPerChallengeReadout_txt"),
            shortest(roundTo((game->allScoresTotal - 2.8) / 10, 3)));
  // Bonus cards 1, 2, 4 and 5 a second apart from 2 s after the end, each with its sound.
  h->advance(5500);
  auto cheers = timesOf("Achievement");
  ASSERT_EQ(cheers.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(cheers[i] - end, 2000 + 1000 * i, 40) << "bonus card " << i;
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(part("FoF_Bonus_0" + std::to_string(i))->visible, i != 3) << "bonus card " << i;
  EXPECT_EQ(text("FoF_Bonus_01.bonusRewardReadout_txt"), "- 1");
  EXPECT_EQ(text("FoF_Bonus_02.bonusRewardReadout_txt"), "- 0.5");
  EXPECT_EQ(text("FoF_Bonus_04.bonusRewardReadout_txt"), "- 0.1");
  EXPECT_EQ(text("FoF_Bonus_05.bonusRewardReadout_txt"), "- 1");
}

// A worked example by its numbers alone: the readouts of a finished run.
TEST_F(FoFRun, ResultsReadoutsOfTheWorkedExample) {
  enterWith(10);
  game->clickToBringUpDifficultyMenu();
  game->gameDifficulty = "HARD";
  game->reactionTotal = 3.46;
  game->reloadTotal = 1.5;
  game->hitTotal = game->fireTargetsShownTotal = 8;
  game->freezeTargetsShownTotal = 2;
  game->bonusTotal = 0.2;
  game->bonusTotals[1] = 0.5;
  game->numberOfActiveChallenges = 0;
  game->updateScoreboardReadouts();
  game->queUpTarget();
  h->advance(200);
  EXPECT_EQ(result("hitCountReadout_txt"), "8/8");
  EXPECT_EQ(result("failCountReadout_txt"), "0/2");
  EXPECT_EQ(result("bonusReadout_txt"), "- 2.8");
  EXPECT_EQ(result("penaltyReadout_txt"), "+ 0");
  EXPECT_EQ(result("avgPerChallengeReadout_txt"), "0.216");
}

TEST_F(FoFRun, DangerCardShotDuringTheDelayCountsNothing) {
  enterWith(3, 0.2);
  loadAndRack();
  play("Easy");
  random.rest = 0.5;
  ASSERT_TRUE(until([&] { return part("FoF_Danger_Card_All")->visible; }));
  double out = h->nowMs();
  h->advance(100);
  fire();
  EXPECT_EQ(game->hitTotal, 0);
  EXPECT_TRUE(part("FoF_Danger_Card_All")->visible);
  EXPECT_FALSE(part("FoF_Danger_Card_All.FoF_Card_Damage")->visible);
  h->advance(200);
  EXPECT_TRUE(armed()) << "armed 0.2 s after it came out";
  ASSERT_TRUE(until([&] { return !armed(); }, 2000));
  EXPECT_NEAR(h->nowMs() - out, 1500, 20);
  EXPECT_EQ(game->penaltyTotal, 2);
}

// Restraint and end bonuses by the count of cards and the preset, with every card peaceful.
TEST_F(FoFRun, EndBonusesByCountAndPreset) {
  struct Case {
    int n;
    const char* difficulty;
    double perfect, longGame, preset;
  };
  for (const Case& c : {Case{25, "Easy", 2.5, 0.25, 0}, Case{9, "Hard", 0, 0, 0}, Case{10, "Med", 1, 0.1, 0.5},
                        Case{12, "Hard", 1.2, 0.12, 1}}) {
    SCOPED_TRACE(std::to_string(c.n) + " " + c.difficulty);
    enterWith(c.n);
    random.rest = 0.9;
    play(c.difficulty);
    ASSERT_TRUE(until([&] { return ended(); }, c.n * 6000.0 + 3000));
    EXPECT_EQ(game->freezeTargetsShownTotal, c.n);
    EXPECT_DOUBLE_EQ(game->bonusTotals[0], c.perfect) << "perfect run, 0 of 0 danger cards";
    EXPECT_DOUBLE_EQ(game->bonusTotals[3], c.longGame);
    EXPECT_DOUBLE_EQ(game->bonusTotals[4], c.preset);
    // No time was spent, so no peaceful card earned a restraint bonus.
    EXPECT_DOUBLE_EQ(game->bonusTotal, roundTo(c.perfect + c.longGame + c.preset, 2));
  }
}

// A reload clock still running at the end adds its time but earns nothing.
TEST_F(FoFRun, EmptiedJustBeforeAPeacefulLastCardEarnsNoReloadBonus) {
  enterWith(3);
  loadAndRack();
  play("Hard");
  // Five rounds fired into the lead-in count nothing.
  for (int i = 0; i < 5; ++i) {
    fire();
    h->advance(300);
  }
  ASSERT_EQ(gun->bulletCount, 2);
  nextCard(false);
  hitAfter(300);
  h->advance(300);
  nextCard(false);
  random.rest = 0.9;  // a short wait, no jam, and a peaceful last card
  hitAfter(300);
  h->advance(50);
  ASSERT_EQ(gun->bulletCount, 0);
  ASSERT_TRUE(game->reloadCounterStarted);
  ASSERT_TRUE(until([&] { return ended(); }, 3000));
  EXPECT_EQ(game->freezeTargetsShownTotal, 1);
  EXPECT_GT(game->reloadTotal, 1);
  EXPECT_LE(game->reloadTotal, 1.75);
  EXPECT_EQ(game->bonusTotals[1], 0);
  h->advance(6000);
  EXPECT_FALSE(part("FoF_Bonus_02")->visible);
}

// A jam on Hard: its clock runs from the jam to the stuck case thrown out, the
// voice says so half a second in, and a quick clearing earns its bonus.
TEST_F(FoFRun, JamClockRunsUntilTheCaseIsThrownOut) {
  enterWith(3);
  loadAndRack();
  play("Hard");
  nextCard(false);
  h->audio().clear();
  random.push({0.5, 0.5, 0.2});  // the next wait, the flash, a jam roll of round(6 - 1.2) = 5
  hitAfter(300);
  ASSERT_TRUE(gun->rifleIsJammed);
  ASSERT_TRUE(until([&] { return game->jamCounterStarted; }, 100));
  double jammed = game->jamStartTime;
  h->advance(550);
  auto voice = timesOf("JamVoice");
  ASSERT_EQ(voice.size(), 1u);
  EXPECT_NEAR(voice[0] - jammed * 1000, 500, 20);
  rack();
  EXPECT_FALSE(gun->rifleIsJammed);
  EXPECT_FALSE(game->jamCounterStarted);
  EXPECT_EQ(game->numberOfJams, 1);
  EXPECT_GT(game->jamTotal, 0.5);
  EXPECT_LE(game->jamTotal, 0.75);
  EXPECT_EQ(game->bonusTotals[2], 0.5);
  EXPECT_EQ(text("FoF_Screen_Scoreboard.jamReadout_txt"), shortest(game->jamTotal));
}

// The magazine dropped during a run: with a round chambered the clock starts
// when the drop ends; with the chamber empty at once, as an emptied pistol's.
TEST_F(FoFRun, MagazineDroppedStartsTheReloadClock) {
  for (bool racked : {true, false}) {
    SCOPED_TRACE(racked ? "round chambered" : "chamber empty");
    enterWith(10);
    if (racked) {
      loadAndRack();
    } else {
      tapGun("mc_hitbox_Reload");
      h->advance(1000);
    }
    play("Hard");
    h->advance(100);
    h->audio().clear();
    double tap = h->nowMs();
    tapGun("mc_hitbox_Reload");
    ASSERT_TRUE(until([&] { return game->reloadCounterStarted; }, 1000));
    EXPECT_NEAR(game->reloadStartTime * 1000 - tap, racked ? 400 : 0, 30);
    EXPECT_EQ(game->realoadingBecauseBulletCountZero, !racked);
    h->advance(700);
    auto voice = timesOf("ReloadVoice");
    ASSERT_EQ(voice.size(), racked ? 0u : 1u);
    if (!racked) {
      EXPECT_NEAR(voice[0] - game->reloadStartTime * 1000, 500, 20);
    }
  }
}

// The cues of a run and their times.
TEST_F(FoFRun, CuesAndMovementsKeepTheirTimes) {
  enterWith(3);
  loadAndRack();
  h->audio().clear();
  double chosen = h->nowMs() + 600;
  play("Hard");
  auto danger = part("FoF_Danger_Card_All");
  ASSERT_TRUE(until([&] { return danger->visible; }));
  double out = h->nowMs();
  EXPECT_NEAR(out - chosen, 2000 + 1325, 40) << "2 s and the drawn wait";
  EXPECT_NEAR(timesOf("ReadyBeep").at(0), chosen, 20);
  EXPECT_NEAR(timesOf("ReadyVoice").at(0), chosen + 500, 20);
  EXPECT_NEAR(timesOf("GoBeep").at(0), out, 20);
  EXPECT_NEAR(timesOf("FireVoice").at(0), out, 20);
  h->advance(120);
  auto bar = part("FoF_Main_Controls");
  EXPECT_DOUBLE_EQ(danger->x, bar->x - (bar->width() / 2 + danger->width() / 2)) << "in within 0.1 s";
  double shot = h->nowMs();
  fire();
  EXPECT_TRUE(part("FoF_Danger_Card_All.FoF_Card_Damage")->visible);
  h->advance(240);
  EXPECT_DOUBLE_EQ(danger->alpha, 1) << "the shot card stays 0.25 s";
  h->advance(700);
  EXPECT_FALSE(danger->visible);
  EXPECT_NEAR(timesOf("GlassShatter").at(0), shot + 300, 20);
  // Two cards left unshot, then the end.
  ASSERT_TRUE(until([&] { return ended(); }, 10000));
  double end = h->nowMs();
  EXPECT_EQ(game->penaltyTotal, 4);
  EXPECT_NE(text("FoF_Card_QuickResults.penaltyReadout_txt"), "+ 4");
  h->advance(150);  // 0.125 s, on the next frame
  EXPECT_EQ(text("FoF_Card_QuickResults.penaltyReadout_txt"), "+ 4");
  h->advance(980);
  EXPECT_NEAR(timesOf("GameOver").at(0), end + 500, 20);
  EXPECT_NEAR(timesOf("GameOverVoice").at(0), end + 1000, 20);
  // Shots after the end change nothing.
  fire();
  h->advance(300);
  EXPECT_EQ(game->hitTotal, 1);
  EXPECT_EQ(played("GlassShatter"), 1);
}

}  // namespace
}  // namespace tarvels::games::testing
