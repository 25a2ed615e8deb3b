/*
 * Drives the app through its screens by taps, keys and simulated time, checking the frame label
 * after the moves that matter. One test walks a fixed route and saves pictures on request; the
 * other, built only with the renderer, opens each carousel place and watches the size of the
 * picture cache. Both depend on advancing the clock after an input before they read the label or
 * draw.
 */
#include <cstdlib>
#include <filesystem>

#include "app_fixture.hpp"
#ifdef TARVELS_HAVE_RENDER
#include "render/renderer.hpp"
#endif

namespace tarvels::app::testing {
namespace {

// start -> home -> selection -> a weapon -> back -> tutorials -> back, with a
// picture of each screen when TARVELS_SHOTS_DIR names a folder.
class WalkTest : public AppTest {
 protected:
  void shot(const std::string& name) {
#ifdef TARVELS_HAVE_RENDER
    const char* dir = std::getenv("TARVELS_SHOTS_DIR");
    // An unset or empty variable skips the picture, so the walk runs the same without a folder.
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    render::Surface s(1024, 600);
    renderer.render(h->stage(), s, platform::Matrix{});
    // A failed write fails the test but returns from this helper only; the walk itself goes on.
    ASSERT_TRUE(s.writePng((std::filesystem::path(dir) / (name + ".png")).string()));
#else
    (void)name;
#endif
  }
#ifdef TARVELS_HAVE_RENDER
  render::Renderer renderer;
#endif
};

TEST_F(WalkTest, EveryScreenOfTheShell) {
  start();
  h->advanceFrames(3);
  shot("01_splash");
  h->advanceTo(2600);
  ASSERT_EQ(label(), "home");
  h->advance(2500);
  shot("02_home");
  h->key(platform::Key::Menu);
  h->advance(1200);
  shot("03_home_menu");
  h->key(platform::Key::Menu);
  h->advance(600);
  h->tap("homeCloseApp");
  h->advance(1200);
  shot("04_home_quit");
  h->tap("quitAll.rateLater");
  h->advance(600);

  h->tap("homeSelectTarvel");
  h->advance(500);
  ASSERT_EQ(label(), "weaponSelect");
  h->advance(2500);
  shot("05_selection");
  sel().gotoNextWeaponRight();
  h->advance(400);
  shot("05b_selection_1911");
  h->tap("selectionWeaponImgAll");
  h->advance(800);
  // If the tap opened nothing, this part is skipped and the label check after it still has to
  // hold.
  if (label() == "weapon01") {
    shot("05c_weapon01");
    // A weapon screen leaves by BACK only while its menu is open.
    h->key(platform::Key::Back);
    h->advance(100);
    ASSERT_EQ(label(), "weapon01");
    h->key(platform::Key::Menu);
    h->advance(300);
    shot("05d_weapon01_menu");
    h->key(platform::Key::Back);
    h->advance(1500);
  }
  ASSERT_EQ(label(), "weaponSelect");
  h->advance(1500);
  while (sel().position() != 1) sel().gotoPrevWeaponLeft();
  // Counted from position 1, eleven steps right end at position 12, whose screen is checked below
  // to be weapon06.
  for (int i = 0; i < 11; ++i) sel().gotoNextWeaponRight();
  h->advance(1500);
  shot("06_selection_m4");
  h->tap("gun_Title");
  h->advance(1200);
  shot("07_selection_rename");
  h->tap("selectionCancel");
  h->advance(500);

  h->tap("selectionWeaponImgAll");
  h->advance(1500);
  EXPECT_EQ(label(), "weapon06");
  shot("07b_weapon06");
  h->tap("gear_Settings");
  h->advance(400);
  h->key(platform::Key::Back);
  h->advance(1500);
  EXPECT_EQ(label(), "weaponSelect");
  h->advance(2000);
  h->tap("viewTutorial");
  h->advance(500);
  ASSERT_EQ(label(), "tutorials");
  h->advance(1500);
  shot("08_tutorials");
  h->key(platform::Key::Back);
  h->advance(500);
  EXPECT_EQ(label(), "weaponSelect");
  for (auto& l : h->log()) std::cerr << l << "\n";
}

}  // namespace
}  // namespace tarvels::app::testing

#ifdef TARVELS_HAVE_RENDER
namespace tarvels::app::testing {
namespace {

// Every weapon screen opened from the carousel and drawn for a while: the
// shared pictures stay within a budget smaller than they would all need.
TEST_F(AppTest, ThePictureCacheStaysWithinItsBudgetOverEveryWeaponScreen) {
  toSelection();
  render::RenderOptions o;
  // 12 << 20 is 12,582,912 bytes.
  o.cacheBudgetBytes = std::size_t{12} << 20;
  render::Renderer r(o);
  render::Surface s(1024, 600);
  std::size_t most = 0;
  int screens = 0;
  auto draw = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      h->advanceFrames(1);
      r.render(h->stage(), s, platform::Matrix{});
      // Checked after each drawn frame, so a brief overshoot is caught too. A failure leaves only
      // this lambda.
      ASSERT_LE(r.cacheBytes(), o.cacheBudgetBytes);
      most = std::max(most, r.cacheBytes());
    }
  };
  const int places = static_cast<int>(carousel().size());
  for (int position = 1; position <= places; ++position) {
    while (sel().position() < position) sel().gotoNextWeaponRight();
    h->advance(400);
    draw(3);
    h->tap("selectionWeaponImgAll");
    h->advance(800);
    draw(5);
    // "weaponSelect" also starts with "weapon", so it is ruled out by name; a place that stayed on
    // the carousel is not counted.
    if (label().rfind("weapon", 0) == 0 && label() != "weaponSelect") {
      ++screens;
      h->key(platform::Key::Menu);
      h->advance(300);
      draw(3);
      h->key(platform::Key::Back);
    }
    h->advance(1500);
    draw(2);
    // The next round steps on from the carousel, so it must be showing again by now.
    ASSERT_EQ(label(), "weaponSelect") << "position " << position;
  }
  EXPECT_GE(screens, 5);
  // The peak must pass 6,291,456 bytes; a nearly empty cache would meet the upper limit without
  // testing it.
  EXPECT_GT(most, o.cacheBudgetBytes / 2) << "the budget was reached, so it was what held the cache";
}

}  // namespace
}  // namespace tarvels::app::testing
#endif
