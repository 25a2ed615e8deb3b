/*
 * Drives the weapon carousel, and the tutorial browser opened from it, with simulated taps,
 * swipes, keys and time, then checks the screens' fields and the settings store. The callback
 * given to toSelection writes settings before the carousel opens, which lets a test start at a
 * chosen position. State changes such as a new position can be checked at once, while fades,
 * sliding tabs and screen changes need the harness clock advanced first, so the waits between
 * steps are part of the tests.
 */
#include "app/store_keys.hpp"
#include "app_fixture.hpp"
#include "platform/store/default_read.hpp"

namespace tarvels::app::testing {
namespace {

using platform::Key;

// A press at x, a move by dx (in frame steps) and a lift there.
void swipe(AppTest& t, double x, double y, double dx, double dy = 0) {
  t.h->touchDown(1, x, y);
  t.h->input().glide(1, {x, y}, {x + dx, y + dy}, 200);
  t.h->touchUp(1);
}

TEST_F(AppTest, FirstVisitOpensOnTheDerringerFullLengthWithTheRenamingHint) {
  toHome();
  h->tap("homeSelectTarvel");
  h->advance(400);  // the leave's 0.1 s delay and 0.3 s fade
  ASSERT_EQ(label(), "weaponSelect");
  EXPECT_EQ(sel().position(), 1);
  EXPECT_EQ(sel().tarvelSize, 1);
  EXPECT_EQ(sel().gun_Title->text(), "Deejay");
  EXPECT_FALSE(sel().hint01Added);
  // The hint is added with alpha 0 and fades in afterwards, so its presence and its visibility are
  // checked at two different times.
  h->advance(900);  // the picture's entrance ends 0.8 s in
  EXPECT_TRUE(sel().hint01Added);
  EXPECT_EQ(sel().hint01MC->alpha, 0);
  h->advance(1600);
  EXPECT_EQ(sel().hint01MC->alpha, 1);
}

TEST_F(AppTest, StepsWrapAtBothEnds) {
  toSelection();
  const int last = static_cast<int>(carousel().size());
  // One step left of position 1 lands on the last place. The description clip's frame follows the
  // position, so it needs a frame for the last place too.
  sel().gotoPrevWeaponLeft();
  EXPECT_EQ(sel().position(), last);
  EXPECT_EQ(sel().selectionDescriptionAll->currentFrame(), last);
  sel().gotoNextWeaponRight();
  EXPECT_EQ(sel().position(), 1);
  h->tap("selecitonRightArrow");
  EXPECT_EQ(sel().position(), 2);
  EXPECT_EQ(sel().gun_Title->text(), "Trouble Maker");
}

TEST_F(AppTest, SwipesStepOncePerSixthOfTheStage) {
  struct Case {
    double dx;
    int position;  // from position 5
  };
  // A sixth of 1024 is 170.67: drag left shows the next weapon, right the previous.
  std::vector<Case> cases = {{-170, 5}, {-171, 6}, {171, 4}, {-520, 8}, {520, 2}};
  // Starting at 5 leaves room for three steps either way without wrapping: 520 / 170.67 is 3.05,
  // so the long strokes end at 8 and 2.
  toSelection([](platform::SettingsStore& s) { s.setInt("lastGunSelected", 5); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    while (sel().position() != 5) sel().gotoNextWeaponRight();
    swipe(*this, 600, 560, c.dx);
    EXPECT_EQ(sel().position(), c.position);
    EXPECT_EQ(label(), "weaponSelect");
  }
}

TEST_F(AppTest, AFingerThatMovedMoreThan25UnitsOpensNothing) {
  struct Case {
    double dx, dy;
    bool opens;
  };
  // The limit is inclusive and holds on both axes: 25 units still count as a tap, 26 do not.
  std::vector<Case> cases = {{0, 26, false}, {26, 0, false}, {25, 0, true}, {0, 25, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.dx << "," << c.dy);
    // A tap that opens the weapon leaves the carousel, so each case needs a fresh app.
    restart();
    toSelection();
    auto at = *h->input().centreOf("selectionWeaponImgAll");
    h->touchDown(1, at.x, at.y);
    h->input().glide(1, at, {at.x + c.dx, at.y + c.dy}, 200);
    h->touchUp(1);
    h->advance(700);
    // With no stored position the carousel stands at 1, whose screen is weapon13. Comparing with
    // c.opens covers both outcomes in one check.
    EXPECT_EQ(doc().gotoThisFrameFromSelectionMenu == "weapon13", c.opens);
  }
}

TEST_F(AppTest, ShortTabLeadsToTheShortVariantAndIsStored) {
  toSelection([](platform::SettingsStore& s) {
    s.setInt("lastGunSelected", 12);
    s.setInt("hint01Data", 2);
  });
  EXPECT_TRUE(sel().hasVariants());
  h->advance(1000);
  EXPECT_NEAR(sel().selectionLengthShort->y, sel().tarvelSizeTabVisibleY, 1e-9);
  h->tap("selectionLengthShort");
  EXPECT_EQ(sel().tarvelSize, 2);
  EXPECT_EQ(sel().weaponImg()->currentFrameLabel(), "short");
  EXPECT_EQ(sel().selectionLengthShort->currentFrameLabel(), "Active");
  // The chosen length belongs to the carousel, not to one weapon, so it carries over to the next
  // weapon that has variants.
  sel().gotoNextWeaponRight();  // the AK: short too
  EXPECT_EQ(sel().weaponImg()->currentFrameLabel(), "short");
  sel().gotoNextWeaponRight();  // the AUG: no variants, the tabs go down
  EXPECT_FALSE(sel().hasVariants());
  h->advance(400);
  EXPECT_NEAR(sel().selectionLengthShort->y, sel().tarvelSizeTabHiddenY, 1e-9);
  // Back from 14 to 12. The short length has outlasted the AUG, which has no variants, as the
  // label weapon06s shows.
  sel().gotoPrevWeaponLeft();
  sel().gotoPrevWeaponLeft();
  h->tap("selectionWeaponImgAll");
  EXPECT_EQ(doc().gotoThisFrameFromSelectionMenu, "weapon06s");
  h->tap("selectionBack");  // ignored: only the first request counts
  EXPECT_EQ(doc().gotoThisFrameFromSelectionMenu, "weapon06s");
  EXPECT_EQ(platform::readInt(store(), "lastGunSelected", 0), 12);
  EXPECT_EQ(platform::readInt(store(), "tarvelSizeData", 0), 2);
}

TEST_F(AppTest, LengthHintComesAfterTheRenamingHintAndStopsTakingTouchesWhenFaded) {
  toSelection([](platform::SettingsStore& s) { s.setInt("lastGunSelected", 11); });
  h->advance(2000);
  ASSERT_TRUE(sel().hint01Added);
  // A tap dismisses the hint and stores 2 under its key, the value other tests write beforehand to
  // keep it away.
  h->tap("hint01MC");
  h->advance(400);
  EXPECT_FALSE(sel().hint01Added);
  EXPECT_EQ(platform::readInt(store(), "hint01Data", 0), 2);
  EXPECT_FALSE(sel().hint02Added);  // the SMG has one length
  sel().gotoNextWeaponRight();      // the M4
  EXPECT_TRUE(sel().hint02Added);
  h->advance(1600);
  EXPECT_EQ(sel().hint02MC->alpha, 1);
  sel().gotoNextWeaponRight();
  sel().gotoNextWeaponRight();  // the AUG: faded out, then out of the way of touches
  h->advance(400);
  EXPECT_EQ(sel().hint02MC->alpha, 0);
  // Alpha 0 alone would not keep the clip from taking touches; hiding it does.
  EXPECT_FALSE(sel().hint02MC->visible);
  sel().gotoNextWeaponRight();  // the M249: back again
  h->advance(400);
  EXPECT_TRUE(sel().hint02MC->visible);
  EXPECT_EQ(sel().hint02MC->alpha, 1);
  // Full length is already the active one here, yet tapping its tab still dismisses the hint and
  // stores that.
  h->tap("selectionLengthFull");
  EXPECT_FALSE(sel().hint02Added);
  EXPECT_EQ(platform::readInt(store(), "hint02Data", 0), 2);
}

TEST_F(AppTest, RenamingSavesCancelsAndFollowsTheKeyboard) {
  toSelection([](platform::SettingsStore& s) { s.setInt("lastGunSelected", 12); });
  // Leaves the title in editing with the typed text in it and nothing saved yet; the caller
  // decides how the renaming ends.
  auto rename = [&](const std::string& typed) {
    h->tap("gun_Title");
    EXPECT_TRUE(sel().userInteractingWithGunName);
    EXPECT_EQ(h->stage().focus(), sel().gun_Title);
    sel().gun_Title->setText("");
    sel().gun_Title->typeText(typed);
    h->advance(1000);  // the buttons are in place
  };
  rename("Mine");
  h->tap("selectionSave");
  EXPECT_FALSE(sel().userInteractingWithGunName);
  EXPECT_EQ(platform::readText(store(), "gun06Name", ""), "Mine");
  // Swipes are ignored while renaming.
  rename("Other");
  // Outside renaming, 400 units would be two steps (400 / 170.67 is 2.34).
  swipe(*this, 600, 560, -400);
  EXPECT_EQ(sel().position(), 12);
  h->tap("selectionCancel");
  EXPECT_EQ(sel().gun_Title->text(), "Mine");
  EXPECT_EQ(platform::readText(store(), "gun06Name", ""), "Mine");
  // The keyboard closing keeps what was typed.
  rename("Kept");
  // Neither button is tapped: closing the keyboard alone saves the name and ends the renaming.
  h->services().device.softKeyboardClosed();
  EXPECT_EQ(platform::readText(store(), "gun06Name", ""), "Kept");
  EXPECT_FALSE(sel().userInteractingWithGunName);
  // An empty name stays empty for this visit and reads as the default next time.
  rename("");
  h->tap("selectionSave");
  // Stepping away and back makes the title show this weapon's name afresh, and it is still empty.
  sel().gotoNextWeaponRight();
  sel().gotoPrevWeaponLeft();
  EXPECT_EQ(sel().gun_Title->text(), "");
  h->key(Key::Back);
  h->advance(600);
  ASSERT_EQ(label(), "home");
  h->advance(2000);
  h->tap("homeSelectTarvel");
  h->advance(600);
  // The new visit opens at position 12 again, where the empty name now gives way to the default.
  EXPECT_EQ(sel().gun_Title->text(), "KT-AR4");
  sel().gotoNextWeaponRight();
  EXPECT_EQ(sel().gun_Title->text(), "AssaultKing-4T7");
}

TEST_F(AppTest, TutorialBrowserOpensAtTheLastWeaponAndStepsWithoutWrap) {
  toSelection([](platform::SettingsStore& s) { s.setInt("lastGunSelected", 7); });
  h->tap("viewTutorial");
  h->advance(600);
  ASSERT_EQ(label(), "tutorials");
  // Positions count from 1 and selectedTutorial from 0, so position 7 becomes 6.
  EXPECT_EQ(tut().selectedTutorial, 6);
  EXPECT_EQ(tut().mcNameTutorial, "tutorial_Visuals_Revolver");
  EXPECT_EQ(tut().mcNameDescription, "tutorialMsgRevolver");
  EXPECT_FALSE(tut().tutorialLeftArrow->visible);
  auto& set = *tut().tutorialVisualAll;
  int frames = set.totalFrames();
  // Two steps more than there are frames, so running past the end is tried as well; the set must
  // stop at its last frame.
  for (int i = 0; i < frames + 2; ++i) tut().gotoNextTutorialRight();
  EXPECT_EQ(set.currentFrame(), frames);
  EXPECT_FALSE(tut().tutorialRightArrow->visible && frames > 1);
  for (int i = 0; i < frames + 2; ++i) tut().gotoPrevTutorialLeft();
  EXPECT_EQ(set.currentFrame(), 1);
  // Back twice during the leave leaves once; the carousel is where it was.
  h->tap("tutorialBack");
  h->key(Key::Back);
  h->advance(400);
  ASSERT_EQ(label(), "weaponSelect");
  EXPECT_EQ(sel().position(), 7);
}

TEST_F(AppTest, TutorialWithEmptyStoreOpensTheDerringer) {
  toSelection();
  h->tap("viewTutorial");
  h->advance(600);
  ASSERT_EQ(label(), "tutorials");
  EXPECT_EQ(tut().mcNameTutorial, "tutorial_Visuals_Derringer");
}

}  // namespace
}  // namespace tarvels::app::testing
