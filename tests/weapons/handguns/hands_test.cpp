// The five slide pistols worked as a user works them: touches at the drawn
// places, drags along the slide's own path.
#include "gen2_rig.hpp"
#include "weapons/handguns/kimber_1911.hpp"

namespace tarvels::weapons::test {
namespace {

// Where along the slide's drawing a rack starts (fractions of its drawn box).
struct Grip {
  const char* where;
  double fx, fy;
};
const Grip kGrips[] = {{"rear serrations", 0.06, 0.3}, {"middle", 0.5, 0.5}, {"front", 0.9, 0.5}};

// The slide's drawing: the 1911 family draws it on the slide itself, the
// second generation on its child mc_Slide.
template <class Clip>
const platform::DisplayObject& slideDrawing(const Clip& g) {
  if constexpr (std::is_base_of_v<PistolGen2, Clip>) return *g.mc_Slide;
  else return *g.mc_ChargingHandle;
}

// Draws the slide back from a point on its drawing by its whole travel and a
// little more, and lets go there.
template <class Rig>
void rackFrom(Rig& r, const Grip& grip, int id = 3) {
  auto& g = *r.gun;
  const auto& drawing = slideDrawing(g);
  auto b = drawing.getBounds(&drawing);
  platform::Point from = drawing.localToGlobal({b.x + b.w * grip.fx, b.y + b.h * grip.fy});
  platform::Point back = g.localToGlobal({g.chargingHandleOpen - 20, 0});
  platform::Point home = g.localToGlobal({g.chargingHandleClosed, 0});
  double dx = back.x - home.x;
  r.h.touchDown(id, from.x, from.y);
  for (int i = 1; i <= 12; ++i) {
    r.h.touchMove(id, from.x + dx * i / 12, from.y);
    r.advance(16);
  }
  r.h.touchUp(id, from.x + dx, from.y);
  r.advance(500);
}

template <class Rig>
void checkRacks(const char* slot, int capacity, const char* rackSound, void (*prepare)(Rig&) = nullptr) {
  for (const Grip& grip : kGrips) {
    SCOPED_TRACE(grip.where);
    Rig r(slot);
    auto& g = *r.gun;
    r.screenStart(capacity);
    r.seatMagazine();
    if (prepare) prepare(r);
    r.clearSounds();
    rackFrom(r, grip);
    EXPECT_DOUBLE_EQ(g.mc_ChargingHandle->x, g.chargingHandleClosed);
    EXPECT_EQ(g.bulletCount, capacity) << "the first stroke throws nothing out";
    EXPECT_EQ(g.mc_ChamberRound->currentFrameLabel(), kLiveRound);
    EXPECT_EQ(g.mc_ChamberRound->y, g.chamberBulletY) << "a round chambered";
    auto s = r.sounds();
    EXPECT_EQ(count(s, rackSound), 1) << "one stroke, one rack";
    EXPECT_EQ(count(s, "m4_ChargingHandle_Grab"), 1);
    EXPECT_EQ(count(s, "m4_ChargingHandle_Release"), 1);
    EXPECT_EQ(count(s, "DecockHandle1911") + count(s, "kim1911_HammerDrop"), 0)
        << "the finger that took the slide never works the hammer";

    // A second stroke from the same place throws the chambered round out and feeds the next.
    rackFrom(r, grip);
    EXPECT_EQ(g.bulletCount, capacity - 1);
    EXPECT_EQ(g.mc_ChamberRound->y, g.chamberBulletY);
  }
}

// The Gen2 rig's select swipes the 1911 areas; these pistols carry theirs on the slide.
template <class Clip>
struct SlideSelectorRig : Gen2Rig<Clip> {
  using Gen2Rig<Clip>::Gen2Rig;
  void select(const std::string& mode) {
    auto& g = *this->gun;
    auto area = [&](const std::string& m) { return m == "safe" ? g.mc_hitbox_Safe : g.mc_hitbox_Semi; };
    this->swipe(*area(g.firingMode), *area(mode));
  }
};

TEST(HandgunSlide, RacksFromAnywhereAlongIt) {
  {
    SCOPED_TRACE("1911");
    checkRacks<PistolRig<Pistol1911>>("stage_Pistol", 7, "SlideBack1911", [](auto& r) { r.select("semi"); });
  }
  {
    SCOPED_TRACE("Kimber");
    checkRacks<PistolRig<Kimber1911>>("stage_1911Kimber", 8, "kim1911_SideBack", [](auto& r) { r.select("semi"); });
  }
  {
    SCOPED_TRACE("Desert Eagle");
    checkRacks<SlideSelectorRig<DeagleAll>>("stage_Deagle", 7, "Deagle_Slide_Back");
  }
  {
    SCOPED_TRACE("M9");
    checkRacks<SlideSelectorRig<M9All>>("stage_M9", 15, "m9_Slide_Back");
  }
  {
    SCOPED_TRACE("Glock 23");
    checkRacks<Gen2Rig<Glock23All>>("stage_Glock23", 15, "Glock23_Slide_Back");
  }
}

// Every named control takes a touch at the centre of its own area, and the
// drawn controls that sit on or by the slide at the centre of their drawing.
template <class Rig>
void checkReach(const char* slot, const std::vector<std::pair<std::string, std::string>>& drawnAt) {
  Rig r(slot);
  auto& g = *r.gun;
  r.screenStart(7);
  auto reaches = [&](const platform::DisplayObject& at, const std::string& area) {
    auto c = centre(at);
    auto target = r.h.stage().touchTarget(c.x, c.y);
    auto want = g.findByPath(area);
    ASSERT_TRUE(want) << area;
    for (auto* o = target.get(); o; o = o->parent())
      if (o == want.get()) return;
    ADD_FAILURE() << "a touch at the centre of " << at.name << " reaches " << (target ? target->name : "nothing")
                  << ", not " << area;
  };
  std::vector<std::string> areas;
  std::function<void(platform::DisplayObject&, const std::string&)> walk = [&](platform::DisplayObject& o,
                                                                               const std::string& pre) {
    auto* c = o.asContainer();
    if (!c) return;
    for (const auto& k : c->children()) {
      if (!k->visible) continue;
      std::string path = pre.empty() ? k->name : pre + "." + k->name;
      bool area = k->name.find("hitbox_") != std::string::npos || k->name.find("Hitbox") != std::string::npos;
      if (area && k->name != "mc_hitbox_Auto") areas.push_back(path);  // the Gen2 clip's own Auto is a stand-in
      else if (area && pre.size()) areas.push_back(path);
      walk(*k, path);
    }
  };
  walk(g, "");
  ASSERT_FALSE(areas.empty());
  for (const auto& a : areas) {
    SCOPED_TRACE(a);
    reaches(*g.findByPath(a), a);
  }
  for (const auto& [drawing, area] : drawnAt) {
    SCOPED_TRACE(drawing);
    auto d = g.findByPath(drawing);
    ASSERT_TRUE(d);
    reaches(*d, area);
  }
}

TEST(HandgunControls, EachTakesATouchAtItsDrawnPlace) {
  using P = std::vector<std::pair<std::string, std::string>>;
  checkReach<PistolRig<Pistol1911>>("stage_Pistol", P{{"flashlightButton1911", "flashlightButton1911"},
                                                       {"mc_CockingHandle", "mc_hitbox_CockingHandle"},
                                                       {"mc_BoltRelease", "mc_hitbox_BoltRelease"},
                                                       {"mc_Trigger", "mc_hitbox_Trigger"}});
  checkReach<PistolRig<Kimber1911>>("stage_1911Kimber", P{{"mc_CockingHandle", "mc_hitbox_CockingHandle"},
                                                           {"mc_BoltRelease", "mc_hitbox_BoltRelease"},
                                                           {"mc_Trigger", "mc_hitbox_Trigger"}});
  for (const char* slot : {"stage_Deagle", "stage_M9"}) {
    SCOPED_TRACE(slot);
    P drawn{{"mc_CockingHandle", "mc_hitbox_CockingHandle"},
            {"mc_BoltRelease", "mc_hitbox_BoltRelease"},
            {"magRelease", "mc_hitbox_Reload"},
            {"mc_Trigger", "mc_hitbox_Trigger"}};
    if (std::string(slot) == "stage_Deagle") checkReach<Gen2Rig<DeagleAll>>(slot, drawn);
    else checkReach<Gen2Rig<M9All>>(slot, drawn);
  }
  checkReach<Gen2Rig<Glock23All>>("stage_Glock23", P{{"mc_ChargingHandle.mc_FireSelector",
                                                      "mc_ChargingHandle.mc_hitbox_Semi"},
                                                     {"mc_BoltRelease", "mc_hitbox_BoltRelease"},
                                                     {"magRelease", "mc_hitbox_Reload"},
                                                     {"mc_Trigger", "mc_hitbox_Trigger"}});
}

TEST(Pistol1911Light, SwitchedOnAndOffAtItsButton) {
  PistolRig<Pistol1911> r("stage_Pistol");
  auto& g = *r.gun;
  r.clearSounds();
  r.tapOn(*g.flashlightButton1911);
  EXPECT_TRUE(g.flashLightIsOn);
  EXPECT_TRUE(g.lightGlow1911->visible);
  EXPECT_EQ(r.sounds(), (std::vector<std::string>{"FlashLightButton1911"}));
  r.tapOn(*g.flashlightButton1911);
  EXPECT_FALSE(g.flashLightIsOn);
  EXPECT_FALSE(g.lightGlow1911->visible);
}

// A jam leaves the case caught tilted in the port; a trigger press changes
// nothing of that; the hand drawing the slide back past the straightening
// point lays the case flat (the 1911's jam stops the slide behind that point).
TEST(HandgunJam, CaseStaysTiltedUntilTheSlideIsDrawnBack) {
  PistolRig<Pistol1911> r("stage_Pistol");
  auto& g = *r.gun;
  r.ready(7);
  r.random.push({0.5, 0.5, 0.95});  // puff alpha, flash alpha, jam roll 5
  r.shoot();
  ASSERT_TRUE(g.rifleIsJammed);
  ASSERT_LE(g.mc_ChargingHandle->x, g.geometry.jamClearX);
  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE(press);
    r.shoot();
    EXPECT_TRUE(g.rifleIsJammed);
    EXPECT_EQ(g.mc_ChamberRound->rotation(), g.jammedBulletRotation) << "the press laid the case flat";
  }
  r.rack(20, false);  // held, short of the point where the round is thrown out
  r.advance(300);
  EXPECT_TRUE(g.rifleIsJammed);
  EXPECT_EQ(g.mc_ChamberRound->rotation(), g.chamberBulletRotation);
  EXPECT_EQ(g.mc_ChamberRound->y, g.chamberBulletY);
  r.letGoOfSlide();
}

TEST(HandgunJam, OtherPistolsKeepTheCaseTiltedOnAPress) {
  auto check = [](auto& r, std::initializer_list<double> roll, double tilt) {
    auto& g = *r.gun;
    r.random.push(roll);
    r.shoot();
    r.advance(300);
    ASSERT_TRUE(g.rifleIsJammed);
    r.shoot();
    r.shoot();
    EXPECT_TRUE(g.rifleIsJammed);
    EXPECT_EQ(g.mc_ChamberRound->rotation(), tilt);
  };
  {
    SCOPED_TRACE("Kimber");
    PistolRig<Kimber1911> r("stage_1911Kimber");
    r.ready(8);
    check(r, {0.5, 0.5, 0.95}, r.gun->jammedBulletRotation);
  }
  {
    SCOPED_TRACE("Desert Eagle");
    SlideSelectorRig<DeagleAll> r("stage_Deagle");
    r.loaded(7);
    r.select("semi");
    check(r, {0.5, 0.875}, r.gun->jammedBulletRotation);
  }
  {
    SCOPED_TRACE("M9");
    SlideSelectorRig<M9All> r("stage_M9");
    r.loaded(15);
    r.select("semi");
    check(r, {0.5, 0.95}, r.gun->jammedBulletRotation);
  }
}

// A round rising from the magazine shows only inside the slide's band (under
// the slide but for its port, or in the open action), never over the frame.
template <class Clip>
void checkFeedWindow(const char* slot) {
  PistolRig<Clip> r(slot);
  auto& g = *r.gun;
  auto window = g.mc_ChamberRound->mask();
  ASSERT_TRUE(window) << "the chamber round is not masked";
  auto w = window->getBounds(&g);
  auto slide = slideDrawing(g).getBounds(&g);
  EXPECT_NEAR(w.y + w.h, slide.y + slide.h, 2.5) << "the window ends at the slide's lower edge";
  EXPECT_LE(w.y, slide.y);
  auto round = g.mc_ChamberRound->getBounds(&g);
  EXPECT_GE(round.y, w.y);
  EXPECT_LE(round.y + round.h, w.y + w.h + 1) << "the chambered round is seen through the port";
  g.mc_ChamberRound->y = g.stagingBulletY;
  auto staged = g.mc_ChamberRound->getBounds(&g);
  EXPECT_GT(staged.y + staged.h, w.y + w.h) << "a round waiting below the chamber is cut off";
}

TEST(HandgunFeed, RisingRoundIsSeenOnlyInTheSlidesBand) {
  checkFeedWindow<Pistol1911>("stage_Pistol");
  checkFeedWindow<Kimber1911>("stage_1911Kimber");
  checkFeedWindow<M9All>("stage_M9");
}

// The Kimber's dropped magazine lies just below the tight view: emptied at the
// screen's start it shows no top round in the corner until it is seated again.
TEST(KimberMagazine, EmptiedAtTheStartShowsNoRoundUntilSeated) {
  PistolRig<Kimber1911> r("stage_1911Kimber");
  auto& g = *r.gun;
  r.screenStart(8);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_FALSE(g.mc_MagazineRound->visible);
  r.seatMagazine();
  EXPECT_TRUE(g.mc_MagazineRound->visible);
  // Dropped with rounds left, it keeps showing them.
  r.tapOn(*g.mc_hitbox_Reload);
  r.advance(600);
  EXPECT_FALSE(g.magazineInGun);
  EXPECT_TRUE(g.mc_MagazineRound->visible);
}

}  // namespace
}  // namespace tarvels::weapons::test
