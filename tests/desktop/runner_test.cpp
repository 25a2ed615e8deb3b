/*
 * Plays scripts against the real app inside the test process and checks the events, pictures,
 * status and time that come out. parseScript turns text into steps and HeadlessRunner carries them
 * out, writing event lines to a stream; runScriptFile does the same from a path, returning an exit
 * status and putting faults on a second stream. The fixture gives each test a temporary folder for
 * its store and shots. Runs within one test share that store unless the test removes it, which
 * matters wherever two runs are compared. Tests with faulty assets work on a copy of the asset
 * folder.
 */
#include "desktop/headless_runner.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "app/app.hpp"
#include "platform/services/services.hpp"
#include "platform/sound/recorder_backend.hpp"
#include "app/app_document.hpp"
#include "link/mollrake_example.hpp"
#include "render/surface.hpp"

namespace tarvels::desktop {
namespace {

namespace fs = std::filesystem;

// A fresh folder for the run's store and shots, removed afterwards.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    // mkdtemp writes the folder's real name over the six X's in place, so the pattern must be a
    // string that can be changed.
    std::string pattern = (fs::temp_directory_path() / "tarvels-runner-test-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    options.assetDir = TARVELS_ASSET_DIR;
    options.outDir = dir / "shots";
    options.dataDir = dir / "data";
  }
  ~RunnerTest() override {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs the script; returns the failure's message, if any.
  std::optional<std::string> run(const std::string& text) {
    // A script that does not parse comes back in the same way as a step that fails, so callers
    // compare the message to tell them apart.
    auto p = parseScript(text);
    if (p.error) return p.error->message();
    out.str("");
    // A new runner each time means no touch or screen carries over from an earlier call; the store
    // in options.dataDir does.
    HeadlessRunner r(options, out);
    auto e = r.run(p.steps);
    if (e) return e->message();
    return std::nullopt;
  }
  // Matches a whole line, not a part of one: "0 log x" is not found in "10 log x". The line break
  // put in front lets the first line match too.
  bool printed(const std::string& line) const {
    return ("\n" + out.str()).find("\n" + line + "\n") != std::string::npos;
  }

  fs::path dir;
  RunnerOptions options;
  std::ostringstream out;
};

// A long run keeps its memory flat: the recorders keep a window of what the
// printer has not read yet (it reads at each tick), and twenty minutes of
// the M134's bursts leave no more objects, tweens or calls behind than its
// first minute did.
TEST_F(RunnerTest, ALongBurstKeepsTheRunnerFlat) {
  // Goes from the home screen to the M134, taps its unlimited ammo and smoke buttons, saves, and
  // taps the safety, all before the first burst. The waits give the screens time to change before
  // the next tap looks up its object.
  std::string open = "wait 3000\ntap homeSelectTarvel\nwait 3000\n";
  for (int i = 0; i < 4; ++i) open += "tap selecitonLeftArrow\nwait 700\n";
  open +=
      "tap selectionWeaponImgAll\nwait 1500\n"
      "tap gear_Settings\nwait 400\ntap settings_Menu_All_M134.settings_tab_02\n"
      "tap settings_Menu_All_M134.settings_tab_Options_02.settings_btn_UnlimitedAmmo\n"
      "tap settings_Menu_All_M134.settings_tab_Options_02.settings_btn_Smoke\n"
      "tap settings_Menu_All_M134.settings_btn_Save\nwait 400\n"
      "drag 2 stage_m134.mc_hitbox_Track 0 -40 200\nwait 1000\n"
      "tap stage_m134.mc_hitbox_Safety\nwait 300\n";
  // One burst takes 800 + 400 = 1200 ms of script time, so 50 make a minute and 1000 make twenty.
  auto bursts = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "down 1 stage_m134.mc_hitbox_Trigger\nwait 800\nup 1\nwait 400\n";
    return s;
  };
  // A minute of bursts, then twenty more.
  auto first = parseScript(open + bursts(50)), rest = parseScript(bursts(1000));
  ASSERT_FALSE(first.error);
  ASSERT_FALSE(rest.error);
  out.str("");
  // One runner plays both scripts, so the second goes on in the same app where the first stopped.
  // The fixture's run() would start the app afresh and there would be nothing to compare.
  HeadlessRunner r(options, out);
  ASSERT_FALSE(r.run(first.steps));
  auto& rt = r.services().runtime;
  // Counts an object and everything below it. It is a std::function because the lambda has to call
  // itself by name.
  std::function<std::size_t(const platform::DisplayObject&)> objects = [&](const platform::DisplayObject& o) {
    std::size_t n = 1;
    if (auto* c = o.asContainer())
      for (const auto& k : c->children()) n += objects(*k);
    return n;
  };
  // The baseline is taken after the first minute, so whatever the app sets up once and keeps is
  // already counted in it.
  const std::size_t tree = objects(*rt.stage), tweens = rt.tweens.tweenCount(), calls = rt.tweens.delayedCallCount();
  // The cast is unchecked and holds only as long as the headless runner's audio is a
  // RecorderBackend.
  const auto& audio = static_cast<const platform::RecorderBackend&>(*r.services().audio);
  const std::size_t recordedBefore = audio.recorded();
  ASSERT_FALSE(r.run(rest.steps));
  const std::size_t recorded = audio.recorded();
  // recorded() goes on counting sounds whose entries have been dropped. Unless more than two
  // windows' worth were recorded, the limit on entries() below would hold without proving that
  // anything is dropped.
  EXPECT_GT(recorded - recordedBefore, 2 * HeadlessRunner::kRecorderWindow) << "the bursts recorded too little to fill the window";
  EXPECT_LE(audio.entries().size(), 2 * HeadlessRunner::kRecorderWindow);
  // Objects come and go with each shot (cases, links, puffs); a few in flight either way.
  EXPECT_LE(objects(*rt.stage), tree + 64);
  EXPECT_LE(rt.tweens.tweenCount(), tweens + 64);
  EXPECT_LE(rt.tweens.delayedCallCount(), calls + 64);
}

TEST_F(RunnerTest, TheAppStartsOnItsHomeScreen) {
  // The wait is there because the label is reported only once the clock has run up to the home
  // screen.
  ASSERT_EQ(run("wait 3000\n"), std::nullopt) << out.str();
  EXPECT_NE(out.str().find(" screen home\n"), std::string::npos) << out.str();
}

TEST_F(RunnerTest, AStepThatCannotRunGivesItsLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"wait 3000\n\ntap no_such_object\n", "line 3: no object at path 'no_such_object'"},
      {"up 4\n", "line 1: touch 4 is not down"},
      {"move 2 10 10\n", "line 1: touch 2 is not down"},
      {"down 1 5 5\ndown 1 6 6\n", "line 2: touch 1 is already down"},
      {"wait 3000\ndown 2 no_such_object\n", "line 2: no object at path 'no_such_object'"},
      {"wait 3000\nslide 1 homeSelectTarvel nowhere 100\n", "line 2: no object at path 'nowhere'"},
      {"wait 3000\ntype hello\n", "line 2: no text field takes typing"},
      {"wait 3000\nkeyboard close\n", "line 2: the soft keyboard is not open"},
  };
  // Each row gets its own runner, so the touch left down by one script does not disturb the next.
  for (const auto& [script, message] : cases) EXPECT_EQ(run(script), message) << script;
}

