// The unlimited-ammunition option as the handguns take it from their screen:
// the magazine rule, the Kimber's refill of a loaded magazine only, and the
// Glock 23's capacity from its panel's magazine.
#include "gen2_rig.hpp"
#include "weapons/handguns/handgun_rows.hpp"
#include "weapons/handguns/kimber_1911.hpp"
#include "weapons/core/round_frames.hpp"

namespace tarvels::weapons::test {
namespace {

struct Case {
  const WeaponRow* row;
  bool unlimited;
  bool magazine;
  double count;
  bool chambered;
  int extendedMag;
  int capacity;
  double after;
};

// The case's weapon as its screen leaves it, the option applied as the screen hands it over.
template <class Clip>
void applyTo(const Case& c) {
  PistolRig<Clip> r(c.row->clipSlot);
  auto& g = *r.gun;
  g.magazineInGun = c.magazine;
  g.magazineIsAnimating = false;
  g.bulletCount = c.count;
  g.mc_ChamberRound->visible = true;
  g.mc_ChamberRound->gotoAndStop(c.chambered ? kLiveRound : kSpentRound);
  g.mc_ChamberRound->y = g.stagingBulletY - 50;
  g.applyUnlimitedAmmo(c.unlimited, {.normal = c.row->normalCapacity,
                                     .unlimited = c.row->unlimitedCapacity,
                                     .panelMagazine = c.extendedMag});
  EXPECT_EQ(g.magazineCapacity, c.capacity) << c.row->label << " " << c.count;
  EXPECT_EQ(g.bulletCount, c.after) << c.row->label << " " << c.count;
  EXPECT_EQ(g.unlimitedAmmo, c.unlimited) << "the panel's magazine swap reads the flag";
}

TEST(HandgunUnlimitedAmmo, CapacityAndCountByScreenUnlimitedAndMagazine) {
  const Case cases[] = {
      // A full magazine and a chambered round survive every application.
      {&pistolRow(), false, true, 8, true, 0, 7, 8},
      {&pistolRow(), false, true, 8, false, 0, 7, 7},
      {&pistolRow(), false, true, 100000, true, 0, 7, 8},
      {&pistolRow(), false, false, 100000, false, 0, 7, 100000},  // no magazine: only the capacity
      {&pistolRow(), true, true, 3, false, 0, 100000, 100000},
      {&pistolRow(), true, false, 1, true, 0, 100000, 1},
      {&m9Row(), false, true, 16, true, 0, 15, 16},
      {&kim1911Row(), false, true, 100000, false, 0, 8, 8},
      {&kim1911Row(), true, true, 0, false, 0, 100000, 0},  // an empty seated magazine stays empty
      {&kim1911Row(), true, true, 2, false, 0, 100000, 100000},
      {&glock23Row(), false, true, 16, true, 1, 15, 16},
      {&glock23Row(), false, true, 32, true, 2, 31, 32},
      {&glock23Row(), false, true, 100000, false, 2, 31, 31},
      {&glock23Row(), false, true, 100000, false, 0, 15, 15},  // no panel: the standard magazine
  };
  for (const auto& c : cases) {
    if (c.row == &pistolRow()) applyTo<Pistol1911>(c);
    if (c.row == &m9Row()) applyTo<M9All>(c);
    if (c.row == &kim1911Row()) applyTo<Kimber1911>(c);
    if (c.row == &glock23Row()) applyTo<Glock23All>(c);
  }
}

}  // namespace
}  // namespace tarvels::weapons::test
