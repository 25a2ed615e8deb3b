// The set files are read strictly: a fault anywhere fails the whole load,
// registers nothing and says exactly where it stands.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/harness/harness.hpp"
#include "tutorials/tutorial_loader.hpp"
#include "weapons/families/register_weapon_families.hpp"

namespace tarvels::tutorials {
namespace {

// Runs small JSON set files through the tutorial loader and checks both the error text and what
// ends up registered. The refusal cases start from a good set and swap one piece of text, so the
// fault found is the one planted. Weapon classes must be registered before a load, because a set
// names its puppet's class and the loader looks it up. Results are read in two places: the
// returned error list, and the runtime's classes and symbols, which a refused load must leave
// without the set's names. The later tests use the real asset files, alone, altered or beside a
// broken one.
std::string readAsset(const std::string& name) {
  std::ifstream in(std::filesystem::path(TARVELS_ASSET_DIR) / "tutorials" / name);
  std::stringstream ss;
  // A file that can't be opened gives an empty string here, with no exception. A caller that
  // passes the text on to replaced() then gets its throw, because the text to swap isn't found.
  ss << in.rdbuf();
  return ss.str();
}

// One small set on the M9, right as it stands; each case breaks one thing.
constexpr const char* kSet = R"({
  "set": "tutorial_Visuals_Test",
  "text": "tutorialMsgTest",
  "puppet": { "instance": "tarvel_pistol_01", "class": "M9_All" },
  "row": { "symbol": "warningSymbolsM9" },
  "parts": { "slide": "mc_ChargingHandle", "slide stop": "mc_BoltRelease" },
  "steps": [
    { "label": "01", "class": "tutorial_Test_01", "frames": 30,
      "script": { "1": [{ "set": "slide", "x": -150.05 }, { "symbols": { "1": false } }],
                  "2": ["puppet off"],
                  "10": [{ "tween": "slide", "to": { "x": { "stored": "chargingHandleOpen" } }, "time": 0.5 }],
                  "20": [{ "frame": "slide stop", "to": "BoltReleaseOpen" }] } }
  ]
})";
// The key matches the set's "text" entry. Each pair is a label and its text, and a pair's position
// is its frame, so the first pair must carry the label of the first step, "01".
constexpr const char* kTexts = R"({ "tutorialMsgTest": [["01", "Rack it."]] })";

// Swaps the first occurrence only and works on its own copy, so the fixture stays as it was for
// the next case. It throws when the text to swap is absent: otherwise an edit to the fixture could
// leave a case loading an unbroken set.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
  auto at = s.find(from);
  if (at == std::string::npos) throw std::logic_error("fixture has no " + from);
  return s.replace(at, from.size(), to);
}

// The test framework builds a new fixture for each test, so names registered by one test are not
// there in the next.
struct Loader : ::testing::Test {
  platform::Harness h;
  Loader() { weapons::registerWeaponFamilies(h.runtime().classes); }
  // The file name given here is the one error messages begin with. Texts default to the matching
  // good ones, so a caller need only vary the set.
  TutorialLoadResult load(const std::string& set, const std::string& texts = kTexts) {
    return loadTutorials({{"test.json", set}}, {"texts.json", texts}, h.runtime());
  }
};

TEST_F(Loader, TheFixtureLoadsAndRegistersItsClips) {
  auto r = load(kSet);
  // The message after << is evaluated only when the check fails, so front() is not called on the
  // empty list of a good load.
  ASSERT_TRUE(r.ok()) << r.errors.front();
  // One load registers three names in two places: the step's class among the classes, the set and
  // its texts among the symbols. The refusal cases below check that these same three are absent.
  EXPECT_TRUE(h.runtime().classes.hasClass("tutorial_Test_01"));
  EXPECT_TRUE(h.runtime().symbols.has("tutorial_Visuals_Test"));
  EXPECT_TRUE(h.runtime().symbols.has("tutorialMsgTest"));
}