// Typed text reaches the focused field and its store line is escaped.
TEST_F(RunnerTest, TypingEngravesTheKimbersSlide) {
  std::string script = "wait 3000\ntap homeSelectTarvel\nwait 3000\n";
  for (int i = 0; i < 4; ++i) script += "tap selecitonRightArrow\nwait 700\n";
  // After C++ unescaping the script types say "hi" \o/ and the store line shows it as say \"hi\"
  // \\o/, with both the quotes and the backslash escaped.
  script += "tap selectionWeaponImgAll\nwait 2500\ntap acc_Menu_Kim1911_All.enter_Slide_txt\nwait 600\n"
            "type say \"hi\" \\o/\nkeyboard close\nwait 1000\n";
  ASSERT_EQ(run(script), std::nullopt) << out.str();
  EXPECT_NE(out.str().find("store slideTextInputKim1911Data=\"say \\\"hi\\\" \\\\o/\""), std::string::npos)
      << out.str();
}

TEST_F(RunnerTest, AScriptThatIsNoScriptFailsWithTheReason) {
  // A FIFO nobody writes to would block the read for ever; a device may never end.
  const fs::path fifo = dir / "fifo.script";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path longLine = dir / "long.script";
  // The unnamed stream closes at the end of the statement, so the whole line is on disk before the
  // script is read.
  std::ofstream(longLine) << std::string(5000, 'w') << "\n";
  const std::pair<fs::path, const char*> cases[] = {
      {dir, "is a folder"},
      {fifo, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {longLine, "line 1: the line is longer than"},
      {dir / "missing.script", "cannot read the script"},
  };
  for (const auto& [script, reason] : cases) {
    std::ostringstream events, errors;
    EXPECT_EQ(runScriptFile(script, options, events, errors), 1) << script;
    EXPECT_NE(errors.str().find(reason), std::string::npos) << script << ": " << errors.str();
    // The script is refused before a single event is written, so a caller never sees half a run.
    EXPECT_EQ(events.str(), "") << script;
  }
}

TEST_F(RunnerTest, ShotsArePngFilesOfTheStage) {
  ASSERT_EQ(run("wait 3000\nshot home.png\n"), std::nullopt);
  // The picture is found under outDir by the name given in the script.
  auto picture = render::Surface::readPng((options.outDir / "home.png").string());
  ASSERT_FALSE(picture.empty());
  EXPECT_EQ(picture.width(), 1024);
  EXPECT_EQ(picture.height(), 600);
}

TEST_F(RunnerTest, TheSameScriptAndSeedGiveTheSameEvents) {
  const std::string script = "wait 3000\ntap homeSelectTarvel\nwait 1500\nkey BACK\nwait 1500\n";
  options.seed = 7;
  ASSERT_EQ(run(script), std::nullopt);
  std::string first = out.str();
  // Without this the second run would find the first one's store and count its visit as 2 instead
  // of 1, so the events would differ even with the same seed.
  fs::remove_all(options.dataDir);
  ASSERT_EQ(run(script), std::nullopt);
  EXPECT_EQ(out.str(), first);
  EXPECT_FALSE(first.empty());
}

TEST_F(RunnerTest, QuittingEndsTheRun) {
  // The last tap names an object that does not exist and would fail the run if it were reached. A
  // run without an error therefore shows that the steps after quitting are left out.
  auto p = parseScript("wait 3000\ntap homeCloseApp\nwait 1500\ntap quitAll.rateYes\nwait 10\ntap gone\n");
  ASSERT_FALSE(p.error);
  HeadlessRunner r(options, out);
  EXPECT_EQ(r.run(p.steps), std::nullopt);
  EXPECT_TRUE(r.quit());
  EXPECT_EQ(r.skippedFrom(), 5);
}

// An await goes at the real clock's pace: a peer lives on a clock of its own.
TEST_F(RunnerTest, AnAwaitedLinkLineEndsTheWaitElseTheRunFailsInRealTime) {
  auto p = parseScript(
      "wait 3000\n"
      "await link connect 2000\n"
      "await link receive M134FIRE 300\n");
  ASSERT_FALSE(p.error);
  HeadlessRunner r(options, out);
  // Starts the link before any step has run, so its connect line can come out during the first
  // wait, ahead of the await that asks for it.
  r.app().document().linkController<link::MollrakeExample>()->init();
  const auto start = std::chrono::steady_clock::now();
  auto e = r.run(p.steps);
  const auto took = std::chrono::steady_clock::now() - start;
  ASSERT_TRUE(e);
  // No peer posts anything here, so the second await has to run into its limit of 300 ms.
  EXPECT_EQ(e->message(), "line 3: no link receive 'M134FIRE' within 300 ms");
  // Measured on the real clock: if the await ran on script time, the 300 ms would pass almost at
  // once.
  EXPECT_GE(took, std::chrono::milliseconds(300));
  const auto text = out.str();
  // The check below cuts out the time in front of this match. If the match is on the first line,
  // rfind gives npos, and npos + 1 wraps round to 0, the start of the text.
  const auto at = text.find(" link connect ");
  ASSERT_NE(at, std::string::npos) << text;
  // Asked for before the first step, told at the first tick: an await takes a line seen before it.
  EXPECT_EQ(text.substr(text.rfind('\n', at) + 1, at - text.rfind('\n', at) - 1), "16");
}

TEST_F(RunnerTest, LogLinesAreEventsOfTheirOwnKind) {
  ASSERT_EQ(run("key HOME\n"), std::nullopt);
  // No wait comes before the key, so the line carries time 0.
  EXPECT_TRUE(printed("0 log home button pressed")) << out.str();
}

}  // namespace
}  // namespace tarvels::desktop

