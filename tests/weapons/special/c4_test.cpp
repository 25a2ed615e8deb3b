// The C4 charge worked by touch: the swipe, the toggle, the cover, the fire
// button, the blast and its resets; the commands it posts while linked and
// those it carries out for a linked detonator.
#include <gtest/gtest.h>

#include <functional>

#include "special_clip_rig.hpp"
#include "special_controls.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/special/c4_all.hpp"
#include "weapons/special/c4_sounds.hpp"

namespace tarvels::weapons::test {
namespace {

namespace CS = c4_sounds;
using L = LinkCommand;

// The charge where its screen puts it at the tight zoom, worked by fingers.
struct C4Rig : SpecialClipRig<C4All> {
  C4Rig() : SpecialClipRig("stage_C4", 60, 1, 510, 282) {}
  C4All& c() { return *clip; }

  // A finger on the charge's middle, moved dx to the right in its own units.
  void swipeCharge(double dx) { swipe(*clip->mc_Charge, 0, 0, dx, 0); }
  void dropCharge() {
    swipeCharge(60);
    h.advance(1400);  // the detonator is in
  }
  // A finger on the toggle moved by each step in turn, then lifted.
  void toggle(std::initializer_list<double> steps) {
    auto& t = *clip->hitbox_Toggle;
    auto b = t.getBounds(&t);
    double x = b.x + b.w / 2, y = b.y + b.h / 2;
    down(4, t, x, y);
    for (double dy : steps) move(4, t, x, y += dy);
    up(4, t, x, y);
  }
  void arm() { toggle({-30}); }
  // A finger from the middle of one cover area onto the other.
  void slideCover(bool open) {
    auto& from = open ? *clip->mc_hitbox_Safe : *clip->mc_hitbox_Semi;
    auto& onto = open ? *clip->mc_hitbox_Semi : *clip->mc_hitbox_Safe;
    auto a = centre(from), b = centre(onto);
    h.touchDown(5, a.x, a.y);
    h.touchMove(5, (a.x + b.x) / 2, (a.y + b.y) / 2);
    h.touchMove(5, b.x, b.y);
    h.touchUp(5, b.x, b.y);
  }
  void fire() { tapCentre(*clip->hitbox_Fire, 6); }
  // Dropped, armed and open: one tap away from the blast.
  void ready() {
    dropCharge();
    arm();
    slideCover(true);
    h.advance(200);
  }
  std::string touchedAt(const platform::DisplayObject& o) {
    auto p = centre(o);
    auto t = h.stage().touchTarget(p.x, p.y);
    return t ? t->name : "nothing";
  }
  std::vector<L> posted() const { return doc->posted; }
};

TEST(C4Charge, ASwipeOfMoreThanTwentyToTheRightDropsIt) {
  struct Case {
    double dx;
    bool drops;
  };
  for (const Case& k : {Case{20, false}, Case{21, true}, Case{-80, false}, Case{200, true}}) {
    SCOPED_TRACE(k.dx);
    C4Rig r;
    const double restX = r.c().mc_Charge->x, restW = r.c().mc_Charge->width();
    r.swipeCharge(k.dx);
    EXPECT_EQ(r.c().chargeDropped, k.drops);
    EXPECT_EQ(r.played(CS::dropSound), k.drops);
    EXPECT_EQ(r.c().mc_Detonator->visible, k.drops);
    r.h.advance(1400);
    if (k.drops) {
      EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, restX + 300);
      EXPECT_NEAR(r.c().mc_Charge->width(), restW / 5, 1e-6);
      EXPECT_DOUBLE_EQ(r.c().mc_Charge->alpha, 0);
      EXPECT_DOUBLE_EQ(r.c().mc_Detonator->x, r.c().detonatorInitialX);
      EXPECT_DOUBLE_EQ(r.c().mc_Detonator->alpha, 1);
    } else {
      EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, restX);
      EXPECT_FALSE(r.c().mc_Detonator->visible);
    }
  }
}

