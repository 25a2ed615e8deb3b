#include "screen_fixture.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#include "weapons/handguns/pistol_1911.hpp"

namespace tarvels::screens::testing {
namespace {

const std::string kMenu = "settings_Menu_All_Pistol";

// The whole path on the real 1911: load, gear, torch, left hand, zoom, Save,
// leave, come back.
TEST_F(ScreenTest, PistolChoicesSurviveALeaveAndReturn) {
  auto gun = std::make_shared<weapons::Pistol1911>();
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

  h.tap("gear_Settings");
  h.tap(kMenu + ".settings_btn_Back");
  EXPECT_EQ(doc->leaves, 1);
  EXPECT_FALSE(doc->cameraNeeded);

  auto again = std::make_shared<weapons::Pistol1911>();
  doc->enter(pistolRow(), again);
  buildWeaponScreen(*doc, pistolRow());
  h.advance(300);
  EXPECT_TRUE(again->enableCameraFlash);
  EXPECT_TRUE(doc->cameraNeeded);
  EXPECT_LT(again->scaleX, 0);
  EXPECT_DOUBLE_EQ(again->x, 1024 - 595);
  EXPECT_DOUBLE_EQ(h.find("gear_Settings")->x, 76.5);
}

TEST_F(ScreenTest, KimberEngravingReadsInEitherHand) {
  auto gun = std::make_shared<weapons::Kimber1911>();
  doc->enter(kim1911Row(), gun);
  buildWeaponScreen(*doc, kim1911Row());
  h.advance(300);
  auto text = gun->findByPath("mc_ChargingHandle.mc_Slide_Text_All");
  ASSERT_TRUE(text);
  for (int i = 0; i < 3; ++i) {
    ctl().activateMenu();
    ctl().switchLeftyFlip();
    EXPECT_EQ(text->scaleX < 0, gun->scaleX < 0);
  }
  double mag = std::abs(text->scaleX);
  ctl().cancelOptions();
  h.advance(300);
  EXPECT_GT(gun->scaleX, 0);
  EXPECT_GT(text->scaleX, 0);
  EXPECT_DOUBLE_EQ(std::abs(text->scaleX), mag);
}

}  // namespace
}  // namespace tarvels::screens::testing
