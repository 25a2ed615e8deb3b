/*
 * Feeds argument lists to parseCommandLine and checks both halves of what it returns: `line`,
 * which holds the options, and `error`, which is set when a list is refused. An accepted list must
 * leave `error` unset before its fields are looked at, and a refused one must carry a text that
 * names the mistake. The cases also pin which options depend on one another, such as a script on a
 * headless run.
 */
#include "desktop/command_line.hpp"

#include <gtest/gtest.h>

namespace tarvels::desktop {
namespace {

TEST(CommandLine, HeadlessRunWithEveryOption) {
  // The list starts at the first option, with no program name in front.
  auto p = parseCommandLine({"--headless", "--script", "s.script", "--out", "shots", "--data-dir", "d",
                             "--seed", "42", "--torch", "none", "--no-accelerometer"});
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_TRUE(p.line.headless);
  EXPECT_EQ(p.line.script, "s.script");
  EXPECT_EQ(p.line.outDir, "shots");
  EXPECT_EQ(p.line.dataDir, "d");
  EXPECT_EQ(p.line.seed, 42u);
  EXPECT_TRUE(p.line.noTorch);
  EXPECT_TRUE(p.line.noAccelerometer);
}

TEST(CommandLine, TheLinkIsNoneUnlessAskedForUdp) {
  auto p = parseCommandLine({"--headless", "--script", "s"});
  ASSERT_FALSE(p.error);
  EXPECT_FALSE(p.line.udpLink);
  p = parseCommandLine({"--headless", "--script", "s", "--link", "none"});
  ASSERT_FALSE(p.error);
  EXPECT_FALSE(p.line.udpLink);
  // The link is accepted here without --headless, so it is not tied to scripted runs.
  p = parseCommandLine({"--link", "udp", "--link-if", "127.0.0.1"});
  ASSERT_FALSE(p.error) << *p.error;
  EXPECT_TRUE(p.line.udpLink);
  EXPECT_EQ(p.line.linkInterface, "127.0.0.1");
}

TEST(CommandLine, DesktopRunDefaults) {
  auto p = parseCommandLine({});
  ASSERT_FALSE(p.error);
  EXPECT_FALSE(p.line.headless);
  // The field tests false when --frames is absent; as the parser refuses 0, a given count cannot
  // be mistaken for none.
  EXPECT_FALSE(p.line.frames);
  EXPECT_FALSE(p.line.noTorch);
  p = parseCommandLine({"--frames", "120"});
  ASSERT_FALSE(p.error);
  EXPECT_EQ(p.line.frames, 120);
}

TEST(CommandLine, MistakesAreNamed) {
  const std::pair<std::vector<std::string_view>, const char*> cases[] = {
      {{"--headless"}, "--headless needs --script FILE"},
      {{"--script", "a"}, "--script needs --headless"},
      {{"--out", "o"}, "--out needs --headless"},
      {{"--headless", "--script", "a", "--frames", "5"}, "--frames is for the desktop app"},
      {{"--headless", "--script"}, "--script needs a value"},
      {{"--seed", "-3"}, "--seed needs a whole number"},
      {{"--seed", "12x"}, "--seed needs a whole number"},
      {{"--frames", "0"}, "--frames needs a whole number of 1 or more"},
      {{"--frames", "many"}, "--frames needs a whole number of 1 or more"},
      {{"--torch", "sysfs"}, "--torch takes only 'none'"},
      {{"--link", "tcp"}, "--link takes 'none' or 'udp', not 'tcp'"},
      {{"--link"}, "--link needs a value"},
      {{"--link", "udp", "--link-if", "eth0"}, "--link-if needs an IPv4 address, not 'eth0'"},
      {{"--link", "udp", "--link-if", "127.0.0.256"}, "--link-if needs an IPv4 address"},
      {{"--link-if", "127.0.0.1"}, "--link-if needs --link udp"},
      {{"--fullscreen"}, "unknown argument '--fullscreen'"},
  };
  for (const auto& [args, why] : cases) {
    auto p = parseCommandLine(args);
    ASSERT_TRUE(p.error) << why;
    EXPECT_NE(p.error->find(why), std::string::npos) << *p.error;
  }
}

}  // namespace
}  // namespace tarvels::desktop