TEST(C4Charge, ASwipeCountsOnlyWhileTheFingerStaysOnTheCharge) {
  C4Rig r;
  auto& ch = *r.c().mc_Charge;
  auto b = ch.getBounds(&ch);
  r.down(1, ch, 0, 0);
  r.move(1, ch, 0, b.y - 200);  // off the charge: the start is forgotten
  r.move(1, ch, 60, 0);         // back on, far to the right of the start
  r.up(1, ch, 60, 0);
  EXPECT_FALSE(r.c().chargeDropped);
  EXPECT_TRUE(r.sounds().empty());
}

TEST(C4Detonator, TheToggleSwitchesPastTenAndOneTouchSwitchesItRepeatedly) {
  {
    C4Rig r;
    r.dropCharge();
    r.toggle({-10});
    EXPECT_FALSE(r.c().toggleOn) << "exactly 10 does nothing";
    r.toggle({-11});
    EXPECT_TRUE(r.c().toggleOn);
    EXPECT_TRUE(r.c().mc_Toggle_On->visible);
    EXPECT_TRUE(r.c().mc_Fire_Btn->visible);
    EXPECT_TRUE(r.c().mc_Green_Square_Bar->visible);
    EXPECT_TRUE(r.c().mc_Green_Square_Bar->isPlaying());
  }
  C4Rig r;
  r.dropCharge();
  r.h.clearRecords();
  // Each switch measures from where the last one left the finger.
  r.toggle({-11, 11, -11, 5});
  EXPECT_TRUE(r.c().toggleOn);
  EXPECT_EQ(r.count(CS::toggleSound), 3);
  r.toggle({11});
  EXPECT_FALSE(r.c().toggleOn);
  EXPECT_FALSE(r.c().mc_Fire_Btn->visible);
  EXPECT_FALSE(r.c().mc_Green_Square_Bar->visible);
  EXPECT_EQ(r.c().mc_Green_Square_Bar->currentFrameLabel(), "first");
}

// The fire handlers test only the toggle: what keeps a finger off the button
// is the safe area, which lies over it exactly while the cover is closed.
TEST(C4Detonator, AClosedCoverKeepsTheFingerOffTheFireButton) {
  C4Rig r;
  r.dropCharge();
  r.arm();
  EXPECT_EQ(r.touchedAt(*r.c().hitbox_Fire), "mc_hitbox_Safe");
  r.h.clearRecords();
  r.fire();
  r.h.advance(1000);
  EXPECT_TRUE(r.c().hasReset);
  EXPECT_FALSE(r.played(CS::explosionSound));

  r.slideCover(true);
  EXPECT_EQ(r.c().firingMode, "semi");
  EXPECT_FALSE(r.c().mc_hitbox_Safe->visible);
  EXPECT_EQ(r.touchedAt(*r.c().hitbox_Fire), "hitbox_Fire");
  EXPECT_EQ(r.count(CS::safetyOpenSound), 1);
  r.h.advance(300);
  EXPECT_EQ(r.c().mc_Cover->currentFrameLabel(), "opened");

  r.slideCover(false);
  EXPECT_EQ(r.c().firingMode, "safe");
  EXPECT_EQ(r.count(CS::safetyCloseSound), 1);
  EXPECT_EQ(r.touchedAt(*r.c().hitbox_Fire), "mc_hitbox_Safe");
  r.h.advance(300);
  EXPECT_EQ(r.c().mc_Cover->currentFrameLabel(), "closed");

  // A touch that only taps a cover area changes nothing.
  r.h.clearRecords();
  r.tapCentre(*r.c().mc_hitbox_Safe);
  EXPECT_EQ(r.c().firingMode, "safe");
  EXPECT_TRUE(r.sounds().empty());
}

TEST(C4Detonator, APressWhileNotArmedIsOnlyADeadClick) {
  C4Rig r;
  r.dropCharge();
  r.slideCover(true);
  r.h.clearRecords();
  r.fire();
  r.h.advance(1000);
  ASSERT_EQ(r.sounds().size(), 1u);
  EXPECT_EQ(r.sounds()[0].name, CS::pushSafeButtonSound);
  EXPECT_TRUE(r.c().hasReset);
  EXPECT_TRUE(r.c().chargeDropped);
}

