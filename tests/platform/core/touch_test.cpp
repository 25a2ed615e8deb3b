/*
 * Feeds touch points straight into a Runtime's stage and checks which object each one reaches and
 * which events follow. Most tests build box sprites, send touchDown, touchMove and touchUp with a
 * point id, then compare the fixture's log or the sprites' positions. Others ask the stage for its
 * touch target directly, without sending any touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.hpp"

using namespace tarvels::platform;
using namespace tarvels::platform::testing;

namespace {
// Shares one runtime and one log per test. The order of the log is the order of dispatch, so
// comparing the whole vector checks sequence as well as content.
struct TouchFixture : ::testing::Test {
  Runtime rt;
  std::vector<std::string> log;

  // Adds one listener per type, each logging name:type#point, as in A:touchTap#2. Mouse types go
  // through the same cast to TouchEvent, so a type may be listed only if it is dispatched as one.
  void record(const std::shared_ptr<DisplayObject>& o, std::initializer_list<const char*> types) {
    for (const char* t : types) {
      std::string type = t;
      // A raw pointer: a listener holding its own object would keep it alive for ever.
      DisplayObject* self = o.get();
      // The type is captured as its own string, and the name is read when the event comes, so the
      // object must still be alive then.
      o->addEventListener(type, this, "rec", [this, self, type](Event& e) {
        auto& te = static_cast<TouchEvent&>(e);
        if (e.currentTarget != self) return;  // count each event where it is aimed, not as it bubbles
        log.push_back(self->name + ":" + type + "#" + std::to_string(te.touchPointID));
      });
    }
  }
};
// At namespace scope the array behind the list lives as long as the list itself, so tests may pass
// it around freely.
const std::initializer_list<const char*> kAll = {
    TouchEvents::TOUCH_OVER, TouchEvents::TOUCH_ROLL_OVER, TouchEvents::TOUCH_BEGIN,
    TouchEvents::TOUCH_MOVE, TouchEvents::TOUCH_OUT,       TouchEvents::TOUCH_ROLL_OUT,
    TouchEvents::TOUCH_END,  TouchEvents::TOUCH_TAP,       MouseEvents::MOUSE_DOWN,
    MouseEvents::MOUSE_UP,   MouseEvents::CLICK};
}  // namespace

TEST_F(TouchFixture, FingerLandsSlidesOverASecondObjectAndLiftsElsewhere) {
  auto a = rt.stage->addChild(boxSprite("A", 0, 0, 100, 100));
  auto b = rt.stage->addChild(boxSprite("B", 200, 0, 100, 100));
  record(a, kAll);
  record(b, kAll);
  rt.stage->touchDown(1, 50, 50);
  rt.stage->touchMove(1, 60, 50);
  rt.stage->touchMove(1, 250, 50);
  rt.stage->touchMove(1, 500, 500);
  rt.stage->touchUp(1, 500, 500);
  // Moves go to whatever lies under the finger, so B gets touchMove without ever getting
  // touchBegin. The lift at 500,500 is over neither box, so A sees no touchEnd, mouseUp, tap or
  // click.
  std::vector<std::string> want = {
      "A:touchOver#1", "A:touchRollOver#1", "A:touchBegin#1", "A:mouseDown#1", "A:touchMove#1",
      "A:touchOut#1",  "A:touchRollOut#1",  "B:touchOver#1",  "B:touchRollOver#1", "B:touchMove#1",
      "B:touchOut#1",  "B:touchRollOut#1"};
  EXPECT_EQ(log, want);
}

TEST_F(TouchFixture, TapOnlyWhenTheTouchEndsWhereItBeganAndSecondPointIsNotMouse) {
  auto a = rt.stage->addChild(boxSprite("A", 0, 0, 100, 100));
  record(a, {TouchEvents::TOUCH_END, TouchEvents::TOUCH_TAP, MouseEvents::CLICK, MouseEvents::MOUSE_DOWN});
  rt.stage->touchDown(1, 10, 10);
  rt.stage->touchDown(2, 20, 20);  // second finger: not primary
  rt.stage->touchUp(2, 30, 30);
  rt.stage->touchUp(1, 90, 90);
  // A tap is judged by object and not by distance: 10,10 to 90,90 still counts because both ends
  // lie on A. Only the first finger adds mouseDown and click; the second gets touch events alone.
  EXPECT_EQ(log, (std::vector<std::string>{"A:mouseDown#1", "A:touchEnd#2", "A:touchTap#2", "A:touchEnd#1",
                                           "A:touchTap#1", "A:click#1"}));
}

TEST_F(TouchFixture, WhatTakesTouches) {
  // All three sprites cover 10,10, and part is in front as the child of the last one added.
  auto under = rt.stage->addChild(boxSprite("under", 0, 0, 100, 100));
  auto top = rt.stage->addChild(boxSprite("top", 0, 0, 100, 100));
  auto part = top->addChild(boxSprite("part", 0, 0, 50, 50));
  struct Case {
    const char* what;
    std::function<void()> set;
    const char* target;
  } cases[] = {
      {"topmost child", [] {}, "part"},
      {"alpha 0 still takes touches", [&] { top->alpha = 0; }, "part"},
      {"mouseChildren false", [&] { top->mouseChildren = false; }, "top"},
      {"child not mouse enabled", [&] { part->mouseEnabled = false; }, "top"},
      {"container not mouse enabled", [&] { top->mouseEnabled = false; }, "part"},
      {"hidden", [&] { top->visible = false; }, "under"},
  };
  for (auto& c : cases) {
    // The cases change shared sprites, so each flag is put back before the next case sets its own.
    top->alpha = 1;
    top->visible = true;
    top->mouseEnabled = true;
    top->mouseChildren = true;
    part->mouseEnabled = true;
    c.set();
    EXPECT_EQ(rt.stage->touchTarget(10, 10)->name, c.target) << c.what;
  }
  // Where no child is hit, the answer is the stage itself and not null.
  EXPECT_EQ(rt.stage->touchTarget(500, 500), rt.stage);

  // A caption that takes no touches lets them through to the button beneath it.
  auto button = rt.stage->addChild(boxSprite("button", 600, 0, 100, 40));
  // The field keeps its default size, which has to cover its local point 10,10 for the last check
  // to hold.
  auto caption = rt.stage->addChild(std::make_shared<TextField>());
  caption->name = "caption";
  caption->x = 600;
  caption->mouseEnabled = false;
  EXPECT_EQ(rt.stage->touchTarget(610, 10)->name, "button");
  caption->mouseEnabled = true;
  EXPECT_EQ(rt.stage->touchTarget(610, 10)->name, "caption");
}

TEST_F(TouchFixture, HitTestFollowsMirroredRotatedGeometry) {
  // A thin bar 100 x 10 from the clip's origin, mirrored and turned 90 degrees.
  auto clip = rt.stage->addChild(boxSprite("bar", 500, 300, 100, 10));
  clip->scaleX = -1;
  clip->setRotation(90);
  // Mirrored, the bar runs to local -x; turned 90 clockwise that is stage -y.
  EXPECT_EQ(rt.stage->touchTarget(495, 250)->name, "bar");
  // A local point u,v lands on the stage at 500-v, 300-u. So 495,250 is u 50, v 5, on the bar,
  // while 495,350 gives u -50 and 505,250 gives v -5, both off it.
  EXPECT_EQ(rt.stage->touchTarget(495, 350), rt.stage);
  EXPECT_EQ(rt.stage->touchTarget(505, 250), rt.stage);
  EXPECT_TRUE(clip->hitTestPoint(495, 250, true));
  EXPECT_TRUE(clip->hitTestPoint(505, 250, false) == false);
}

TEST_F(TouchFixture, DragsFollowTheirOwnFingersWithinNormalisedBounds) {
  auto slide = rt.stage->addChild(boxSprite("slide", 100, 100, 50, 20));
  auto knob = rt.stage->addChild(boxSprite("knob", 400, 100, 20, 20));
  rt.stage->touchDown(1, 110, 110);
  rt.stage->touchDown(2, 405, 105);
  // Bounds written from their far corner: x from 100 back to 40.
  slide->startTouchDrag(1, false, Rect::of(100, 100, -60, 0));
  slide->startTouchDrag(1, false, Rect::of(100, 100, -60, 0));  // repeat call harmless
  // Started with true, the knob puts its origin on the finger instead of keeping the grip of 5,5
  // where it was touched.
  knob->startTouchDrag(2, true);
  rt.stage->touchMove(1, 80, 200);
  rt.stage->touchMove(2, 300, 50);
  // The finger took the slide 10 in from its origin, so 80 gives 70. The bounds have no height,
  // which holds y at 100 although the finger went to 200.
  EXPECT_DOUBLE_EQ(slide->x, 80 - 10);
  EXPECT_DOUBLE_EQ(slide->y, 100);
  EXPECT_DOUBLE_EQ(knob->x, 300);
  EXPECT_DOUBLE_EQ(knob->y, 50);
  // The grip alone would give 0 - 10 = -10; the lower bound stops it at 40.
  rt.stage->touchMove(1, 0, 100);
  EXPECT_DOUBLE_EQ(slide->x, 40);
  slide->stopTouchDrag(1);
  rt.stage->touchMove(1, 90, 100);
  EXPECT_DOUBLE_EQ(slide->x, 40);
  // Lifting the finger ends its drag without a call to stopTouchDrag.
  rt.stage->touchUp(2, 300, 50);
  EXPECT_FALSE(rt.stage->isDragging(2));
}

TEST_F(TouchFixture, RemovedDuringItsOwnEventIsSafe) {
  auto a = rt.stage->addChild(boxSprite("A", 0, 0, 100, 100));
  int ends = 0;
  // Gives up both the stage's reference and the test's own while A is still handling the event, so
  // the dispatch has to keep the object alive itself.
  a->addEventListener(TouchEvents::TOUCH_BEGIN, nullptr, "rm", [&](Event&) { rt.stage->removeChild(a); a.reset(); });
  rt.stage->addEventListener(TouchEvents::TOUCH_END, nullptr, "end", [&](Event&) { ++ends; });
  rt.stage->touchDown(1, 10, 10);
  rt.stage->touchUp(1, 10, 10);
  // With A gone the lift is aimed at the stage, whose listener must still hear it, and once only.
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(rt.stage->numChildren(), 0);
}
