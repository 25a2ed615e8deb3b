/*
 * Feeds script text to parseScript, as a string or as a stream, and checks the result: a list of
 * steps, or an error holding a line number and a reason. No step is carried out here. Tests of
 * good input assert that the error is unset and, before indexing, mostly that the step count fits.
 * Tests of bad input look for the reason given, and the stream tests use a source that never ends
 * to show that reading stops at the size limits.
 */
#include "desktop/script.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <streambuf>

namespace tarvels::desktop {
namespace {

using Kind = Step::Kind;

TEST(Script, ParsesEveryStepWithItsLineNumber) {
  auto p = parseScript(
      "# start\n"
      "wait 2600\n"
      "\n"
      "down 1 10.5 -20   # a comment after a step\n"
      "move 1 30 40\n"
      "up 1\n"
      "tap stage_Pistol.mc_hitbox_MagRelease\n"
      "drag 2 homeSelectTarvel 100 -5 250\n"
      "slide 3 a.b c 400\n"
      "key SEARCH\n"
      "shake\n"
      "tilt 0.5 -0.25 1\n"
      "background\n"
      "foreground\n"
      "\tshot home.png\r\n");
  ASSERT_FALSE(p.error) << p.error->message();
  // Fifteen lines less the comment and the blank one leave 13 steps. A wrong count has to stop the
  // test here, since the indexing below would run past the vector.
  ASSERT_EQ(p.steps.size(), 13u);
  const auto& s = p.steps;
  EXPECT_EQ(s[0].kind, Kind::Wait);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_EQ(s[0].ms, 2600);
  EXPECT_EQ(s[1].kind, Kind::Down);
  EXPECT_EQ(s[1].line, 4);
  EXPECT_EQ(s[1].id, 1);
  // Exact comparison is fine for these values: 10.5, -20 and -0.25 have exact binary forms.
  EXPECT_EQ(s[1].x, 10.5);
  EXPECT_EQ(s[1].y, -20);
  EXPECT_EQ(s[2].kind, Kind::Move);
  EXPECT_EQ(s[3].kind, Kind::Up);
  EXPECT_EQ(s[4].path, "stage_Pistol.mc_hitbox_MagRelease");
  EXPECT_EQ(s[5].kind, Kind::Drag);
  EXPECT_EQ(s[5].id, 2);
  EXPECT_EQ(s[5].path, "homeSelectTarvel");
  EXPECT_EQ(s[5].x, 100);
  EXPECT_EQ(s[5].y, -5);
  EXPECT_EQ(s[5].ms, 250);
  EXPECT_EQ(s[6].path, "a.b");
  EXPECT_EQ(s[6].path2, "c");
  EXPECT_EQ(s[6].ms, 400);
  EXPECT_EQ(s[7].key, platform::Key::Search);
  EXPECT_EQ(s[8].kind, Kind::Shake);
  EXPECT_EQ(s[9].z, 1);
  EXPECT_EQ(s[9].y, -0.25);
  EXPECT_EQ(s[10].kind, Kind::Background);
  EXPECT_EQ(s[11].kind, Kind::Foreground);
  // The shot line starts with a tab and ends in CR LF; neither may end up in the file name.
  EXPECT_EQ(s[12].file, "home.png");
  EXPECT_EQ(s[12].line, 15);
}

TEST(Script, AnAwaitNamesTheLinkLineItWaitsFor) {
  auto p = parseScript("await link neighbor+ 10000\nawait link receive M134FIRE 2500\n");
  ASSERT_FALSE(p.error) << p.error->message();
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_EQ(p.steps[0].kind, Step::Kind::Await);
  // An await reuses the fields of other steps: path holds the kind of link line and file the
  // optional action.
  EXPECT_EQ(p.steps[0].path, "neighbor+");
  // With no action, the word after the kind is the time, so 10000 lands in ms and file stays
  // empty.
  EXPECT_EQ(p.steps[0].file, "");
  EXPECT_EQ(p.steps[0].ms, 10000);
  EXPECT_EQ(p.steps[1].path, "receive");
  EXPECT_EQ(p.steps[1].file, "M134FIRE");
  EXPECT_EQ(p.steps[1].ms, 2500);
}

// Typing takes the rest of the line, its words joined by one space.
TEST(Script, TypeTakesTheRestOfTheLine) {
  auto p = parseScript("type TARVELS   one\ntype x\nkeyboard close\n");
  ASSERT_FALSE(p.error) << p.error->message();
  ASSERT_EQ(p.steps.size(), 3u);
  EXPECT_EQ(p.steps[0].kind, Step::Kind::Type);
  EXPECT_EQ(p.steps[0].text, "TARVELS one");
  EXPECT_EQ(p.steps[1].text, "x");
  EXPECT_EQ(p.steps[2].kind, Step::Kind::KeyboardClose);
}

TEST(Script, ADownAtANamedPartKeepsThePathForTheRun) {
  auto p = parseScript("down 4 stage_MP5.mc_hitbox_Trigger\ndown 2 10 20\n");
  ASSERT_FALSE(p.error) << p.error->message();
  ASSERT_EQ(p.steps.size(), 2u);
  EXPECT_EQ(p.steps[0].kind, Kind::Down);
  EXPECT_EQ(p.steps[0].id, 4);
  EXPECT_EQ(p.steps[0].path, "stage_MP5.mc_hitbox_Trigger");
  // The empty path is what tells a down at a point from a down at a part.
  EXPECT_TRUE(p.steps[1].path.empty()) << "a down at a point names no part";
  EXPECT_EQ(p.steps[1].y, 20);
}

TEST(Script, EmptyAndCommentOnlyScriptsHaveNoSteps) {
  for (const char* text : {"", "\n\n", "# nothing\n   # more\n", "   \t  "}) {
    auto p = parseScript(text);
    EXPECT_FALSE(p.error) << text;
    EXPECT_TRUE(p.steps.empty()) << text;
  }
}

struct BadCase {
  // Holds no newline; the test adds it.
  const char* line;
  const char* reason;  // a fragment of the reason given
};

TEST(Script, ABadLineGivesItsNumberAndReason) {
  // Several rows sit just past a limit: 3600001 ms is one over an hour, 99999999999 does not fit
  // 32 bits, and 1e400 is above the largest double. With two arguments a down is read in its path
  // form, so "down 1 10" is refused for its path, not for a missing Y.
  const BadCase cases[] = {
      {"jump 3", "unknown step 'jump'"},
      {"WAIT 10", "unknown step 'WAIT'"},
      {"wait", "expected wait MS, got 0 arguments"},
      {"await link", "expected await link KIND [ACTION] MS, got 1 arguments"},
      {"await link receive", "expected await link KIND [ACTION] MS, got 2 arguments"},
      {"await sound x 10", "only the link is awaited"},
      {"await link arrive 10", "not 'arrive'"},
      {"await link receive M134FIRE soon", "MS is not a number: 'soon'"},
      {"await link receive a b 10", "got 5 arguments"},
      {"wait 10 20", "expected wait MS, got 2 arguments"},
      {"wait ten", "MS is not a number: 'ten'"},
      {"wait 10ms", "MS is not a number: '10ms'"},
      {"wait -1", "MS must not be negative"},
      {"wait nan", "MS is not a number"},
      {"wait inf", "MS is not a number"},
      {"wait 3600001", "longer than an hour"},
      {"down 1 10", "expected down ID X Y or down ID PATH: '10' is not a path"},
      {"down 1", "expected down ID X Y or down ID PATH, got 1 argument"},
      {"down x 10 10", "touch id is not a whole number"},
      {"down -1 10 10", "touch id is not a whole number"},
      {"down 1.5 10 10", "touch id is not a whole number"},
      {"down 99999999999 10 10", "touch id is not a whole number"},
      {"move 1 10 y", "Y is not a number: 'y'"},
      {"up", "expected up ID"},
      {"tap", "expected tap PATH"},
      {"tap a..b", "path has an empty instance name"},
      {"tap .a", "path has an empty instance name"},
      {"tap a.", "path has an empty instance name"},
      {"drag 1 p 10 10", "expected drag ID PATH DX DY MS"},
      {"drag 1 p 10 z 100", "DY is not a number"},
      {"drag 1 p 10 10 -5", "MS must not be negative"},
      {"slide 1 a b", "expected slide ID PATH1 PATH2 MS"},
      {"key back", "unknown key 'back'"},
      {"key ENTER", "unknown key 'ENTER'"},
      {"shake now", "expected shake, got 1 argument"},
      {"tilt 1 2", "expected tilt X Y Z"},
      {"background 1", "expected background"},
      {"shot", "expected shot FILE.png"},
      {"shot ../escape.png", "without folders"},
      {"shot /tmp/x.png", "without folders"},
      {"shot dir\\x.png", "without folders"},
      {"shot a..png", "must not hold \"..\""},
      {"shot picture.jpg", "ending in .png"},
      {"shot .png", "ending in .png"},
      {"shot a\x01.png", "control character"},
      {"tilt 1e400 0 1", "X is not a number: '1e400'"},
      {"wait 1e999999999999", "MS is not a number"},
      {"type", "expected type TEXT, got 0 arguments"},
      {"keyboard", "expected keyboard close, got 0 arguments"},
      {"keyboard open", "expected keyboard close, got keyboard 'open'"},
      {"keyboard close now", "expected keyboard close, got 2 arguments"},
  };
  for (const auto& c : cases) {
    // The bad line is the third: the count is of lines, comments and blanks included.
    std::string text = std::string("wait 10\n# a comment\n") + c.line + "\nwait 10\n";
    auto p = parseScript(text);
    // Stops the test if there is no error, because the next lines dereference it.
    ASSERT_TRUE(p.error) << c.line;
    EXPECT_EQ(p.error->line, 3) << c.line;
    EXPECT_NE(p.error->reason.find(c.reason), std::string::npos)
        << c.line << " gave: " << p.error->reason;
    EXPECT_TRUE(p.steps.empty()) << c.line;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(p.error->message().rfind("line 3: ", 0), 0u);
    // The stream overload must report the same line and reason for the same text.
    std::istringstream in(text);
    auto streamed = parseScript(in);
    ASSERT_TRUE(streamed.error) << c.line;
    EXPECT_EQ(streamed.error->message(), p.error->message());
  }
}

TEST(Script, ANumberTooSmallToHoldIsANumber) {
  auto p = parseScript("tilt 1e-400 -2.5e-330 1\nwait 4.9e-325\n");
  ASSERT_FALSE(p.error) << p.error->message();
  EXPECT_EQ(p.steps[0].x, 0);
  // The value may come back as zero, negative zero or a tiny negative number, hence the absolute
  // value and the bound.
  EXPECT_LE(std::abs(p.steps[0].y), 1e-300);
  EXPECT_EQ(p.steps[0].z, 1);
  EXPECT_GE(p.steps[1].ms, 0);
}

TEST(Script, AHugeBadTokenIsQuotedByItsStartOnly) {
  // With "wait " the line has 4006 bytes, under the line limit, so the number check is what
  // refuses it.
  auto p = parseScript("wait " + std::string(4000, '7') + "x\n");
  ASSERT_TRUE(p.error);
  EXPECT_LT(p.error->reason.size(), 120u) << p.error->reason;
  EXPECT_NE(p.error->reason.find("(4001 bytes)"), std::string::npos) << p.error->reason;
}

// Gives `line` again and again, for ever.
class Endless : public std::streambuf {
 public:
  explicit Endless(std::string line) : line_(std::move(line)) {}