// The blast ends at its end label, or, should that never come, by the forced
// reset 3 s after the detonation; either way the torch goes off with the
// reset and a fresh charge slides in 0.05 s later.
TEST(C4Blast, TheEndLabelResetsElseTheForcedResetAtThreeSeconds) {
  struct Case {
    const char* what;
    bool heldBack;  // the blast stalls short of its end label
    double resetMs;
  };
  for (const Case& k : {Case{"end label", false, 40 * 1000.0 / 60}, Case{"forced", true, 3000}}) {
    SCOPED_TRACE(k.what);
    C4Rig r;
    r.c().enableCameraFlash = true;
    r.ready();
    r.h.clearRecords();
    r.doc->torch.clear();
    const double t0 = r.now();
    r.fire();
    EXPECT_TRUE(r.c().mc_Explosion->visible);
    EXPECT_FALSE(r.c().mc_Charge->visible);
    EXPECT_EQ(r.count(CS::pushButtonSound), 1);
    EXPECT_EQ(r.count(CS::explosionSound), 1);
    EXPECT_EQ(r.doc->torchSteps(), std::vector<std::string>{"on"});
    EXPECT_FALSE(r.c().hitbox_Fire->mouseEnabled);
    if (k.heldBack) r.c().mc_Explosion->stop();
    r.h.advanceTo(t0 + k.resetMs - 30);
    EXPECT_FALSE(r.c().hasReset);
    r.h.advanceTo(t0 + k.resetMs + 20);
    EXPECT_TRUE(r.c().hasReset);
    EXPECT_FALSE(r.c().mc_Explosion->visible);
    EXPECT_EQ(r.doc->torchSteps(), (std::vector<std::string>{"on", "off"}));
    EXPECT_FALSE(r.c().chargeDropped || r.c().toggleOn);
    EXPECT_EQ(r.c().firingMode, "safe");
    r.h.advanceTo(t0 + k.resetMs + 90);
    EXPECT_TRUE(r.c().mc_Charge->visible);
    EXPECT_LT(r.c().mc_Charge->x, r.c().chargeInitialX - 600);
    r.h.advanceTo(t0 + k.resetMs + 1400);
    EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, r.c().chargeInitialX);
    EXPECT_DOUBLE_EQ(r.c().mc_Charge->alpha, 1);
    EXPECT_NEAR(r.c().mc_Charge->width(), r.c().chargeInitialWidth, 1e-6);
    // A late end label only stops the blast; a fresh charge swipes as before.
    if (k.heldBack) r.c().mc_Explosion->play();
    r.h.advance(1000);
    EXPECT_FALSE(r.c().mc_Explosion->visible);
    r.swipeCharge(40);
    EXPECT_TRUE(r.c().chargeDropped);
  }
}

TEST(C4Blast, APressThatSlidesOffTheArmedButtonFiresAsATapDoes) {
  C4Rig r;
  r.ready();
  auto c = centre(*r.c().hitbox_Fire);
  r.h.touchDown(1, c.x, c.y);
  EXPECT_DOUBLE_EQ(r.c().mc_Fire_Btn->alpha, 0.75);
  EXPECT_FALSE(r.played(CS::explosionSound));
  r.h.touchMove(1, c.x, c.y + 200);
  EXPECT_TRUE(r.played(CS::explosionSound));
  EXPECT_FALSE(r.c().hasReset);
}

// With the link on, the device that swipes its charge away is the remote
// detonator: it posts each action and never blows its own charge.
TEST(C4Link, TheDetonatorPostsEachActionAndResetsAtHalfASecond) {
  C4Rig r;
  r.c().mollrakeEnabled = true;
  r.c().enableCameraFlash = true;
  r.ready();
  EXPECT_TRUE(r.c().primaryController);
  EXPECT_EQ(r.posted(), (std::vector<L>{L::LockC4, L::ActivateC4, L::SemiC4}));
  r.h.clearRecords();
  const double t0 = r.now();
  r.fire();
  EXPECT_EQ(r.posted().back(), L::ExplodeC4);
  EXPECT_FALSE(r.played(CS::explosionSound));
  EXPECT_FALSE(r.c().mc_Explosion->visible);
  EXPECT_TRUE(r.doc->torch.empty());
  r.h.advanceTo(t0 + 480);
  EXPECT_FALSE(r.c().hasReset);
  EXPECT_TRUE(r.c().toggleOn);
  r.h.advanceTo(t0 + 520);
  EXPECT_TRUE(r.c().hasReset);
  EXPECT_FALSE(r.c().mc_Detonator->visible);
  EXPECT_DOUBLE_EQ(r.c().mc_Charge->alpha, 0);  // still swiped away
  r.h.advanceTo(t0 + 570);
  EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, r.c().chargeInitialX - 700);  // the slide-in has begun
  EXPECT_TRUE(r.c().primaryController);
  r.h.advanceTo(t0 + 1900);
  EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, r.c().chargeInitialX);
  EXPECT_FALSE(r.c().primaryController);

  // Disarming posts a lock; with the option off nothing is posted at all.
  C4Rig off;
  off.ready();
  off.toggle({30});
  off.fire();
  EXPECT_TRUE(off.posted().empty());
  EXPECT_FALSE(off.c().primaryController);
  C4Rig down;
  down.c().mollrakeEnabled = true;
  down.dropCharge();
  down.arm();
  down.toggle({30});
  EXPECT_EQ(down.posted(), (std::vector<L>{L::LockC4, L::ActivateC4, L::LockC4}));
}

