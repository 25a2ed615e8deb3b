// The audio delay board of the shoot/don't-shoot game, opened from its bar.
#include "game_rig.hpp"

namespace tarvels::games::testing {
namespace {

constexpr const char* kDelay = "QD_Adj_Board_All.QD_Delay_txt";

// Each helper looks its part up by path at the moment of the call, so a test that enters the game
// several times never holds on to a board from an earlier entry.
class Calibrator : public FoFRig {
 public:
  std::shared_ptr<DisplayObject> board() { return part("QD_Adj_Board_All"); }
  // The 600 ms let the opening motion end, so board taps and position checks that follow meet the
  // board at rest. A test that times the first beep has to tap the bar itself.
  void open() {
    tapBar("FoF_Btn_SoundAdj_All");
    h->advance(600);
  }
  void tapBoard(const std::string& button, int times = 1) {
    for (int i = 0; i < times; ++i) tapGame("QD_Adj_Board_All." + button);
  }
  // Empty when no delay is stored, so comparing it with a number also fails if the key was never
  // written.
  std::optional<double> stored() { return store().getNumber(keys::kAudioDelay); }
};

TEST_F(Calibrator, BlinksAndBeepsEveryCycleAndStepsInHundredths) {
  enter();
  EXPECT_EQ(text(kDelay), "0");
  EXPECT_FALSE(board()->visible);
  // Taken before the tap: the first beep must come with the opening itself, not one cycle later.
  double t0 = h->nowMs();
  tapBar("FoF_Btn_SoundAdj_All");
  auto beep = part("QD_Adj_Board_All.QD_Beep");
  EXPECT_TRUE(board()->visible);
  EXPECT_TRUE(beep->visible);
  // Play, Stop and the count are out of reach while the board is open.
  EXPECT_FALSE(part("FoF_Main_Controls.FoF_Btn_Play_All")->mouseEnabled);
  EXPECT_FALSE(part("FoF_Main_Controls.FoF_Btn_ChallengeCount_All")->mouseEnabled);
  h->advance(110);
  EXPECT_FALSE(beep->visible);
  // Brings the clock to 1610 ms after the tap, just past the start of the second 1600 ms cycle.
  h->advance(1600 - 110 + 10);
  EXPECT_TRUE(beep->visible);
  auto beeps = timesOf("GoBeep");
  ASSERT_EQ(beeps.size(), 2u);
  EXPECT_NEAR(beeps[0], t0, 1);
  EXPECT_NEAR(beeps[1] - beeps[0], 1600, 17);

  // Ten steps of 0.01 do not add up to exactly 0.1 in binary floating point, so the readout has to
  // round to show "0.1". The extra Down at the end checks that 0 is the floor.
  tapBoard("QD_Up_Btn", 10);
  EXPECT_EQ(text(kDelay), "0.1");
  tapBoard("QD_Down_Btn", 10);
  EXPECT_EQ(text(kDelay), "0");
  tapBoard("QD_Down_Btn");
  EXPECT_EQ(text(kDelay), "0");

  // Each closing stores the delay and flushes, also unchanged.
  for (const char* closer : {"bar", "save"}) {
    // The first pass closes the board still open from above with the delay back at 0, so the key's
    // presence shows that an unchanged value is stored too. The second reopens it and saves three
    // steps, the 0.03 checked after the loop.
    SCOPED_TRACE(closer);
    if (std::string(closer) == "save") {
      open();
      tapBoard("QD_Up_Btn", 3);
      tapBoard("QD_Save_Btn");
    } else {
      tapBar("FoF_Btn_SoundAdj_All");
    }
    EXPECT_FALSE(game->calibrator().userAdjustingDelay);
    EXPECT_FALSE(store().hasUnflushedChanges());
    EXPECT_TRUE(store().has(keys::kAudioDelay));
    h->advance(600);
    EXPECT_FALSE(board()->visible);
    h->audio().clear();
    // Two full cycles of 1600 ms, so a cycle still running would be heard.
    h->advance(3200);
    EXPECT_EQ(played("GoBeep"), 0) << "no cycle once closed";
  }
  EXPECT_EQ(stored(), 0.03);
  EXPECT_TRUE(part("FoF_Main_Controls.FoF_Btn_Play_All")->mouseEnabled);
}

// The delay runs from 0 to 1 s: a longer one would arm a card after its window.
TEST_F(Calibrator, DelayHeldWithinASecond) {
  struct Case {
    double stored;
    const char* read;
    const char* up;
  };
  // Both ends of the range are kept, and Up at 1 stays at 1. A stored value outside the range is
  // not clamped to the nearer end but read as 0: 1.01 gives "0", and one step up gives "0.01".
  for (const Case& c : {Case{0.99, "0.99", "1"}, Case{1, "1", "1"}, Case{0.09, "0.09", "0.1"}, Case{5, "0", "0.01"},
                        Case{-1, "0", "0.01"}, Case{1.01, "0", "0.01"}}) {
    SCOPED_TRACE(c.stored);
    enter([&](platform::SettingsStore& st) { st.setNumber(keys::kAudioDelay, c.stored); });
    EXPECT_EQ(text(kDelay), c.read);
    open();
    tapBoard("QD_Up_Btn");
    EXPECT_EQ(text(kDelay), c.up);
  }
}

TEST_F(Calibrator, OpensEdgeToEdgeBesideTheBarOnTheHandsSide) {
  for (bool lefty : {false, true}) {
    SCOPED_TRACE(lefty ? "left hand" : "right hand");
    enter([lefty](platform::SettingsStore& st) {
      if (lefty) st.setInt("leftyFlipData", 1);
    });
    auto bar = part("FoF_Main_Controls");
    // Half of each width is the distance between two centres whose edges touch: a bar 100 wide and
    // a board 300 wide would stand 200 apart.
    double offset = (bar->width() + board()->width()) / 2;
    open();
    EXPECT_DOUBLE_EQ(board()->x, lefty ? bar->x + offset : bar->x - offset);
    EXPECT_DOUBLE_EQ(board()->alpha, 1);
    // On the stage, clear of the bar.
    auto b = board()->getBounds(nullptr), a = bar->getBounds(nullptr);
    // These bounds are in stage coordinates, the stage being 1024 wide. The half unit below allows
    // for rounding where the two edges meet.
    EXPECT_GE(b.x, 0);
    EXPECT_LE(b.x + b.w, 1024);
    EXPECT_TRUE(b.x + b.w <= a.x + 0.5 || b.x >= a.x + a.w - 0.5);
  }
}

// Hidden, sent to the background or shown again: an open board is stored and
// closed, and nothing of its cycle sounds afterwards.
TEST_F(Calibrator, OpenBoardStoredWhenTheGameLeavesSight) {
  // The actions capture nothing and get the fixture as an argument, so the table can be built
  // before each case enters the game afresh.
  struct Case {
    const char* what;
    std::function<void(Calibrator&)> act;
  };
  for (const Case& c : {Case{"hidden", [](Calibrator& t) { t.h->tap("qdGame"); }},
                        Case{"background", [](Calibrator& t) { t.h->services().device.deactivate(); }},
                        Case{"settings reloaded",
                             [](Calibrator& t) {
                               t.h->tap("gear_Settings");
                               t.h->advance(800);
                               t.h->tap("gear_Settings");
                             }}}) {
    SCOPED_TRACE(c.what);
    enter();
    open();
    tapBoard("QD_Up_Btn", 20);
    h->advance(50);
    c.act(*this);
    h->advance(100);
    EXPECT_FALSE(game->calibrator().userAdjustingDelay);
    // Twenty steps of 0.01, stored although Save was never pressed.
    EXPECT_EQ(stored(), 0.2);
    // Beeps from while the board was open are dropped first. The 4000 ms after that span two whole
    // cycles.
    h->audio().clear();
    h->advance(4000);
    EXPECT_EQ(played("GoBeep"), 0);
    h->services().device.activate();
  }
}

}  // namespace
}  // namespace tarvels::games::testing