TEST_F(Loader, EachFaultIsRefusedWhereItStands) {
  // Shared start of the messages about a step whose label and class are both known. Frames and
  // actions follow it, with actions counted from 1: the "symbols" entry is action 2 of frame 1.
  const std::string step = "test.json: set 'tutorial_Visuals_Test', step '01' (tutorial_Test_01)";
  struct Case {
    const char* what;
    std::string set, texts, error;
  };
  // Openings and closings balance, so depth is the only thing wrong with this value.
  std::string deep = std::string(70, '[') + std::string(70, ']');
  std::string zeros;  // where the reader stops: the levels under steps[0].drawings, up to the limit
  // The root object, "steps", its first entry and the outermost array of "drawings" make four
  // levels; sixty more reach the limit of 64.
  for (int i = 0; i < 60; ++i) zeros += "[0]";
  // Expected errors are written out whole, hints included, so a change of wording in the loader
  // must be repeated here. For the tween case, at 30 frames a second 0.5 s from frame 10 ends at
  // frame 25, inside the loop; 0.7 s is 21 frames and ends at 31, one past it.
  const Case cases[] = {
      {"unknown key", replaced(kSet, "\"time\": 0.5", "\"time\": 0.5, \"eas\": \"linear\""), kTexts,
       step + ", frame 10, action 1: unknown key 'eas' (did you mean 'ease'?)"},
      {"unknown path", replaced(kSet, "\"mc_BoltRelease\"", "\"mc_BoltReleas\""), kTexts,
       "test.json: set 'tutorial_Visuals_Test', part 'slide stop': no part 'mc_BoltReleas' in 'tarvel_pistol_01' "
       "(of 'tarvel_pistol_01.mc_BoltReleas')"},
      {"missing label", replaced(kSet, "BoltReleaseOpen", "BoltReleaseOpened"), kTexts,
       step + ", frame 20, action 1: no frame labelled 'BoltReleaseOpened' in 'tarvel_pistol_01.mc_BoltRelease' "
              "(did you mean 'BoltReleaseOpen'?)"},
      {"frame past the loop", replaced(kSet, "\"20\":", "\"31\":"), kTexts,
       step + ", frame 31: past the step's last frame 30"},
      {"loop shorter than its tween", replaced(kSet, "\"time\": 0.5", "\"time\": 0.7"), kTexts,
       step + ", frame 10: its motion ends at frame 31, past the loop of 30 frames"},
      {"unregistered puppet", replaced(kSet, "\"M9_All\"", "\"M9_Al\""), kTexts,
       "test.json: set 'tutorial_Visuals_Test', puppet: no weapon class 'M9_Al' is registered"},
      {"name not offered", replaced(kSet, "chargingHandleOpen", "chargingHandleOpened"), kTexts,
       step + ", frame 10, action 1, 'x': 'M9_All' stores no 'chargingHandleOpened' (did you mean "
              "'chargingHandleOpen'?)"},
      {"operation not offered", replaced(kSet, "\"puppet off\"", "{ \"call\": \"showBullets\" }"), kTexts,
       step + ", frame 2, action 1: 'M9_All' offers no operation 'showBullets'"},
      {"symbol the row lacks", replaced(kSet, "\"1\": false", "\"6\": false"), kTexts,
       step + ", frame 1, action 2: the row 'warningSymbolsM9' has no symbol 6"},
      {"texts labelled otherwise", kSet, R"({ "tutorialMsgTest": [["02", "Rack it."]] })",
       "test.json: set 'tutorial_Visuals_Test', step '01': frame 1 of 'tutorialMsgTest' is labelled '02'"},
      {"duplicate class", replaced(kSet, "\"tutorial_Test_01\"", "\"M9_All\""), kTexts,
       "test.json: set 'tutorial_Visuals_Test', step '01' (M9_All): the class name 'M9_All' is taken"},
      // Numbers nothing could show, bounded as the drawings bound theirs.
      {"puppet scale past 100", replaced(kSet, "\"class\": \"M9_All\" }", "\"class\": \"M9_All\", \"scale\": 1e308 }"), kTexts,
       "test.json: set 'tutorial_Visuals_Test', puppet: 'scale' must be from -100 to 100"},
      {"row far off", replaced(kSet, "\"symbol\": \"warningSymbolsM9\" }", "\"symbol\": \"warningSymbolsM9\", \"x\": -1e6 }"),
       kTexts, "test.json: set 'tutorial_Visuals_Test', row: 'x' must be from -100000 to 100000"},
      {"a place past the stage's world", replaced(kSet, "-150.05", "1e308"), kTexts,
       step + ", frame 1, action 1, 'x': the value must be from -100000 to 100000"},
      {"alpha below 0", replaced(kSet, "\"x\": -150.05", "\"alpha\": -1"), kTexts,
       step + ", frame 1, action 1, 'alpha': the value must be from 0 to 1"},
      {"a step past any place", replaced(kSet, "\"x\": -150.05", "\"rotation\": { \"by\": 1e6 }"), kTexts,
       step + ", frame 1, action 1, 'rotation': 'by' must be from -100000 to 100000"},
      {"a factor past 100", replaced(kSet, "\"x\": -150.05", "\"width\": { \"times\": 1e4 }"), kTexts,
       step + ", frame 1, action 1, 'width': 'times' must be from -100 to 100"},
      {"a stored place moved past any place",
       replaced(kSet, "{ \"stored\": \"chargingHandleOpen\" }", "{ \"stored\": \"chargingHandleOpen\", \"plus\": 1e300 }"),
       kTexts, step + ", frame 10, action 1, 'x': 'plus' must be from -100000 to 100000"},
      {"a step's row placed past 100", replaced(kSet, "\"frames\": 30,", "\"frames\": 30, \"row\": { \"scale\": 1e308 },"),
       kTexts, step + ", row: 'scale' must be from -100 to 100"},
      {"a step's row given another drawing",
       replaced(kSet, "\"frames\": 30,", "\"frames\": 30, \"row\": { \"x\": 5, \"symbol\": \"warningSymbolsM9\" },"), kTexts,
       step + ", row: unknown key 'symbol'"},
      {"a step's row neither a flag nor a place", replaced(kSet, "\"frames\": 30,", "\"frames\": 30, \"row\": 1,"), kTexts,
       step + ": 'row' must be true, false or a place {x, y, scale}"},
      // What a file could leave out or fill with free text is refused too.
      {"no puppet", replaced(kSet, "\"puppet\": { \"instance\": \"tarvel_pistol_01\", \"class\": \"M9_All\" },", ""),
       kTexts, "test.json: set 'tutorial_Visuals_Test': missing 'puppet'"},
      {"no row", replaced(kSet, "\"row\": { \"symbol\": \"warningSymbolsM9\" },", ""), kTexts,
       "test.json: set 'tutorial_Visuals_Test': missing 'row'"},
      {"free text as the puppet's instance", replaced(kSet, "\"tarvel_pistol_01\", \"class\"", "\"tarvel pistol\\n\", \"class\""),
       kTexts, "test.json: set 'tutorial_Visuals_Test', puppet: 'instance' must be a name of letters, digits and '_'"},
      {"free text as a step's class", replaced(kSet, "\"tutorial_Test_01\"", "\"tutorial Test 01!\""), kTexts,
       "test.json: set 'tutorial_Visuals_Test', step '01': 'class' must be a name of letters, digits and '_'"},
      {"nested too deep", replaced(kSet, "\"frames\": 30,", "\"frames\": 30, \"drawings\": " + deep + ","), kTexts,
       "test.json: steps[0].drawings" + zeros + " is nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own runtime, so a name left behind by one case can't make a later one
    // fail as a duplicate. The weapon families have to be registered again for it.
    platform::Harness fresh;
    weapons::registerWeaponFamilies(fresh.runtime().classes);
    auto r = loadTutorials({{"test.json", c.set}}, {"texts.json", c.texts}, fresh.runtime());
    // Exactly one error: a single fault must not set off follow-up messages. This check also
    // guards front() below, and when it fails it ends the whole test, leaving later cases unrun.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors.front(), c.error);
    EXPECT_FALSE(fresh.runtime().classes.hasClass("tutorial_Test_01")) << "a failed load registers nothing";
    EXPECT_FALSE(fresh.runtime().symbols.has("tutorial_Visuals_Test"));
    EXPECT_FALSE(fresh.runtime().symbols.has("tutorialMsgTest"));
  }
}

// One broken file fails the whole load, the real sets with it.
TEST_F(Loader, OneBrokenFileFailsTheWholeLoad) {
  // With the loop cut to 1 frame, the script's frames 2, 10 and 20 all lie past its end. The
  // intact set is listed first, so registering each file as soon as it was read would show up in
  // the checks below.
  auto r = loadTutorials({{"m9.json", readAsset("m9.json")}, {"test.json", replaced(kSet, "\"frames\": 30", "\"frames\": 1")}},
                         {"texts.json", readAsset("texts.json")}, h.runtime());
  ASSERT_FALSE(r.ok());
  EXPECT_FALSE(h.runtime().classes.hasClass("tutorial_M9_Visual_01_722"));
  EXPECT_FALSE(h.runtime().symbols.has("tutorial_Visuals_M9"));
}

// The M4 once showed the SMG's texts, which have no 02b: that pairing is refused.
TEST_F(Loader, ASetOnAnotherSetsTextsIsRefused) {
  // The quotes are part of the searched text, so only the complete name matches. The set is
  // otherwise the real one, and both sets' texts come from the same real file.
  auto r = loadTutorials({{"m4.json", replaced(readAsset("m4.json"), "\"tutorialMsgM4\"", "\"tutorialMsgSMG\"")}},
                         {"texts.json", readAsset("texts.json")}, h.runtime());
  ASSERT_FALSE(r.ok());
  // Texts are matched to steps by position: step 02b is third in its set, and the third SMG text
  // is labelled 02c. The message names the first place where the two lists part.
  EXPECT_EQ(r.errors.front(), "m4.json: set 'tutorial_Visuals_M4', step '02b': frame 3 of 'tutorialMsgSMG' is labelled '02c'");
  EXPECT_FALSE(h.runtime().symbols.has("tutorial_Visuals_M4"));
}

TEST_F(Loader, TheRealSetsLoad) {
  // Goes through the folder entry point, where the other tests hand over file contents directly.
  auto r = loadTutorialFolder(std::filesystem::path(TARVELS_ASSET_DIR) / "tutorials", h.runtime());
  ASSERT_TRUE(r.ok()) << r.errors.front();
  // An empty error list alone doesn't show that anything was loaded, so at least one set must come
  // back too.
  EXPECT_FALSE(r.sets.empty());
}

}  // namespace
}  // namespace tarvels::tutorials