TEST(C4Link, ALinkedChargeShowsTheLockTheArmingAndBlowsOnTheCommand) {
  C4Rig r;
  r.c().enableCameraFlash = true;
  const LinkOrigin peer{"00000000000000a1", "00000000000000b2"};
  r.c().receiveLinkCommandFrom(L::LockC4, peer);
  EXPECT_TRUE(r.c().chargeDropped);
  EXPECT_TRUE(r.c().mc_Green_Light_Group->visible);
  EXPECT_FALSE(r.c().mc_Green_Light_Group->isPlaying());
  EXPECT_FALSE(r.c().mc_Detonator->visible);
  EXPECT_DOUBLE_EQ(r.c().mc_Charge->alpha, 1);
  r.swipeCharge(80);  // a locked charge cannot be swiped
  EXPECT_FALSE(r.played(CS::dropSound));

  r.c().receiveLinkCommandFrom(L::ActivateC4, peer);
  EXPECT_TRUE(r.c().toggleOn);
  EXPECT_TRUE(r.c().mc_Green_Light_Group->isPlaying());
  EXPECT_EQ(r.count(CS::toggleSound), 1);
  r.h.clearRecords();
  r.c().receiveLinkCommandFrom(L::SemiC4, peer);
  EXPECT_EQ(r.c().firingMode, "semi");
  EXPECT_EQ(r.c().mc_Cover->currentFrameLabel(), "opened");
  r.c().receiveLinkCommandFrom(L::SafeC4, peer);
  EXPECT_EQ(r.c().firingMode, "safe");
  EXPECT_TRUE(r.sounds().empty()) << "the cover moves silently on a command";

  r.doc->torch.clear();
  r.c().receiveLinkCommandFrom(L::ExplodeC4, peer);
  EXPECT_TRUE(r.c().mc_Explosion->visible);
  EXPECT_EQ(r.count(CS::explosionSound), 1);
  EXPECT_EQ(r.doc->torchSteps(), std::vector<std::string>{"on"});
  EXPECT_TRUE(r.posted().empty()) << "a received command is never posted on";
  r.h.advance(2000);
  EXPECT_FALSE(r.c().chargeDropped || r.c().toggleOn);
  EXPECT_FALSE(r.c().mc_Green_Light_Group->visible);
  EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, r.c().chargeInitialX);
  r.swipeCharge(40);
  EXPECT_TRUE(r.c().chargeDropped);

  // An arming command reaches no remote detonator.
  C4Rig det;
  det.c().mollrakeEnabled = true;
  det.dropCharge();
  det.h.clearRecords();
  det.c().receiveLinkCommandFrom(L::ActivateC4, peer);
  EXPECT_FALSE(det.c().toggleOn);
  EXPECT_TRUE(det.sounds().empty());
}