 protected:
  // Called when the buffer is used up. It never returns end of file, so a reader stops only by a
  // limit of its own.
  int_type underflow() override {
    buf_.clear();
    while (buf_.size() < 65536) buf_ += line_;
    // The stream reads straight from buf_, which must therefore stay unchanged until the next
    // refill.
    setg(buf_.data(), buf_.data(), buf_.data() + buf_.size());
    return traits_type::to_int_type(buf_[0]);
  }

 private:
  // An empty line_ would keep the filling loop from ending.
  std::string line_, buf_;
};

TEST(Script, AStreamEndsAtTheLimitsWithTheLine) {
  {
    std::istringstream in("wait 1\n" + std::string(kMaxLineBytes + 1, 'a') + "\nwait 1\n");
    auto p = parseScript(in);
    ASSERT_TRUE(p.error);
    EXPECT_EQ(p.error->message(), "line 2: the line is longer than 4096 bytes");
  }
  {
    // Built by count because the literal "\0" would convert to an empty string.
    Endless zeros(std::string(1, '\0'));  // /dev/zero
    std::istream in(&zeros);
    auto p = parseScript(in);
    ASSERT_TRUE(p.error);
    EXPECT_EQ(p.error->message(), "line 1: the line is longer than 4096 bytes");
  }
  {
    // Each line is short and yields no step, so only the total size can end this one.
    Endless comments("# a comment line that never stops coming\n");
    std::istream in(&comments);
    auto p = parseScript(in);
    ASSERT_TRUE(p.error);
    EXPECT_NE(p.error->reason.find("the script is longer than 4 MiB"), std::string::npos) << p.error->reason;
  }
  {
    // A last line without a newline, and a line split across reads, still count.
    std::istringstream in(std::string(70000, '\n') + "wait 5");
    auto p = parseScript(in);
    ASSERT_FALSE(p.error) << p.error->message();
    ASSERT_EQ(p.steps.size(), 1u);
    EXPECT_EQ(p.steps[0].line, 70001);
  }
}

TEST(Script, ReasonsNeverCarryRawControlCharacters) {
  auto p = parseScript("tap x\ntap\x1b[2J\n");
  ASSERT_TRUE(p.error);
  EXPECT_EQ(p.error->line, 2);
  // Without the cast, bytes from 0x80 up would be negative where char is signed and fail the
  // comparison.
  for (char ch : p.error->reason) EXPECT_GE(static_cast<unsigned char>(ch), 0x20);
}

}  // namespace
}  // namespace tarvels::desktop
