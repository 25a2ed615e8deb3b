/*
 * Checks how the folder of a settings store is chosen: XDG_DATA_HOME first, then HOME, then the
 * passwd entry of the user. The first test hands both values to storeFolderFor as arguments. The
 * others change the real variables through ScopedEnv, which has to happen before
 * defaultStoreFolder is called or a SettingsStore is built from its name alone. Stores that flush
 * do so under a TempFolder.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "platform/store/settings_store.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

TEST(StoreLocation, TheFolderFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    std::optional<fs::path> want;
  } cases[] = {
      {"/data/xdg", "/home/u", fs::path("/data/xdg/tarvels")},
      {"/data/xdg/", nullptr, fs::path("/data/xdg/tarvels")},
      {nullptr, "/home/u", fs::path("/home/u/.local/share/tarvels")},
      {"", "/home/u", fs::path("/home/u/.local/share/tarvels")},              // empty: unset
      {"relative/xdg", "/home/u", fs::path("/home/u/.local/share/tarvels")},  // relative: ignored
      {nullptr, "relative", std::nullopt},
      {nullptr, "", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = storeFolderFor(c.xdg, c.home);
    // Presence is compared before the paths, so a wrong empty result is reported without reading
    // an empty optional.
    EXPECT_EQ(got.has_value(), c.want.has_value())
        << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-");
    if (got && c.want) {
      EXPECT_EQ(got->lexically_normal(), c.want->lexically_normal());
    }
  }
}

TEST(StoreLocation, ANamedStoreLivesUnderXdgDataHome) {
  TempFolder dir;
  ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
  // A wrong fall back to HOME would show up in the path.
  ScopedEnv home("HOME", "/nonexistent-home");
  EXPECT_EQ(defaultStoreFolder(), dir.path() / "tarvels");
  SettingsStore s("tarvels");
  EXPECT_EQ(s.file(), dir.path() / "tarvels" / "tarvels.json");
  s.set("visitCounter", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(fs::exists(dir.path() / "tarvels" / "tarvels.json"));
  EXPECT_EQ(SettingsStore("tarvels").getInt("visitCounter"), 1);
}

TEST(StoreLocation, WithoutXdgDataHomeTheStoreLivesUnderHome) {
  TempFolder dir;
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", dir.path().c_str());
  SettingsStore s("tarvels");
  s.set("visitCounter", 1);
  ASSERT_TRUE(s.flush());  // creates .local/share/tarvels
  EXPECT_TRUE(fs::exists(dir.path() / ".local" / "share" / "tarvels" / "tarvels.json"));
}

TEST(StoreLocation, WithoutEitherTheUsersHomeFromPasswdIsUsed) {
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  ScopedEnv home("HOME", nullptr);
  passwd* pw = ::getpwuid(::getuid());
  // An account without an absolute home folder has nothing to compare with, so the test is
  // skipped. No store is opened here, which keeps the real home untouched.
  if (!pw || !pw->pw_dir || pw->pw_dir[0] != '/') GTEST_SKIP() << "no passwd home";
  EXPECT_EQ(defaultStoreFolder(), fs::path(pw->pw_dir) / ".local" / "share" / "tarvels");
}
