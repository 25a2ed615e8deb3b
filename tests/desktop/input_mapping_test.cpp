/*
 * Checks how desktop input becomes device input. keyActionFor turns an SDL key into a hardware
 * key, a tilt, a shake or a text edit; screenOrientation and TouchMapper carry the device's
 * orientation and window points over to the stage; FingerIds hands out small touch ids. The key
 * and orientation mappings are plain tables, while TouchMapper and FingerIds remember what is
 * down, so the order of press, move and release matters in their tests.
 */
#include "desktop/input_mapping.hpp"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

namespace tarvels::desktop {
namespace {

using Kind = KeyAction::Kind;
using platform::Key;
using Tilt = platform::KeyAccelerometer::Tilt;

TEST(KeyMapping, DesktopKeysMeanDeviceKeysTiltsAndShakes) {
  struct Case {
    SDL_Keycode key;
    bool textInput;
    Kind kind;
    // These defaults fill the columns that a row's kind does not use; the loop compares a column
    // only when the kind calls for it.
    Key hardware = Key::Other;
    Tilt tilt = Tilt::Left;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, false, Kind::Hardware, Key::Back},
      {SDLK_BACKSPACE, false, Kind::Hardware, Key::Back},
      {SDLK_F1, false, Kind::Hardware, Key::Menu},
      {SDLK_F3, false, Kind::Hardware, Key::Search},
      {SDLK_HOME, false, Kind::Hardware, Key::Home},
      {SDLK_LEFT, false, Kind::Tilt, Key::Other, Tilt::Left},
      {SDLK_RIGHT, false, Kind::Tilt, Key::Other, Tilt::Right},
      {SDLK_UP, false, Kind::Tilt, Key::Other, Tilt::Up},
      {SDLK_DOWN, false, Kind::Tilt, Key::Other, Tilt::Down},
      {SDLK_F2, false, Kind::Shake},
      {SDLK_a, false, Kind::None},
      {SDLK_RETURN, false, Kind::None},
      {SDLK_F4, false, Kind::None},
      // With the soft keyboard open, editing comes first; the other keys keep their meaning.
      {SDLK_BACKSPACE, true, Kind::TextBackspace},
      {SDLK_RETURN, true, Kind::TextDone},
      {SDLK_KP_ENTER, true, Kind::TextDone},
      {SDLK_ESCAPE, true, Kind::TextDone},
      {SDLK_F1, true, Kind::Hardware, Key::Menu},
      {SDLK_HOME, true, Kind::Hardware, Key::Home},
      {SDLK_a, true, Kind::None},
  };
  for (const auto& c : cases) {
    auto a = keyActionFor(c.key, c.textInput);
    SCOPED_TRACE("keycode " + std::to_string(c.key) + (c.textInput ? " typing" : ""));
    EXPECT_EQ(a.kind, c.kind);
    if (c.kind == Kind::Hardware) {
      EXPECT_EQ(a.key, c.hardware);
    }
    if (c.kind == Kind::Tilt) {
      EXPECT_EQ(a.tilt, c.tilt);
    }
  }
}

TEST(TouchMapping, TheLandscapeWindowIsAPhoneHeldTurnedRight) {
  const std::pair<platform::Orientation, render::Orientation> cases[] = {
      {platform::Orientation::RotatedRight, render::Orientation::Default},
      {platform::Orientation::RotatedLeft, render::Orientation::UpsideDown},
      {platform::Orientation::Default, render::Orientation::RotatedLeft},
      {platform::Orientation::UpsideDown, render::Orientation::RotatedRight},
  };
  // The two enums share names but not meaning: a device turned right shows an upright picture, and
  // the other three follow from that.
  for (const auto& [device, screen] : cases) EXPECT_EQ(screenOrientation(device), screen);
}

// A 1024 x 600 window; s = 75/128 is the picture's scale when turned a quarter
// (a 768-unit-high stage in 600 pixels), and its picture stands 287 pixels from the top.
TEST(TouchMapping, TouchesFollowThePictureInEveryOrientation) {
  // Turned a quarter, the stage's 1024 units run along the window's 600 pixels, and 600 / 1024 =
  // 75 / 128. Its 768 units of height then take 450 pixels of the window's width, which leaves
  // (1024 - 450) / 2 = 287 on either side. The picture therefore lies between x = 287 and x = 737,
  // the two numbers used in the rows below.
  constexpr double s = 75.0 / 128;
  using O = render::Orientation;
  struct Case {
    O o;
    platform::Point window;
    platform::Point stage;
  };
  const Case cases[] = {
      {O::Default, {10, 10}, {10, 10}},
      {O::Default, {1024, 600}, {1024, 600}},
      {O::UpsideDown, {10, 10}, {1014, 590}},
      {O::UpsideDown, {1024, 0}, {0, 600}},
      // The stage's top edge along the window's right side.
      {O::RotatedRight, {737 - 10 * s, 10 * s}, {10, 10}},
      {O::RotatedRight, {737 - 700 * s, 1000 * s}, {1000, 700}},
      // The stage's top edge along the window's left side.
      {O::RotatedLeft, {287 + 10 * s, 600 - 10 * s}, {10, 10}},
      {O::RotatedLeft, {287 + 700 * s, 600 - 1000 * s}, {1000, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(render::orientationName(c.o));
    // A new mapper for each row, because touch 1 is never released and a second press of it would
    // be refused.
    TouchMapper m(render::ScreenMapping(1024, 600, c.o));
    auto p = m.press(1, c.window);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, c.stage.x, 1e-9);
    EXPECT_NEAR(p->y, c.stage.y, 1e-9);
  }
}

TEST(TouchMapping, APressOnTheLetterboxGoesNowhereButADragMayLeaveThePicture) {
  // 2000 x 600: the stage is at its shortest (1024 / 2.4) and bars stand left and right.
  TouchMapper m(render::ScreenMapping(2000, 600));
  // A stage 1024 / 2.4 = 426.67 units high fills 600 pixels at a scale of 1.40625, so the picture
  // is 1440 pixels wide with bars of 280. A press at x = 100 falls on the left bar.
  EXPECT_FALSE(m.press(1, {100, 300}));
  // The refused press left nothing held, so the move and the release find no touch even though
  // they are on the picture.
  EXPECT_FALSE(m.move(1, {1000, 300}));
  EXPECT_FALSE(m.release(1, {1000, 300}));

  ASSERT_TRUE(m.press(2, {1000, 300}));
  EXPECT_FALSE(m.press(2, {1000, 300}));  // already down
  // Once held, a touch is followed outside the picture: (100 - 280) / 1.40625 gives a stage x of
  // about -128, not a value cut off at 0.
  auto out = m.move(2, {100, 300});
  ASSERT_TRUE(out);
  EXPECT_LT(out->x, 0);
  EXPECT_EQ(m.held(), std::vector<int>{2});
  // A release over the bar must still end the touch, or its id would stay held for ever.
  EXPECT_TRUE(m.release(2, {100, 300}));
  EXPECT_TRUE(m.held().empty());
  EXPECT_FALSE(m.move(2, {1000, 300}));
}

TEST(FingerIds, FingersTakeTheLowestFreeIdAfterTheMouse) {
  FingerIds f;
  EXPECT_EQ(f.press(900), 2);
  EXPECT_EQ(f.press(901), 3);
  EXPECT_EQ(f.press(900), 2);  // the same finger again
  EXPECT_EQ(f.release(900), 2);
  EXPECT_EQ(f.release(900), std::nullopt);
  // Id 2 is free again while 3 is still taken, so the new finger gets 2 and the finger already
  // down keeps its id.
  EXPECT_EQ(f.press(902), 2);
  EXPECT_EQ(f.find(901), 3);
}

}  // namespace
}  // namespace tarvels::desktop
