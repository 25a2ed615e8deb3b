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
    if (!dir || !*dir) return;
    std::filesystem::create_directories(dir);
    render::Surface s(1024, 600);
    renderer.render(h->stage(), s, platform::Matrix{});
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
  for (int i = 0; i < 11; ++i) sel().gotoNextWeaponRight();
  h->advance(1500);
  shot("06_selection_m4");
  h->tap("gun_Title");
  h->advance(1200);
  shot("07_selection_rename");
  h->tap("selectionCancel");
  h->advance(500);

  h->tap("selectionWeaponImgAll");
  h->advance(700);
  EXPECT_EQ(label(), "weaponSelect");  // no M4 clip yet: straight back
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
