#include <cstdlib>

#include "render/renderer.hpp"
#include "screen_fixture.hpp"
#include "weapons/handguns/pistol_1911.hpp"

namespace tarvels::screens::testing {
namespace {

// The 1911 screen in both hands with the menu shut and open; every picture has
// the weapon, the buttons and the icons drawn.
TEST_F(ScreenTest, PistolScreenPictures) {
  const char* dir = std::getenv("TARVELS_SCREENSHOT_DIR");
  render::Renderer r;
  for (bool left : {false, true}) {
    store().setInt("leftyFlipData", left ? 1 : 2);
    auto gun = std::make_shared<weapons::Pistol1911>(h.runtime(), pistolRow());
    if (doc->controller()) {
      ctl().activateMenu();
      ctl().backToSelectionScreen();
    }
    doc->enter(pistolRow(), gun);
    buildWeaponScreen(*doc, pistolRow());
    h.advance(1500);
    h.tap("stage_Pistol.mc_hitbox_Reload");
    h.advance(1000);
    for (bool open : {false, true}) {
      if (open) {
        h.tap("gear_Settings");
        h.advance(400);
      }
      auto shot = r.renderStage(h.stage(), 1);
      EXPECT_GT(r.stats().objects, 30);
      if (dir)
        shot.writePng(std::string(dir) + "/pistol_" + (left ? "left" : "right") + (open ? "_menu" : "") + ".png");
    }
  }
}

}  // namespace
}  // namespace tarvels::screens::testing