namespace tarvels::desktop {
namespace {

// The app's own assets copied, with one file changed by `edit` (text replaced).
struct AssetEdit {
  std::string file;  // under the asset folder
  // Only the first place where `from` occurs is replaced, so it must be long enough to pick out
  // the intended entry.
  std::string from, to;
};

// What a user sees when the app meets one bad file: the exit status, a bound on the
// time it takes to say so, and what stands on standard error and among the events.
struct BadFileCase {
  const char* what;
  std::vector<AssetEdit> edits;
  // A bare pointer that owns nothing: the text it points to must live as long as the table does.
  const char* script;                  // run from a regular file unless fifo
  bool fifo;
  int status;
  double seconds;                      // wall-clock bound, on a busy machine
  // A leading line break ties a piece to the start of a line and a trailing one to its end; a
  // piece without either may stand anywhere.
  std::vector<std::string> stderrHas;  // each on a line of its own where it begins with two spaces
  std::vector<std::string> eventsHave;
  std::vector<std::string> eventsLack;
};

// The rows show two grades of fault. A bad drawing stops the app before any screen, with status 1
// and the file, entry and fault on standard error; a bad sound recipe costs that one sound, is
// reported among the events, and the run still ends with 0.
TEST_F(RunnerTest, EachBadFileIsSaidPlainlyWithinItsBound) {
  const std::string pistol = std::string(TARVELS_ASSET_DIR) + "/../tests/desktop/pistol.script";
  std::ifstream pin(pistol);
  // Kept in a variable of its own because a row below holds a pointer into it.
  const std::string pistolText(std::istreambuf_iterator<char>(pin), {});
  // The raw strings must match the asset files character for character, spaces included; a change
  // to the layout of those files breaks the rows.
  const std::vector<BadFileCase> cases = {
      {"a drawing turned 1e300 degrees",
       {{"symbols/app_document.json", R"({ "name": "homeSelectTarvel", "symbol": "home_SelectButton", "x": 40, "y": 150 })",
         R"({ "name": "homeSelectTarvel", "symbol": "home_SelectButton", "x": 40, "y": 150, "rotation": 1e300 })"}},
       "wait 3000\n", false, 1, 15,
       {"tarvels: a drawing cannot be loaded, so the app cannot start:\n", "\n  file:  ",
        "app_document.json\n", "\n  entry: symbol '", "child 'homeSelectTarvel'\n",
        "\n  fault: 'rotation' is 1e+300, beyond what can be drawn"},
       {},
       {" screen "}},
      {"a drawing with a word for a number",
       {{"symbols/app_document.json", R"({ "name": "homeBkgd", "symbol": "app_Background", "alpha": 0.0 })",
         R"({ "name": "homeBkgd", "symbol": "app_Background", "alpha": "none" })"}},
       "wait 3000\n", false, 1, 15,
       {"\n  entry: symbol '", "child 'homeBkgd'\n", "\n  fault: 'alpha' must be a number, not a string"},
       {},
       {" screen "}},
      {"a broken drawing file",
       {{"symbols/app_document.json", "{", "{{"}},
       "wait 3000\n", false, 1, 15,
       {"app_document.json\n", "\n  fault: parse error"},
       {},
       {" screen "}},
      {"one bad sound recipe",
       {{"sounds/pistol_1911.json", R"({"kind": "clack", "pitchHz": 700, "lengthMs": 45, "gain": 0.7})",
         R"({"kind": "clack", "pitchHz": 700, "lengthMs": 0, "gain": 0.7})"}},
       pistolText.c_str(), false, 0, 60,
       {},
       {" log sound recipes: ", "pistol_1911.json: sound 'SlideBack1911': ", " sound PistolMagSlideIn\n",
        " sound SlideForward1911\n", " sound M9Shot\n", " screen weapon01\n"},
       {" sound SlideBack1911\n"}},
      {"a script that is a FIFO with no writer", {}, "", true, 1, 15, {"is not a regular file"}, {}, {" screen "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path assets = dir / "assets";
    // Starts again from an unchanged copy, so the edits of one row do not pile up on the next.
    fs::remove_all(assets);
    fs::copy(TARVELS_ASSET_DIR, assets, fs::copy_options::recursive);
    for (const auto& e : c.edits) {
      std::ifstream in(assets / e.file);
      std::string text(std::istreambuf_iterator<char>(in), {});
      auto at = text.find(e.from);
      // Without this check an edit that no longer matches would leave the file good, and the row
      // would test nothing.
      ASSERT_NE(at, std::string::npos) << e.file << ": " << e.from;
      text.replace(at, e.from.size(), e.to);
      std::ofstream(assets / e.file, std::ios::trunc) << text;
    }
    const fs::path script = dir / "case.script";
    // The path is used by every row: mkfifo fails on a name that already exists, so the regular
    // file of the row before has to go first.
    fs::remove(script);
    if (c.fifo)
      ASSERT_EQ(::mkfifo(script.c_str(), 0600), 0);
    else
      std::ofstream(script) << c.script;
    RunnerOptions o = options;
    o.assetDir = assets;
    // An empty store makes each row a first start, whatever the row before it saved.
    fs::remove_all(o.dataDir);
    std::ostringstream events, errors;
    const auto start = std::chrono::steady_clock::now();
    const int status = runScriptFile(script, o, events, errors);
    // The bound is on real time, which is what catches a read that blocks for long on the FIFO or
    // a drawing that takes too long to work out.
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(status, c.status) << errors.str();
    EXPECT_LT(took, c.seconds);
    // The line break put in front lets a piece that begins with one match on the very first line
    // as well.
    const std::string err = "\n" + errors.str(), ev = "\n" + events.str();
    for (const auto& s : c.stderrHas) EXPECT_NE(err.find(s), std::string::npos) << s << "\nin:" << err;
    for (const auto& s : c.eventsHave) EXPECT_NE(ev.find(s), std::string::npos) << s << "\nin:" << ev.substr(0, 3000);
    for (const auto& s : c.eventsLack) EXPECT_EQ(ev.find(s), std::string::npos) << s << "\nin:" << ev.substr(0, 3000);
  }
}

}  // namespace
}  // namespace tarvels::desktop
