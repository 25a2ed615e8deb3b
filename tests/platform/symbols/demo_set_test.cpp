#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/runtime.hpp"
#include "platform/symbols/symbol_loader.hpp"

using namespace tarvels::platform;

namespace {
const std::filesystem::path kSymbols = std::filesystem::path(TARVELS_ASSET_DIR) / "symbols";
}

TEST(DemoSymbols, LoadAndBuildClips) {
  Runtime rt;
  auto r = loadSymbolFile(kSymbols / "demo.json", rt.symbols, &rt.classes);
  ASSERT_TRUE(r.ok()) << r.message();
  for (const char* n : {"DemoScene", "Pistol", "PistolSlide", "PistolHammer", "PistolTrigger", "Checkbox"})
    EXPECT_TRUE(rt.symbols.has(n)) << n;

  auto scene = std::dynamic_pointer_cast<MovieClip>(rt.classes.create("DemoScene"));
  ASSERT_TRUE(scene);
  rt.stage->addChild(scene);

  // The pistol's slide and its hit box, by instance path.
  auto slide = scene->part<MovieClip>("mc_Pistol.mc_Slide");
  EXPECT_EQ(slide->symbol()->name, "PistolSlide");
  auto hitbox = scene->part("mc_Pistol.mc_Slide.mc_hitbox_Slide");
  EXPECT_DOUBLE_EQ(hitbox->alpha, 0);
  // The hit box takes touches though it is not seen: a touch on the slide's rear
  // lands in the slide.
  Point onSlide = hitbox->localToGlobal({100, 30});
  auto target = rt.stage->touchTarget(onSlide.x, onSlide.y);
  ASSERT_TRUE(target);
  EXPECT_TRUE(slide->contains(target.get()) || target == slide) << target->name;

  // The grip checkering is masked by its sibling.
  auto texture = scene->part("mc_Pistol.mc_GripTexture");
  auto mask = scene->part("mc_Pistol.mc_GripMask");
  EXPECT_EQ(texture->mask(), mask);
  EXPECT_TRUE(mask->isMask());

  // Gradients reach the drawings.
  auto body = std::dynamic_pointer_cast<MovieClip>(slide);
  ASSERT_FALSE(body->graphics.empty());
  bool linear = false;
  for (auto& s : body->graphics) linear = linear || s.fill.kind == Paint::Kind::Linear;
  EXPECT_TRUE(linear);

  // The caption is a text field.
  auto caption = scene->part<TextField>("caption");
  EXPECT_EQ(caption->text(), "M1911A1  .45 ACP");
  EXPECT_TRUE(caption->format.bold);
  EXPECT_EQ(caption->format.align, TextFormatDef::Align::Center);

  // The two-frame checkbox: labelled frames, started on "on" by the scene.
  auto laser = scene->part<MovieClip>("cb_Laser");
  auto light = scene->part<MovieClip>("cb_Light");
  EXPECT_EQ(laser->totalFrames(), 2);
  EXPECT_EQ(laser->currentFrameLabel(), "on");
  EXPECT_TRUE(laser->getChildByName("tick"));
  EXPECT_EQ(light->currentFrameLabel(), "off");
  EXPECT_FALSE(light->getChildByName("tick"));
  EXPECT_FALSE(light->isPlaying());
  light->gotoAndStop("on");
  EXPECT_TRUE(light->getChildByName("tick"));
  // Frames stop: the clock moving on does not flip the boxes.
  rt.clock.advanceFrames(3);
  EXPECT_EQ(light->currentFrameLabel(), "on");
  EXPECT_EQ(laser->currentFrameLabel(), "on");
}

// Every drawing of the app loads: the folder as the app loads it.
TEST(AppSymbols, TheWholeFolderLoads) {
  Runtime rt;
  auto r = loadSymbolFolder(kSymbols, rt.symbols, &rt.classes);
  EXPECT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(rt.symbols.has("DemoScene"));
}
