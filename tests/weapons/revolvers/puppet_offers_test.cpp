// What the wheelguns hand their demonstrations: every clip's stored positions
// and their own, read from and acted on the puppet itself.
#include <typeinfo>

#include "revolver_fixture.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/revolvers/derringer_all.hpp"
#include "weapons/revolvers/revolver_all.hpp"

namespace tarvels::testing {
namespace {

using weapons::DerringerAll;
using weapons::PuppetOffers;
using weapons::RevolverAll;

// Checks the tables through which a demonstration reads stored positions, sets fields and runs
// operations on a clip, looked up by class name. This helper requires a class's table to hold
// every name of the common one, so a class adds to the shared readers and drops none. The tests
// then call the entries on real clips and compare them with the clips' members.
void offersEveryClipsPositions(const PuppetOffers& o) {
  for (const auto& [name, read] : weapons::commonPuppetOffers().stored) EXPECT_TRUE(o.stored.count(name)) << name;
}

TEST(PuppetOffers, TheRevolverReadsAndDrivesItsOwnPuppet) {
  ClipFixture<RevolverAll> f("stage_revolver", 30);
  RevolverAll& r = *f.clip;
  const PuppetOffers& o = weapons::puppetOffersOf(RevolverAll::kClassName);
  offersEveryClipsPositions(o);
  // Read as they stand when asked, not as they stood when the offers were made.
  r.initialEjectorX = 123.5;
  r.chamberBulletY = -7;
  EXPECT_DOUBLE_EQ(o.stored.at("initialEjectorX")(r), 123.5);
  EXPECT_DOUBLE_EQ(o.stored.at("chamberBulletY")(r), -7);
  EXPECT_DOUBLE_EQ(o.stored.at("initialHammerRotation")(r), r.initialHammerRotation);

  // The field is set first because the operation draws the loader's rounds from it.
  o.fields.at("useAllRounds")(r, false);
  EXPECT_FALSE(r.useAllRounds);
  o.operations.at("showAllSLRounds")(r);
  for (std::size_t i = 0; i < r.revolver_SL_Bullets.size(); ++i)
    EXPECT_EQ(r.revolver_SL_Bullets[i]->visible, i == 0) << "one-round mode shows the loader's first round only";
}

TEST(PuppetOffers, TheDerringerReadsItsRoundsAndRodAndNoOtherClass) {
  ClipFixture<DerringerAll> d("stage_Derringer", 60, 0.4, 620, 330);
  const PuppetOffers& o = weapons::puppetOffersOf(DerringerAll::kClassName);
  offersEveryClipsPositions(o);
  d.clip->chamberRoundPeekX = 42;
  EXPECT_DOUBLE_EQ(o.stored.at("chamberRoundPeekX")(*d.clip), 42);
  // A derringer offers readers only: nothing on it can be set or run through its table.
  EXPECT_TRUE(o.operations.empty());
  EXPECT_TRUE(o.fields.empty());

  ClipFixture<RevolverAll> r("stage_revolver", 30);
  // The reader casts the clip it is given to its own class, so a clip of another class ends in an
  // exception, not a wrong value.
  EXPECT_THROW(o.stored.at("chamberRoundPeekX")(*r.clip), std::bad_cast) << "a revolver is no derringer";
}

TEST(PuppetOffers, AClassWithoutOffersOfItsOwnHasWhatEveryClipStores) {
  // The addresses are compared: an unknown name yields the common table itself, neither a copy nor
  // an error.
  EXPECT_EQ(&weapons::puppetOffersOf("no_such_clip"), &weapons::commonPuppetOffers());
  // An empty common table would let the helper's loop pass without checking a name.
  EXPECT_FALSE(weapons::commonPuppetOffers().stored.empty());
  EXPECT_TRUE(weapons::commonPuppetOffers().operations.empty());
}

}  // namespace
}  // namespace tarvels::testing
