/*
 * Plays the pistol screens with simulated touches, keys and time, then checks the clip, the store,
 * the sounds and the drawn parts. A test makes a clip from the fixture's runtime and a row, hands
 * both to the document, builds the screen for that same row and advances the clock past the start,
 * which leaves the magazine out and the count at 0. A tap on the reload area then seats a magazine
 * before the slide or the trigger is worked. The held-trigger test runs once per pistol, with the
 * areas and sound names that differ held in its parameter.
 */
#include "screen_fixture.hpp"
#include <algorithm>
#include <functional>

#include "weapons/handguns/glock23_all.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#include "weapons/handguns/pistol_1911.hpp"

namespace tarvels::screens::testing {
namespace {

const std::string kMenu = "settings_Menu_All_Pistol";

// The whole path on the real 1911: load, gear, torch, left hand, zoom, Save,
// leave, come back.
TEST_F(ScreenTest, PistolChoicesSurviveALeaveAndReturn) {
  auto gun = std::make_shared<weapons::Pistol1911>(h.runtime(), pistolRow());
  doc->enter(pistolRow(), gun);
  buildWeaponScreen(*doc, pistolRow());
  h.advance(1300);
  EXPECT_FALSE(gun->magazineInGun);
  EXPECT_EQ(gun->bulletCount, 0);
  h.tap("stage_Pistol.mc_hitbox_Reload");
  h.advance(1000);
  EXPECT_TRUE(gun->magazineInGun);
  EXPECT_EQ(gun->bulletCount, 7);
  h.advanceFrames(1);
  EXPECT_EQ(find<platform::TextField>("warningSymbolsPistol.warningSymbol02.bulletCount_txt")->text(), "7");

  h.tap("gear_Settings");
  h.tap(kMenu + ".settings_tab_02");
  h.tap(kMenu + ".settings_tab_Options_02.settings_btn_Flash");
  h.tap(kMenu + ".settings_tab_01");
  h.tap(kMenu + ".settings_tab_Options_01.settings_btn_Lefty");
  h.tap("zoomOut");
  h.advance(300);
  EXPECT_EQ(gun->bulletCount, 7);  // neither the option presses nor the zoom take rounds
  EXPECT_LT(gun->scaleX, 0);
  h.tap(kMenu + ".settings_btn_Save");
  EXPECT_FALSE(ctl().menuOpen());

  // Back sits inside the menu and Save has just closed it, so the menu is opened again to leave.
  h.tap("gear_Settings");
  h.tap(kMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_FALSE(doc->cameraNeeded);

  // A fresh clip carries nothing over from the first, so the torch and the left hand seen below
  // have to come from what Save stored.
  auto again = std::make_shared<weapons::Pistol1911>(h.runtime(), pistolRow());
  doc->enter(pistolRow(), again);
  buildWeaponScreen(*doc, pistolRow());
  h.advance(300);
  EXPECT_TRUE(again->enableCameraFlash);
  EXPECT_TRUE(doc->cameraNeeded);
  EXPECT_LT(again->scaleX, 0);
  // The right-hand place mirrored across the 1024-wide stage: 1024 - 595 = 429.
  EXPECT_DOUBLE_EQ(again->x, 1024 - 595);
  EXPECT_DOUBLE_EQ(h.find("gear_Settings")->x, 76.5);
}

TEST_F(ScreenTest, KimberEngravingReadsInEitherHand) {
  auto gun = std::make_shared<weapons::Kimber1911>(h.runtime(), kim1911Row());
  doc->enter(kim1911Row(), gun);
  buildWeaponScreen(*doc, kim1911Row());
  h.advance(300);
  auto text = gun->findByPath("mc_ChargingHandle.mc_Slide_Text_All");
  ASSERT_TRUE(text);
  // From the right-hand start the three flips go left, right, left, so the loop ends mirrored and
  // the cancel below has a flip to undo.
  for (int i = 0; i < 3; ++i) {
    ctl().activateMenu();
    ctl().switchLeftyFlip();
    // The engraving hangs under the clip and is mirrored with it; a negative scale of its own
    // cancels that, so the two signs must agree.
    EXPECT_EQ(text->scaleX < 0, gun->scaleX < 0);
  }
  // Taken while mirrored and compared after the cancel: a flip may change the sign of the scale
  // but not its size.
  double mag = std::abs(text->scaleX);
  ctl().cancelOptions();
  h.advance(300);
  EXPECT_GT(gun->scaleX, 0);
  EXPECT_GT(text->scaleX, 0);
  EXPECT_DOUBLE_EQ(std::abs(text->scaleX), mag);
}

}  // namespace
}  // namespace tarvels::screens::testing

namespace tarvels::screens::testing {
namespace {

// A finger holding the trigger on "auto" when the menu opens: the clip's parts
// take no touches then, yet the burst must end, at the latest one cycle after
// the menu opens, and stay ended after the lift and after the menu closes.
template <class Clip>
std::shared_ptr<weapons::WeaponClip> madeBy(platform::Runtime& rt, const weapons::WeaponRow& row) {
  // Every instantiation has the same signature, so clips of different classes fit the one make
  // field and come back as the base type.
  return std::make_shared<Clip>(rt, row);
}

struct AutoPistol {
  const char* name;
  std::function<std::shared_ptr<weapons::WeaponClip>(platform::Runtime&, const weapons::WeaponRow&)> make;
  // A function rather than a reference, so the row is fetched when the test runs and not while the
  // parameter list is built.
  const WeaponMenuConfig& (*row)();
  // The sound counted as one shot.
  const char* shot;
  const char* reload = "mc_hitbox_Reload";
  // Area paths are relative to the clip's slot; a pistol whose areas hang under the slide gives
  // the longer path.
  const char* semiArea = "mc_hitbox_Semi";
  const char* autoArea = "mc_hitbox_Auto";
  const char* safeArea = "mc_hitbox_Safe";  // empty: the pistol starts on "semi"
};

// A finger holding the slide back when the menu opens or the app leaves the
// foreground: the slide is let go there (it runs home and chambers), and the
// later lift changes nothing.
TEST_F(ScreenTest, HeldSlideIsLetGoByTheMenuAndByTheBackground) {
  struct Case {
    const char* what;
    std::function<void(platform::Harness&)> interrupt;
  };
  for (const Case& c : {Case{"menu", [](platform::Harness& h) { h.key(platform::Key::Menu); }},
                        Case{"background", [](platform::Harness& h) { h.services().device.deactivate(); }}}) {
    SCOPED_TRACE(c.what);
    auto gun = std::make_shared<weapons::Pistol1911>(h.runtime(), pistolRow());
    doc->enter(pistolRow(), gun);
    buildWeaponScreen(*doc, pistolRow());
    h.advance(1300);
    h.tap("stage_Pistol.mc_hitbox_Reload");
    h.advance(500);
    auto area = [&](const char* n) {
      auto b = h.find(std::string("stage_Pistol.") + n)->getBounds(nullptr);
      return platform::Point{b.x + b.w / 2, b.y + b.h / 2};
    };
    // The lever has to leave "safe" first, since on "safe" the slide can be grabbed but does not
    // move.
    auto safe = area("mc_hitbox_Safe"), semi = area("mc_hitbox_Semi");
    h.touchDown(7, safe.x, safe.y);
    h.touchMove(7, semi.x, semi.y);
    h.touchUp(7, semi.x, semi.y);
    auto b = gun->mc_ChargingHandle->getBounds(nullptr);
    platform::Point grab{b.x + b.w * 0.5, b.y + b.h * 0.5};
    h.touchDown(3, grab.x, grab.y);
    // Eight frames of 20 stage units each draw the finger 160 to the left.
    for (int i = 1; i <= 8; ++i) {
      h.touchMove(3, grab.x - 20.0 * i, grab.y);
      h.advance(16);
    }
    // Without a slide well back at this point, finding it closed after the interruption would
    // prove nothing.
    ASSERT_LT(gun->mc_ChargingHandle->x, gun->chargingHandleClosed - 100);
    // Cleared after the grab, so the counts below cover just the interruption and the late lift; a
    // lift that let go a second time would make them 2.
    h.audio().clear();
    c.interrupt(h);
    h.advance(500);
    EXPECT_DOUBLE_EQ(gun->mc_ChargingHandle->x, gun->chargingHandleClosed);
    EXPECT_EQ(gun->mc_ChamberRound->y, gun->chamberBulletY) << "the let-go slide chambers a round";
    h.touchUp(3, grab.x - 160, grab.y);
    h.advance(300);
    auto played = h.audio().played();
    EXPECT_EQ(std::count(played.begin(), played.end(), "m4_ChargingHandle_Release"), 1);
    EXPECT_EQ(std::count(played.begin(), played.end(), "SlideForward1911"), 1);
    ctl().removeEverythingAndGoBack();
  }
}

// GoogleTest finds this by argument lookup and prints the name in place of the struct's raw bytes.
void PrintTo(const AutoPistol& p, std::ostream* os) { *os << p.name; }

class HeldTriggerTest : public ScreenTest, public ::testing::WithParamInterface<AutoPistol> {};

TEST_P(HeldTriggerTest, MenuThenLiftEndsTheBurst) {
  const AutoPistol& p = GetParam();
  auto gun = p.make(h.runtime(), p.row());
  doc->enter(p.row(), gun);
  buildWeaponScreen(*doc, p.row());
  h.advance(1300);
  // With the 30 rounds set later, this keeps the burst from stopping for want of ammunition, which
  // would look like a pass.
  gun->unlimitedAmmo = true;
  std::string slot = p.row().clipSlot + ".";
  h.tap(slot + p.reload);
  h.advance(1000);
  auto centreOf = [&](const std::string& path) {
    auto b = h.find(slot + path)->getBounds(nullptr);
    return platform::Point{b.x + b.w / 2, b.y + b.h / 2};
  };
  auto swipe = [&](const std::string& from, const std::string& to) {
    auto a = centreOf(from), b = centreOf(to);
    h.touchDown(7, a.x, a.y);
    h.touchMove(7, b.x, b.y);
    h.touchUp(7, b.x, b.y);
    h.advance(150);
  };
  if (*p.safeArea) swipe(p.safeArea, p.semiArea);
  swipe(p.semiArea, p.autoArea);
  ASSERT_EQ(gun->firingMode, "auto");
  // A full stroke of the slide chambers the first round.
  auto slide = gun->mc_ChargingHandle;
  auto own = slide->getBounds(slide.get());
  auto grab = slide->localToGlobal({own.x + own.w * 0.6, own.y + own.h * 0.3});
  // The stroke in clip units times the scale gives stage units: 300 at a scale of 0.5 would be a
  // drag of 150. It is subtracted from x, which suits the right-hand view used here.
  double travel = (gun->chargingHandleClosed - gun->chargingHandleOpen) * std::abs(gun->scaleX);
  h.touchDown(3, grab.x, grab.y);
  for (int i = 1; i <= 10; ++i) {
    h.touchMove(3, grab.x - travel * i / 10, grab.y);
    h.advance(16);
  }
  h.touchUp(3, grab.x - travel, grab.y);
  h.advance(500);
  gun->bulletCount = 30;

  auto trigger = centreOf("mc_hitbox_Trigger");
  h.audio().clear();
  h.touchDown(5, trigger.x, trigger.y);
  h.advance(300);
  auto shots = [&] {
    auto played = h.audio().played();
    return static_cast<int>(std::count(played.begin(), played.end(), p.shot));
  };
  ASSERT_GE(shots(), 2) << "the held trigger fires a burst";
  h.key(platform::Key::Menu);
  ASSERT_TRUE(ctl().menuOpen());
  h.advance(100);  // one cycle of the slide is 0.08 s
  // Sampled after 100 ms, longer than the 80 ms cycle, so a shot already under way is allowed and
  // any later one fails the test. The finger stays down for the next second.
  int atMenu = shots();
  h.advance(1000);
  EXPECT_EQ(shots(), atMenu) << "the burst went on with the menu open";
  h.touchUp(5, trigger.x, trigger.y);
  h.key(platform::Key::Menu);
  ASSERT_FALSE(ctl().menuOpen());
  h.advance(1000);
  EXPECT_EQ(shots(), atMenu) << "the burst came back after the menu closed";
  EXPECT_FALSE(gun->repeatCycle);
}

// The last argument names each test; GoogleTest accepts only letters, digits and underscores
// there, so a pistol's name must hold no spaces and be unique.
INSTANTIATE_TEST_SUITE_P(
    AutoPistols, HeldTriggerTest,
    ::testing::Values(
        AutoPistol{"Pistol1911", madeBy<weapons::Pistol1911>, pistolRow, "M9Shot"},
        AutoPistol{"Kimber1911", madeBy<weapons::Kimber1911>, kim1911Row, "kim1911_Fire"},
        AutoPistol{"Glock23", madeBy<weapons::Glock23All>, glock23Row,
                   "Glock23_Fire", "mc_hitbox_Reload", "mc_ChargingHandle.mc_hitbox_Semi",
                   "mc_ChargingHandle.mc_hitbox_Auto", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvels::screens::testing
