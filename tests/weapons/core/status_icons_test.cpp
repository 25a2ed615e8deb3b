// The magazine-fed weapons' status rule, WeaponClip's default: the pistol
// family's icons and the variants the other pistols and the automatic weapons take.
#include <gtest/gtest.h>

#include "platform/harness/harness.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons {
namespace {

// A clip of bare contract fields, on the rule a weapon would choose.
struct Clip : WeaponClip {
  // The symbol name given here has to be registered in the runtime before the clip's round can be
  // looked up, which the fixture does in its constructor.
  explicit Clip(platform::Runtime& rt) : WeaponClip(rt, "status_Round") {}
  void setUp() override {}
  void runCleanup() override {}
  // Held by value and left writable, so one clip can be judged under several rules in a row.
  MagazineIconRule rule = kPistolIcons;
  MagazineIconRule magazineIcons() const override { return rule; }
};

// Builds a two-frame round symbol without loading assets, then a clip on which the pistol rule
// raises no alert. Tests either change that shared clip or call ready() for a fresh one.
struct PistolRuleTest : ::testing::Test {
  PistolRuleTest() {
    platform::SymbolDef round;
    round.name = "status_Round";
    round.frames.resize(2);
    // Frames are numbered from 1 on the timeline, so index 0 here is frame 1, the live round, and
    // index 1 is the frame that gotoAndStop(2) shows as spent.
    round.frames[0].label = kLiveRound;
    round.frames[1].label = kSpentRound;
    // Must come before ready(), which finds the symbol by name.
    h.runtime().symbols.add(round);
    gun = ready();
  }
  // Returns a new clip at each call; the local gun hides the member of the same name, so the
  // fixture's own clip is untouched.
  std::shared_ptr<Clip> ready() {
    auto gun = std::make_shared<Clip>(h.runtime());
    gun->mc_ChamberRound = std::make_shared<platform::MovieClip>(h.runtime().symbols.findShared("status_Round"));
    gun->mc_ChargingHandle = std::make_shared<platform::MovieClip>();
    gun->chargingHandleClosed = 200;
    // Equal to chargingHandleClosed, so the slide starts exactly home and a case can state its gap
    // directly: x = 199.5 is 0.5 back.
    gun->mc_ChargingHandle->x = 200;
    gun->stagingBulletY = 100;
    // Away from the staging height of 100; moving the round to y = 100 makes it count as still
    // waiting below the chamber.
    gun->mc_ChamberRound->y = 50;
    gun->bulletCount = 8;
    gun->firingMode = "semi";
    gun->isCocked = true;
    return gun;
  }
  // Declared before gun, so the runtime exists before the clip and is destroyed after it.
  platform::Harness h{{.loadAssets = false}};
  std::shared_ptr<Clip> gun;
};

// The icons the clip shows on a rule.
IconStates iconsOf(Clip& gun, const MagazineIconRule& rule, bool unlimitedOn = false) {
  // The rule stays on the clip after the call, until the next call replaces it.
  gun.rule = rule;
  return gun.statusIcons({.unlimitedAmmo = unlimitedOn}).icons;
}

// Flattens the icons to their frame numbers: 2 is ready, 1 is an alert, and 0 stands for an icon
// that has no frame under the rule.
std::vector<int> frames(const IconStates& s) {
  std::vector<int> out;
  for (const auto& i : s) out.push_back(i.frame.value_or(0));
  return out;
}

TEST_F(PistolRuleTest, ReadyPistolShowsAllReady) {
  auto s = iconsOf(*gun, kPistolIcons);
  EXPECT_EQ(frames(s), (std::vector<int>{2, 2, 2, 2, 2, 0}));
  EXPECT_EQ(s[1].text, "8");
  // Unlimited ammo blanks the count's text.
  EXPECT_EQ(iconsOf(*gun, kPistolIcons, true)[1].text, "");
  EXPECT_FALSE(gun->statusIcons({}).heatGauge) << "no gauge on a magazine-fed weapon";
}

TEST_F(PistolRuleTest, EachAlertByItsOwnState) {
  struct Case {
    const char* what;
    std::function<void(Clip&)> change;
    std::vector<int> expected;
  };
  // One change per row from the ready state. An empty gun turns two icons, the count and the
  // chambered one, although its chamber round is left in place.
  const Case cases[] = {
      {"safe", [](Clip& c) { c.firingMode = "safe"; }, {1, 2, 2, 2, 2, 0}},
      {"empty", [](Clip& c) { c.bulletCount = 0; }, {2, 1, 1, 2, 2, 0}},
      {"slide locked", [](Clip& c) { c.boltReleaseEngaged = true; }, {2, 2, 1, 2, 2, 0}},
      {"spent round", [](Clip& c) { c.mc_ChamberRound->gotoAndStop(2); }, {2, 2, 1, 2, 2, 0}},
      {"round below", [](Clip& c) { c.mc_ChamberRound->y = 100; }, {2, 2, 1, 2, 2, 0}},
      {"slide back 0.5", [](Clip& c) { c.mc_ChargingHandle->x = 199.5; }, {2, 2, 1, 2, 2, 0}},
      {"not cocked", [](Clip& c) { c.isCocked = false; }, {2, 2, 2, 1, 2, 0}},
      {"jammed", [](Clip& c) { c.rifleIsJammed = true; }, {2, 2, 2, 2, 1, 0}},
  };
  for (const auto& c : cases) {
    // A fresh clip per row keeps one row's change from leaking into the next.
    auto g = ready();
    c.change(*g);
    EXPECT_EQ(frames(iconsOf(*g, kPistolIcons)), c.expected) << c.what;
  }
  // At zero the count's text is blank, not "0".
  gun->bulletCount = 0;
  EXPECT_EQ(iconsOf(*gun, kPistolIcons)[1].text, "");
}

TEST_F(PistolRuleTest, SlideToleranceOfDeagleAndGlock) {
  for (double back : {5.0, 10.0, 11.0}) {
    gun->mc_ChargingHandle->x = 200 - back;
    // The tolerance includes its limit: x = 190 is 10 back and still ready, x = 189 is 11 back and
    // alerts. The plain pistol rule alerts already at 5.
    int expected = back <= 10 ? 2 : 1;
    EXPECT_EQ(iconsOf(*gun, kPistolSlideToleranceIcons)[2].frame, expected) << back;
    EXPECT_EQ(iconsOf(*gun, kNoSafetyIcons)[2].frame, expected) << back;
    EXPECT_EQ(iconsOf(*gun, kPistolIcons)[2].frame, 1) << back;
  }
  // The Glock has no safety and no hammer: rounds, chambered, jam.
  gun->mc_ChargingHandle->x = 200;
  gun->rifleIsJammed = true;
  EXPECT_EQ(frames(iconsOf(*gun, kNoSafetyIcons)), (std::vector<int>{0, 2, 2, 1, 0, 0}));
}

// The automatic weapons: no hammer, the jam fourth; the chambered icon wants
// the handle exactly home (the whole-round rule also a wholly opaque round),
// the MP9's (the Glock 23's rule) a handle within 10 units.
TEST_F(PistolRuleTest, AutomaticRulesAndTheirChamberedIcon) {
  gun->rifleIsJammed = true;
  EXPECT_EQ(frames(iconsOf(*gun, kAutomaticIcons)), (std::vector<int>{2, 2, 2, 1, 0, 0}));
  EXPECT_EQ(frames(iconsOf(*gun, kAutomaticWholeRoundIcons)), (std::vector<int>{2, 2, 2, 1, 0, 0}));
  gun->rifleIsJammed = false;
  struct Case {
    const char* what;
    std::function<void(Clip&)> change;
    // Expected chambered icon under the automatic, whole-round and no-safety rules, in that order.
    int smg, aksShort, mp9;
  };
  // Only the alpha row tells the two automatic rules apart, and only the 1 and 10 unit rows show
  // the no-safety rule's tolerance. A bolt held open alerts under all three, even with the handle
  // home.
  const Case cases[] = {
      {"ready", [](Clip&) {}, 2, 2, 2},
      {"handle 1 short", [](Clip& c) { c.mc_ChargingHandle->x = 199; }, 1, 1, 2},
      {"handle 10 short", [](Clip& c) { c.mc_ChargingHandle->x = 190; }, 1, 1, 2},
      {"handle 11 short", [](Clip& c) { c.mc_ChargingHandle->x = 189; }, 1, 1, 1},
      {"round at alpha 0.99", [](Clip& c) { c.mc_ChamberRound->alpha = 0.99; }, 2, 1, 2},
      {"bolt held open", [](Clip& c) { c.boltReleaseEngaged = true; }, 1, 1, 1},
  };
  for (const auto& c : cases) {
    auto g = ready();
    c.change(*g);
    EXPECT_EQ(iconsOf(*g, kAutomaticIcons)[2].frame, c.smg) << c.what;
    EXPECT_EQ(iconsOf(*g, kAutomaticWholeRoundIcons)[2].frame, c.aksShort) << c.what;
    EXPECT_EQ(iconsOf(*g, kNoSafetyIcons)[2].frame, c.mp9) << c.what;
  }
}

}  // namespace
}  // namespace tarvels::weapons
