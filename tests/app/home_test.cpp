/*
 * Drives the home screen through the harness: the visit counter and its popups, the rotating
 * banner, leaving and quitting, and the settings menu with what it stores. A test may seed the
 * store through toHome(), which writes and flushes the seed before the App is built, so the screen
 * starts from it. Time moves by explicit advances, taps go to drawings by their dotted path, and
 * results are read from the screen, the store and the recording device host. Within one test,
 * restart() gives the next scenario an empty store.
 */
#include "app/store_keys.hpp"
#include "app_fixture.hpp"
#include "platform/store/default_read.hpp"

namespace tarvels::app::testing {
namespace {

// The weapons each switch of the home settings menu reaches, by store tag.
constexpr std::string_view kTorchFlashTags[] = {
    "Pistol", "SMG", "Grenade", "Revolver", "Shotty", "M4V2", "M4ShortV2", "AKS",
    "AKSShort", "M249", "M249Short", "M700", "M9", "DeagleV2", "Glock23", "Derringer",
    "Kim1911", "AUG", "MP9", "MP5", "P90", "M134", "RPG7", "C4"};
// A subset of the torch tags: "Pistol", for instance, has a camera flash setting but must get no
// flicker key, which the save test checks.
constexpr std::string_view kFlickerFlashTags[] = {
    "SMG", "M4V2", "M4ShortV2", "AKS", "AKSShort", "M249", "M249Short",
    "Glock23", "AUG", "MP9", "MP5", "P90", "M134"};
// The torch tags without "Grenade" and "C4".
constexpr std::string_view kSmokeTags[] = {
    "Pistol", "SMG", "Revolver", "Shotty", "M4V2", "M4ShortV2", "AKS", "AKSShort",
    "M249", "M249Short", "M700", "M9", "DeagleV2", "Glock23", "Derringer", "Kim1911",
    "AUG", "MP9", "MP5", "P90", "M134", "RPG7"};

using platform::Key;

// Reads the links from the recording device host, so a tap on a link can be checked without a
// browser.
std::vector<std::string> linksOpened(AppTest& t) { return t.h->deviceHost().linksOpened(); }

// The popup depends on the exact count read on entry: 8 brings rateAll while 9 brings nothing. The
// hint is tied to a limit instead, still shown at 4 and gone at 5.
TEST_F(AppTest, VisitCounterAndItsPopups) {
  struct Case {
    int storedCount;  // visitCounter before the entry (0: absent)
    const char* popup;
    bool hint;
  };
  // visitCounter holds count + 1, so stored n means n earlier entries... minus none: it is the count read.
  std::vector<Case> cases = {{0, nullptr, true},          {4, nullptr, true},          {5, nullptr, false},
                             {8, "rateAll", false},       {25, "rateAll", false},      {100, "rateAll", false},
                             {15, "crossPromoteTundroAll", false}, {40, "crossPromoteTundroAll", false},
                             {20, "crossPromoteLumorAll", false},  {50, "crossPromoteLumorAll", false},
                             {9, nullptr, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.storedCount);
    restart();
    toHome([&](platform::SettingsStore& s) {
      // A count of 0 leaves the key absent, so that case covers the default of a first visit; the
      // entry then writes 1.
      if (c.storedCount) s.setInt("visitCounter", c.storedCount);
    });
    EXPECT_EQ(home().visitCount, c.storedCount);
    EXPECT_EQ(platform::readInt(store(), "visitCounter", 0), c.storedCount + 1);
    // No case names quitAll, so it is expected hidden at every count, as are the popups a case
    // doesn't name.
    for (const char* p : {"rateAll", "crossPromoteTundroAll", "crossPromoteLumorAll", "quitAll"})
      EXPECT_EQ(h->find(p)->visible, c.popup && std::string(c.popup) == p) << p;
    EXPECT_EQ(home().clickHere_Hint02->visible, c.hint);
  }
}

// Declining closes the popup and its blackout but leaves hasRated unset; accepting sets the flag
// and opens the rate link. Stored counts 8 and 25 are used because both bring rateAll up.
TEST_F(AppTest, AcceptedPopupNeverReturnsDeclinedOneDoes) {
  toHome([](platform::SettingsStore& s) { s.setInt("visitCounter", 8); });
  ASSERT_TRUE(home().rateAll->visible);
  h->tap("rateAll.rateLater");
  h->advance(400);
  EXPECT_FALSE(home().rateAll->visible);
  EXPECT_FALSE(home().homeBlackOut->visible);
  EXPECT_FALSE(platform::readBool(store(), "hasRated", false));

  restart();
  toHome([](platform::SettingsStore& s) { s.setInt("visitCounter", 25); });
  h->tap("rateAll.rateYes");
  h->advance(600);
  EXPECT_TRUE(platform::readBool(store(), "hasRated", false));
  EXPECT_EQ(linksOpened(*this), std::vector<std::string>{doc().rateLink});
  EXPECT_FALSE(home().rateAll->visible);
}

// With the draw fixed at 0.0 the order of the banner's frames is repeatable. The source must be
// set before toHome(), since the first frame is drawn on the way there.
TEST_F(AppTest, BannerPeriodsAndAdvertSkip) {
  // Scripted draws: the first frame is frame 1 ("firstMessage").
  h->runtime().random.setSource([] { return 0.0; });
  toHome();  // first visit: adverts are skipped
  auto& b = *home().homeMsg01;
  auto& timer = *home().messageTimer;
  EXPECT_EQ(b.currentFrameLabel(), "firstMessage");
  EXPECT_EQ(timer.delay(), 3000);
  std::vector<std::string> seen;
  double t = h->nowMs();
  // The delay is read anew on each pass because it belongs to the frame on show: 3000 ms for
  // firstMessage makes the first step 3600 ms, and 4500 ms for upgrade makes the next 5100 ms.
  for (int i = 0; i < 9; ++i) {
    // Next tick after the current period, then the 0.5 s fade.
    h->advance(timer.delay() + 600);
    seen.push_back(b.currentFrameLabel());
  }
  (void)t;
  // zub, tundroBanner and tlumor are skipped on early visits; lastMessage wraps.
  EXPECT_EQ(seen, (std::vector<std::string>{"upgrade", "facebook", "rate", "twitter", "tundro", "lastMessage",
                                             "firstMessage", "upgrade", "facebook"}));
  EXPECT_EQ(timer.delay(), 4500);
}

// A stored count of 3 is enough for adverts: after facebook comes zub, where a first visit goes
// straight on to rate. An advert stays 9000 ms, twice a message's period, and moves the facebook
// button off the left edge until the next message restores it.
TEST_F(AppTest, BannerShowsAdvertsLaterWithTheirLayoutAndLink) {
  h->runtime().random.setSource([] { return 0.0; });
  toHome([](platform::SettingsStore& s) { s.setInt("visitCounter", 3); });
  auto& b = *home().homeMsg01;
  auto& timer = *home().messageTimer;
  h->advance(3000 + 600);  // upgrade
  h->advance(4500 + 600);  // facebook
  h->advance(4500 + 600);  // zub
  ASSERT_EQ(b.currentFrameLabel(), "zub");
  EXPECT_EQ(timer.delay(), 9000);
  EXPECT_FALSE(home().adBannerShadow->visible);
  EXPECT_NEAR(home().homeLeftBracket->x, 104.35, 1e-9);
  EXPECT_LT(home().homeFacebook->x, 0);
  h->tap("homeMsg01");
  EXPECT_EQ(linksOpened(*this), std::vector<std::string>{doc().partnerStoreLink});
  h->advance(9000 + 600);  // rate: the message layout comes back
  EXPECT_EQ(b.currentFrameLabel(), "rate");
  EXPECT_EQ(timer.delay(), 4500);
  EXPECT_NEAR(home().homeFacebook->x, home().homeFaceBookX, 1e-9);
}

// The first tap starts the leave and the test advances no time before the other inputs, so they
// arrive while home is still the current screen. The closing advance shows that they didn't
// disturb the change to weaponSelect.
TEST_F(AppTest, HomeInputIsIgnoredOnceTheLeaveStarted) {
  toHome();
  h->tap("homeSelectTarvel");
  h->tap("homeCloseApp");
  h->tap("homeFacebook");
  EXPECT_FALSE(h->key(Key::Menu));  // still swallowed, but acts on nothing
  h->tap("gear_Settings");
  EXPECT_FALSE(home().quitAll->visible);
  EXPECT_FALSE(home().menuOpen());
  EXPECT_TRUE(linksOpened(*this).empty());
  h->advance(500);
  EXPECT_EQ(label(), "weaponSelect");
}

TEST_F(AppTest, QuitPopupQuits) {
  toHome();
  h->tap("homeCloseApp");
  // Gives the popup time to come up before its button is tapped.
  h->advance(1100);
  h->tap("quitAll.rateYes");
  EXPECT_EQ(h->deviceHost().entriesOf(platform::RecordingDeviceHost::Kind::Quit).size(), 1u);
}

// ---------------------------------------------------------------- settings menu

TEST_F(AppTest, MenuKeyTogglesOnceWhileHeldAndNotOverAPopup) {
  toHome();
  // The key goes to the stage directly, without its release, to model a held key; h->key() serves
  // for a whole press. The false result means the app swallowed the key.
  EXPECT_FALSE(h->stage().keyDown(Key::Menu));
  EXPECT_TRUE(home().menuOpen());
  h->stage().keyDown(Key::Menu);  // held: no second toggle
  EXPECT_TRUE(home().menuOpen());
  h->stage().keyUp(Key::Menu);
  h->key(Key::Menu);
  EXPECT_FALSE(home().menuOpen());

  restart();
  // Count 8 brings up rateAll, which must keep the menu from opening beneath it.
  toHome([](platform::SettingsStore& s) { s.setInt("visitCounter", 8); });
  h->key(Key::Menu);
  EXPECT_FALSE(home().menuOpen());
}

// Pins the order within a save: the store is emptied first and the ticked switches are written
// afterwards, otherwise Reset All would wipe the flash and smoke choices made with it. The seeded
// keys stand for a name, a selection and a weapon setting that must all go.
TEST_F(AppTest, SaveWritesEachSwitchAndResetAllEmptiesTheStore) {
  toHome([](platform::SettingsStore& s) {
    s.setText("gun01Name", "Mine");
    s.setInt("lastGunSelected", 9);
    s.setInt("unlimitedAmmoPistolData", 1);
  });
  h->tap("gear_Settings");
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_rotation_02");
  EXPECT_EQ(h->services().device.orientation(), platform::Orientation::RotatedLeft);
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_ResetAll");
  EXPECT_EQ(home().settings_btn_ResetWarnings->currentFrame(), 2);  // comes with Reset All
  // One place holds two switches: ticking the flash switch hides it and offers the flicker switch,
  // so the later tap must use the other name.
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_FlashOn");
  EXPECT_TRUE(home().settings_btn_FlickerFlashOn->visible);
  EXPECT_FALSE(home().settings_btn_FlashOff->visible);
  EXPECT_EQ(home().settings_txt_Flash->text(), "FLICKER FLASH*");
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_FlickerFlashOn");
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_SmokeOff");
  h->tap("settings_Menu_All_Home.settings_btn_Save");

  auto& s = store();
  EXPECT_FALSE(s.has("gun01Name"));
  EXPECT_FALSE(s.has("lastGunSelected"));
  EXPECT_FALSE(s.has("unlimitedAmmoPistolData"));
  EXPECT_FALSE(s.has("visitCounter"));
  EXPECT_FALSE(s.has("rotate180Data"));  // stored, then emptied with the rest
  // The previewed RotatedLeft doesn't survive, because the stored rotation was emptied with the
  // rest.
  EXPECT_EQ(h->services().device.orientation(), platform::Orientation::RotatedRight);
  EXPECT_EQ(platform::readInt(s, "hint01Data", 0), 1);
  EXPECT_EQ(platform::readInt(s, "hint02Data", 0), 1);
  // The default of 0 differs from both written values, 1 here and 2 for smoke turned off, so a
  // missing key fails the check.
  for (auto tag : kTorchFlashTags) EXPECT_EQ(platform::readInt(s, keys::perWeapon("enableCameraFlash", tag), 0), 1);
  EXPECT_FALSE(s.has("enableCameraFlashCrossbowData"));
  for (auto tag : kFlickerFlashTags) EXPECT_EQ(platform::readInt(s, keys::perWeapon("enableFlickerFlash", tag), 0), 1);
  EXPECT_FALSE(s.has("enableFlickerFlashPistolData"));
  for (auto tag : kSmokeTags) EXPECT_EQ(platform::readInt(s, keys::perWeapon("smokeEffects", tag), 0), 2);
  EXPECT_FALSE(s.has("smokeEffectsGrenadeData"));
  // Closed: every switch unticked again.
  EXPECT_FALSE(home().menuOpen());
  EXPECT_EQ(home().settings_btn_FlashOn->currentFrame(), 1);
  EXPECT_FALSE(home().settings_btn_FlickerFlashOn->visible);
  EXPECT_EQ(home().settings_txt_Flash->text(), "DISABLE ALL FLASH FX");
}

// Rotation is previewed on the device at once, so both ways of closing must turn it back: stored 4
// is Default, the tap shows UpsideDown, and closing returns to Default. The second pass also shows
// that the gear closes an open menu.
TEST_F(AppTest, CancelAndGearCloseUndoThePreviewAndStoreNothing) {
  toHome([](platform::SettingsStore& s) { s.setInt("rotate180Data", 4); });
  auto before = store().keys();
  for (const char* close : {"settings_Menu_All_Home.settings_btn_Cancel", "gear_Settings"}) {
    SCOPED_TRACE(close);
    h->tap("gear_Settings");
    h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_rotation_03");
    h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_SmokeOn");
    EXPECT_EQ(h->services().device.orientation(), platform::Orientation::UpsideDown);
    h->tap(close);
    EXPECT_EQ(h->services().device.orientation(), platform::Orientation::Default);
    EXPECT_EQ(store().keys(), before);
    EXPECT_EQ(home().settings_btn_SmokeOn->currentFrame(), 1);
    h->advance(400);
  }
}

TEST_F(AppTest, SaveWithNothingTickedStoresTheOrientationOnly) {
  toHome();
  h->tap("gear_Settings");
  h->tap("settings_Menu_All_Home.settings_tab_Options_01.settings_btn_rotation_04");
  h->tap("settings_Menu_All_Home.settings_btn_Save");
  // visitCounter is there because entering home wrote it. The comparison includes the order of the
  // keys.
  EXPECT_EQ(store().keys(), (std::vector<std::string>{"rotate180Data", "visitCounter"}));
  EXPECT_EQ(platform::readInt(store(), "rotate180Data", 0), 4);
}

}  // namespace
}  // namespace tarvels::app::testing
