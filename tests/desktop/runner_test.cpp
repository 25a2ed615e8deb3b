#include "desktop/headless_runner.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "render/surface.hpp"

namespace tarvels::desktop {
namespace {

namespace fs = std::filesystem;

// A fresh folder for the run's store and shots, removed afterwards.
class RunnerTest : public ::testing::Test {
 protected:
  RunnerTest() {
    std::string pattern = (fs::temp_directory_path() / "tarvels-runner-test-XXXXXX").string();
    dir = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    options.assetDir = TARVELS_ASSET_DIR;
    options.outDir = dir / "shots";
    options.dataDir = dir / "data";
  }
  ~RunnerTest() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Runs the script; returns the failure's message, if any.
  std::optional<std::string> run(const std::string& text) {
    auto p = parseScript(text);
    if (p.error) return p.error->message();
    out.str("");
    HeadlessRunner r(options, out);
    auto e = r.run(p.steps);
    if (e) return e->message();
    return std::nullopt;
  }
  bool printed(const std::string& line) const {
    return ("\n" + out.str()).find("\n" + line + "\n") != std::string::npos;
  }

  fs::path dir;
  RunnerOptions options;
  std::ostringstream out;
};

TEST_F(RunnerTest, TheAppStartsOnItsHomeScreen) {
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
  };
  for (const auto& [script, message] : cases) EXPECT_EQ(run(script), message) << script;
}

TEST_F(RunnerTest, AScriptThatIsNoScriptFailsWithTheReason) {
  const std::pair<fs::path, const char*> cases[] = {
      {dir, "is a folder"},
      {"/dev/zero", "line 1: the line is longer than"},
      {dir / "missing.script", "cannot read the script"},
  };
  for (const auto& [script, reason] : cases) {
    std::ostringstream events, errors;
    EXPECT_EQ(runScriptFile(script, options, events, errors), 1) << script;
    EXPECT_NE(errors.str().find(reason), std::string::npos) << script << ": " << errors.str();
  }
}

TEST_F(RunnerTest, ShotsArePngFilesOfTheStage) {
  ASSERT_EQ(run("wait 3000\nshot home.png\n"), std::nullopt);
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
  fs::remove_all(options.dataDir);
  ASSERT_EQ(run(script), std::nullopt);
  EXPECT_EQ(out.str(), first);
  EXPECT_FALSE(first.empty());
}

TEST_F(RunnerTest, QuittingEndsTheRun) {
  auto p = parseScript("wait 3000\ntap homeCloseApp\nwait 1500\ntap quitAll.rateYes\nwait 10\ntap gone\n");
  ASSERT_FALSE(p.error);
  HeadlessRunner r(options, out);
  EXPECT_EQ(r.run(p.steps), std::nullopt);
  EXPECT_TRUE(r.quit());
  EXPECT_EQ(r.skippedFrom(), 5);
}

TEST_F(RunnerTest, LogLinesAreEventsOfTheirOwnKind) {
  ASSERT_EQ(run("key HOME\n"), std::nullopt);
  EXPECT_TRUE(printed("0 log home button pressed")) << out.str();
}

}  // namespace
}  // namespace tarvels::desktop