// A lock that reaches a device whose charge was swiped away brings its charge
// back, locked, with its lights; the lock ends when this device's link goes
// off or the device that locked it leaves, not when some other device does.
TEST(C4Link, ALockBringsASwipedChargeBackAndEndsWithTheLinkOrItsDetonator) {
  struct Case {
    const char* what;
    std::function<void(C4All&)> end;
    bool freed;
  };
  const LinkOrigin peer{"00000000000000a1", "00000000000000b2"};
  const Case cases[] = {
      {"the link goes off", [](C4All& c) { c.linkWentOff(); }, true},
      {"its detonator leaves", [&](C4All& c) { c.linkPeerLeft(peer.sender); }, true},
      {"another device leaves", [](C4All& c) { c.linkPeerLeft("00000000000000c3"); }, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    C4Rig r;
    r.c().mollrakeEnabled = true;
    r.dropCharge();
    ASSERT_DOUBLE_EQ(r.c().mc_Charge->alpha, 0);
    r.c().receiveLinkCommandFrom(L::LockC4, peer);  // the peer swiped first and has the lower address
    EXPECT_FALSE(r.c().primaryController);
    EXPECT_FALSE(r.c().mc_Detonator->visible);
    r.h.advance(1400);
    EXPECT_DOUBLE_EQ(r.c().mc_Charge->alpha, 1);
    EXPECT_DOUBLE_EQ(r.c().mc_Charge->x, r.c().chargeInitialX);
    EXPECT_NEAR(r.c().mc_Charge->width(), r.c().chargeInitialWidth, 1e-6);
    EXPECT_TRUE(r.c().mc_Green_Light_Group->visible);
    EXPECT_TRUE(r.c().chargeDropped);

    k.end(r.c());
    EXPECT_EQ(!r.c().chargeDropped, k.freed);
    EXPECT_EQ(!r.c().mc_Green_Light_Group->visible, k.freed);
    r.h.clearRecords();
    r.swipeCharge(40);
    EXPECT_EQ(r.played(CS::dropSound), k.freed);
  }
}

// Two devices that swipe at once each get the other's lock: the lower group
// address stays the detonator, the other becomes its linked charge.
TEST(C4Link, CrossingSwipesKeepTheLowerAddressAsDetonator) {
  C4Rig a, b;
  const std::string addrA = "00000000000000a1", addrB = "00000000000000b2";
  for (auto* r : {&a, &b}) {
    r->c().mollrakeEnabled = true;
    r->swipeCharge(60);
  }
  a.c().receiveLinkCommandFrom(L::LockC4, {addrB, addrA});
  b.c().receiveLinkCommandFrom(L::LockC4, {addrA, addrB});
  EXPECT_TRUE(a.c().primaryController);
  EXPECT_TRUE(a.c().chargeDropped);
  EXPECT_FALSE(b.c().primaryController);
  EXPECT_TRUE(b.c().mc_Green_Light_Group->visible);
  a.h.advance(1400);
  EXPECT_TRUE(a.c().mc_Detonator->visible);
  EXPECT_DOUBLE_EQ(a.c().mc_Detonator->alpha, 1);
}

// Who locked and who stays the detonator is told by the member a command came
// from, never by the sender text any datagram may carry.
TEST(C4Link, TheLockIsTheSendingMembersWhateverItsSenderTextSays) {
  C4Rig r;
  r.c().mollrakeEnabled = true;
  r.dropCharge();
  r.c().receiveLinkCommandFrom(L::LockC4, {"00000000000000f0", "00000000000000b2", "00000000000000a1"});
  EXPECT_FALSE(r.c().primaryController);
  r.h.advance(1400);
  r.c().linkPeerLeft("00000000000000f0");
  EXPECT_TRUE(r.c().chargeDropped) << "the text's address is nobody's lock";
  r.c().linkPeerLeft("00000000000000a1");
  EXPECT_FALSE(r.c().chargeDropped);

  // Crossing swipes: a forged low sender text from a higher member takes nothing.
  C4Rig a;
  a.c().mollrakeEnabled = true;
  a.swipeCharge(60);
  a.c().receiveLinkCommandFrom(L::LockC4, {"0000000000000001", "00000000000000a1", "00000000000000b2"});
  EXPECT_TRUE(a.c().primaryController);
}

TEST(C4Cleanup, TheCleanupEndsEveryTouchListener) {
  C4Rig r;
  r.c().killAllEventMonitors();
  r.c().killAllEventMonitors();
  r.swipeCharge(80);
  EXPECT_FALSE(r.c().chargeDropped);
}

}  // namespace
}  // namespace tarvels::weapons::test
