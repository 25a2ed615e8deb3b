/*
 * Works the folding sights of the AUG and P90 and the AUG's bipod by touch, checking sound, angle
 * and up or down state as the rig's time advances. The rig builds a weapon and shows its widgets,
 * and the template helpers run the same checks on either weapon, with its own teardown call passed
 * in. A sight can be turned round in mid-fold, while a moving bipod ignores touches, so the timing
 * of each tap matters.
 */
#include <gtest/gtest.h>

#include "bullpup_rig.hpp"
#include "weapons/smg/aug_all.hpp"
#include "weapons/smg/p90_all.hpp"

namespace tarvels::weapons::test {
namespace {

constexpr const char* kSightSound = FlipUpSightWidget::kFoldSound;
constexpr const char* kBipodSound = BipodWidget::kFoldSound;

// The widgets as the panel leaves them once fitted: shown.
template <class Clip>
struct WidgetRig : BullpupRig<Clip> {
  explicit WidgetRig(const std::string& slot) : BullpupRig<Clip>(slot) {
    for (auto* w : widgets()) w->visible = true;
  }
  std::vector<platform::MovieClip*> widgets() {
    std::vector<platform::MovieClip*> all{this->gun->acc_Buis_Front.get(), this->gun->acc_Buis_Rear.get()};
    // Compiled in only for a clip that has this member, so one rig serves weapons with and without
    // a bipod.
    if constexpr (requires { this->gun->acc_Bipod; }) all.push_back(this->gun->acc_Bipod.get());
    return all;
  }
};

template <class Clip>
void sightsFoldUpAndDownWithTheirSound(const std::string& slot) {
  WidgetRig<Clip> r(slot);
  auto& g = *r.gun;
  struct Case {
    FlipUpSightWidget* sight;
    double raised;
  };
  // The two sights rise in opposite directions, so each case carries its own signed end angle, and
  // the halfway checks use the magnitude.
  for (auto [sight, raised] : {Case{g.acc_Buis_Front.get(), -90}, Case{g.acc_Buis_Rear.get(), 90}}) {
    SCOPED_TRACE(sight->name);
    EXPECT_FALSE(sight->sightIsUp);
    r.clear();
    r.tapOn(*sight->hitbox_FlipUpSight, 1);
    EXPECT_EQ(r.sounds(), std::vector<std::string>{kSightSound});
    EXPECT_TRUE(sight->sightIsUp);
    r.advance(100);
    EXPECT_GT(std::abs(sight->acc_Sight_Post->rotation()), 10);
    EXPECT_LT(std::abs(sight->acc_Sight_Post->rotation()), 90);
    r.advance(150);
    EXPECT_DOUBLE_EQ(sight->acc_Sight_Post->rotation(), raised);
    // Folding back, and a touch in mid-fold turns it round from where it is.
    r.tapOn(*sight->hitbox_FlipUpSight, 1);
    // At 100 ms the fold is still short of its end, so the next tap reverses it. With the first
    // raise that makes three taps since the clear, hence three sounds below.
    r.advance(100);
    EXPECT_FALSE(sight->sightIsUp);
    r.tapOn(*sight->hitbox_FlipUpSight, 1);
    r.advance(250);
    EXPECT_TRUE(sight->sightIsUp);
    EXPECT_DOUBLE_EQ(sight->acc_Sight_Post->rotation(), raised);
    EXPECT_EQ(r.sounds().size(), 3u);
  }
}

template <class Clip, class Cleanup>
void cleanupTwiceLeavesTheWidgetsDeaf(const std::string& slot, Cleanup cleanup) {
  WidgetRig<Clip> r(slot);
  cleanup(*r.gun);
  cleanup(*r.gun);
  r.clear();
  for (auto* w : r.widgets()) r.tapOn(*w->getChildByName("hitbox_FlipUpSight"), 12);
  // Outlasts a full bipod deployment, so a late sound would be caught too.
  r.advance(2000);
  EXPECT_TRUE(r.sounds().empty());
  EXPECT_FALSE(r.gun->acc_Buis_Front->sightIsUp);
  EXPECT_DOUBLE_EQ(r.gun->acc_Buis_Rear->acc_Sight_Post->rotation(), 0);
}

TEST(FlipUpSights, AugSightsFoldUpAndDownWithTheirSound) { sightsFoldUpAndDownWithTheirSound<AUGAll>("stage_AUG"); }
TEST(FlipUpSights, P90SightsFoldUpAndDownWithTheirSound) { sightsFoldUpAndDownWithTheirSound<P90All>("stage_P90"); }

TEST(FlipUpSights, CleanupTwiceLeavesEveryWidgetDeaf) {
  cleanupTwiceLeavesTheWidgetsDeaf<AUGAll>("stage_AUG", [](AUGAll& g) { g.killAllEventMonitorsAUG(); });
  cleanupTwiceLeavesTheWidgetsDeaf<P90All>("stage_P90", [](P90All& g) { g.killAllEventMonitorsP90(); });
}

TEST(Bipod, DeploysLegByLegFoldsBackAndIgnoresTouchesWhileMoving) {
  WidgetRig<AUGAll> r("stage_AUG");
  auto& b = *r.gun->acc_Bipod;
  auto touch = [&] { r.tapOn(*b.hitbox_FlipUpSight, 1); };
  r.clear();
  double t0 = r.now();
  touch();
  EXPECT_TRUE(b.sightIsUp);
  r.advance(400);
  EXPECT_GT(b.acc_Bipod_Leg_02->rotation(), 10);  // the panel now counts it as deployed
  EXPECT_DOUBLE_EQ(b.acc_Bipod_Leg_01->rotation(), 0);
  touch();  // busy: ignored
  r.advance(1000);
  EXPECT_DOUBLE_EQ(b.acc_Bipod_Leg_02->rotation(), 92);
  EXPECT_DOUBLE_EQ(b.acc_Bipod_Leg_01->rotation(), 88);
  // One sound for each leg: leg 02 starts at the touch and leg 01 half a second later.
  auto times = r.timesOf(kBipodSound);
  ASSERT_EQ(times.size(), 2u);
  EXPECT_NEAR(times[1] - times[0], 0.5, 0.02);
  // Sound times are in seconds but t0 is in milliseconds, hence the factor of 1000.
  EXPECT_NEAR(times[0] * 1000, t0, 20);
  EXPECT_FALSE(b.rotationAnimating);

  r.clear();
  touch();
  EXPECT_FALSE(b.sightIsUp);
  // Both legs are home within 850 ms, and folding back makes a single sound.
  r.advance(850);
  EXPECT_DOUBLE_EQ(b.acc_Bipod_Leg_02->rotation(), 0);
  EXPECT_DOUBLE_EQ(b.acc_Bipod_Leg_01->rotation(), 0);
  EXPECT_EQ(r.sounds(), std::vector<std::string>{kBipodSound});
  EXPECT_FALSE(b.rotationAnimating);
}

}  // namespace
}  // namespace tarvels::weapons::test
