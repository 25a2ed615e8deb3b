// Store files that are too large or too deep, store files behind symbolic
// links, and how many broken copies are kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/services/services.hpp"
#include "platform/store/atomic_file.hpp"
#include "platform/store/settings_store.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;

namespace {

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

// The outer object is the first level and the brackets add levels - 1 more, so nested(65) is one
// object around 64 arrays. The argument must be at least 1: for 0, the cast of -1 would ask for a
// string of enormous length.
std::string nested(int levels) {
  return "{\"a\": 1, \"deep\": " + std::string(static_cast<std::size_t>(levels - 1), '[') +
         std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
}

// Each level is an object here, so objects(65) shows that the depth bound counts objects as well
// as arrays.
std::string objects(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "{\"k\": ";
  text += "1";
  for (int i = 0; i < levels; ++i) text += "}";
  return text;
}

// A store that is valid JSON but larger than any store may be.
std::string hugeValidStore(std::size_t bytes) {
  return "{\"rotate180Data\": 2, \"filler\": \"" + std::string(bytes, 'x') + "\"}";
}

}  // namespace

// How long such a file takes to refuse is measured in bench/store_bench.cpp and
// bounded, for the whole program, by tests/desktop/bad_store_test.cpp.
TEST(StoreBounds, AFileTooLargeOrTooDeepIsMovedAsideByteForByte) {
  // The first content breaks both bounds, and the size is the one reported. The second has to pass
  // the size check to fail on depth: the six bytes before its brackets plus kMaxStoreBytes - 6
  // brackets come to exactly kMaxStoreBytes. The 65-level cases are small files one level past the
  // limit.
  struct Case {
    const char* what;
    std::string contents;
    const char* reason;
  } cases[] = {
      {"10 MB of [", std::string(10 * 1024 * 1024, '['), "larger than the 4 MiB"},
      {"4 MiB of [ in an object", "{\"a\": " + std::string(kMaxStoreBytes - 6, '['), "nested deeper than 64 levels"},
      {"a valid store of 5 MiB", hugeValidStore(5 * 1024 * 1024), "larger than the 4 MiB"},
      {"65 levels", nested(65), "nested deeper than 64 levels"},
      {"65 levels of objects", objects(65), "nested deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    const fs::path file = dir.path() / "tarvels.json";
    writeFile(file, c.contents);
    // The file is read while the store is constructed, so the capture has to be in place before
    // that.
    LogCapture log;
    SettingsStore s(dir.path(), "tarvels");
    EXPECT_EQ(s.size(), 0u) << c.what;
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_TRUE(has(log.lines[0], c.reason)) << log.lines[0].substr(0, 300);
    EXPECT_TRUE(has(log.lines[0], "moved it aside to")) << c.what;
    EXPECT_FALSE(fs::exists(file)) << c.what;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a failure, and
    // some are megabytes long.
    EXPECT_TRUE(readFile(dir.path() / "tarvels.json.broken-1") == c.contents) << c.what;
  }
}

// The limits themselves are allowed: nested(64) is the object plus 63 arrays. An entry of a kind
// the store does not hold costs only that entry, while one level more would set the whole file
// aside.
TEST(StoreBounds, WithinTheBoundsEverythingLoads) {
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json", nested(64));
  SettingsStore deep(dir.path(), "tarvels");
  EXPECT_EQ(deep.keys(), (std::vector<std::string>{"a"}));  // the nested entry is ignored, the file kept
  EXPECT_TRUE(fs::exists(dir.path() / "tarvels.json"));

  // The text around the filler takes 34 bytes, so taking off 64 leaves the file 30 bytes under the
  // limit.
  const std::string justFits = hugeValidStore(kMaxStoreBytes - 64);
  ASSERT_LE(justFits.size(), kMaxStoreBytes);
  writeFile(dir.path() / "big.json", justFits);
  SettingsStore big(dir.path(), "big");
  EXPECT_EQ(big.getInt("rotate180Data"), 2);
}

// The size bound holds for writing too; otherwise a flush could leave a file that the next opening
// would move aside.
TEST(StoreBounds, AFlushThatWouldPassTheBoundFailsAndKeepsTheLastFile) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.setInt("rotate180Data", 2);
  ASSERT_TRUE(s.flush());
  const std::string kept = readFile(s.file());
  // This text alone is as long as the whole file may be, so its key and quotes push the file past
  // the bound. The refusal is expected from the flush, not from here.
  s.setText("filler", std::string(kMaxStoreBytes, 'x'));
  LogCapture log;
  EXPECT_FALSE(s.flush());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(has(log.lines[0], "flush failed")) << log.lines[0];
  EXPECT_TRUE(has(log.lines[0], "larger than the 4 MiB")) << log.lines[0];
  EXPECT_EQ(readFile(s.file()), kept);
  EXPECT_TRUE(s.hasUnflushedChanges());
  s.remove("filler");
  EXPECT_TRUE(s.flush());
}

// The last entry of a name is chosen before its kind is judged. So c reads as absent, not as the
// earlier 3, and the null that b had first is not counted: the one ignored entry is the array of
// c.
TEST(StoreBounds, LaterEntriesOfANameWinAsInAnyJsonReader) {
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json", R"({"a": 1, "a": 2, "b": null, "b": true, "c": 3, "c": [1]})");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(s.getInt("a"), 2);
  EXPECT_EQ(s.getBool("b"), true);
  EXPECT_FALSE(s.has("c"));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(has(log.lines[0], "ignored 1 entries")) << log.lines[0];
}

// --- symbolic links

TEST(StoreLinks, AStoreThatIsALinkIsReadAndWrittenThroughIt) {
  // A relative link is resolved from the folder that holds it, here data, and not from the working
  // directory, so both forms must reach the same target.
  for (bool relative : {false, true}) {
    TempFolder dir;
    fs::create_directories(dir.path() / "dotfiles");
    const fs::path target = dir.path() / "dotfiles" / "tarvels-settings.json";
    writeFile(target, R"({"rotate180Data": 2})");
    fs::create_directories(dir.path() / "data");
    const fs::path link = dir.path() / "data" / "tarvels.json";
    fs::create_symlink(relative ? fs::path("../dotfiles/tarvels-settings.json") : target, link);

    LogCapture log;
    SettingsStore s(dir.path() / "data", "tarvels");
    EXPECT_EQ(s.getInt("rotate180Data"), 2);
    s.setInt("rotate180Data", 3);
    ASSERT_TRUE(s.flush());
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays";
    EXPECT_EQ(SettingsStore(dir.path() / "dotfiles", "tarvels-settings").getInt("rotate180Data"), 3);
    EXPECT_EQ(SettingsStore(dir.path() / "data", "tarvels").getInt("rotate180Data"), 3);
    // The temporary file went beside the target, and nothing is left of it.
    EXPECT_EQ(listFolder(dir.path() / "dotfiles"), (std::vector<std::string>{"tarvels-settings.json"}));
    EXPECT_EQ(listFolder(dir.path() / "data"), (std::vector<std::string>{"tarvels.json"}));
    // The message is evaluated only when the check fails, and then a first line exists.
    EXPECT_TRUE(log.lines.empty()) << log.lines[0];
  }
}

// Following one link would not be enough: the flush would then put a regular file in place of
// middle.json and leave real.json at 1.
TEST(StoreLinks, ALinkThroughLinksReachesTheLastFile) {
  TempFolder dir;
  const fs::path target = dir.path() / "real.json";
  writeFile(target, R"({"n": 1})");
  fs::create_symlink(target, dir.path() / "middle.json");
  fs::create_symlink(dir.path() / "middle.json", dir.path() / "tarvels.json");
  SettingsStore s(dir.path(), "tarvels");
  s.setInt("n", 2);
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(fs::is_symlink(dir.path() / "tarvels.json"));
  EXPECT_TRUE(fs::is_symlink(dir.path() / "middle.json"));
  EXPECT_EQ(SettingsStore(dir.path(), "real").getInt("n"), 2);
}

// The log line names both ends of the link. The flush then puts a regular file at the link's own
// path and does not create the missing folder.
TEST(StoreLinks, ADanglingLinkIsLoggedAndReplaced) {
  TempFolder dir;
  const fs::path link = dir.path() / "tarvels.json";
  fs::create_symlink(dir.path() / "gone" / "tarvels.json", link);
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(s.size(), 0u);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(has(log.lines[0], "which does not exist")) << log.lines[0];
  EXPECT_TRUE(has(log.lines[0], link.string() + " is a link to " + (dir.path() / "gone" / "tarvels.json").string()))
      << log.lines[0];
  s.setInt("n", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_TRUE(fs::is_regular_file(link));
  EXPECT_FALSE(fs::exists(dir.path() / "gone"));
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("n"), 1);
}

// The copy takes the target's name and folder; a rename at the link's path would move only the
// link. Between the move and the flush the link points at nothing, yet the flush writes to the
// target again, unlike for a link that was already dangling when the store was opened.
TEST(StoreLinks, ABrokenFileBehindALinkIsMovedAsideBesideItselfAndTheLinkKept) {
  TempFolder dir;
  fs::create_directories(dir.path() / "elsewhere");
  const fs::path target = dir.path() / "elsewhere" / "settings.json";
  writeFile(target, "{ not json");
  const fs::path link = dir.path() / "tarvels.json";
  fs::create_symlink(target, link);
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(has(log.lines[0], "moved it aside to " + target.string() + ".broken-1")) << log.lines[0];
  EXPECT_EQ(readFile(dir.path() / "elsewhere" / "settings.json.broken-1"), "{ not json");
  EXPECT_TRUE(fs::is_symlink(link));
  s.setInt("n", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(SettingsStore(dir.path() / "elsewhere", "settings").getInt("n"), 1);
}

// The two links point at each other, so there is no last file to read or write. The link at the
// store's path is itself moved aside, which frees the name for a regular file at the next flush.
TEST(StoreLinks, ALoopOfLinksIsABrokenStore) {
  TempFolder dir;
  fs::create_symlink(dir.path() / "b.json", dir.path() / "tarvels.json");
  fs::create_symlink(dir.path() / "tarvels.json", dir.path() / "b.json");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(has(log.lines[0], "moved it aside")) << log.lines[0];
  EXPECT_TRUE(fs::is_symlink(dir.path() / "tarvels.json.broken-1"));  // the link itself, kept
  s.setInt("n", 1);
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("n"), 1);
}

// --- broken copies

TEST(StoreBrokenCopies, OnlyTheFiveNewestAreKept) {
  // The text "eighth" is not JSON, so opening moves it to number 8, above the seven present, and
  // copies 1 to 3 are deleted to come down to five. Copies of another store neither count nor go.
  TempFolder dir;
  const fs::path file = dir.path() / "tarvels.json";
  for (int n = 1; n <= 7; ++n) writeFile(dir.path() / ("tarvels.json.broken-" + std::to_string(n)), std::to_string(n));
  writeFile(dir.path() / "other.json.broken-1", "another store's");
  writeFile(file, "eighth");
  { SettingsStore s(dir.path(), "tarvels"); }
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"other.json.broken-1", "tarvels.json.broken-4", "tarvels.json.broken-5",
                                      "tarvels.json.broken-6", "tarvels.json.broken-7", "tarvels.json.broken-8"}));
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-8"), "eighth");
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-4"), "4");
}

// The six rounds add 100000 to 100005, and keeping five deletes 99999 and 100000. The folder
// numbered 2 would be the oldest copy but stays with its contents. A suffix that is not a number,
// or has leading zeros as in 007, does not make a copy, so those files stay too.
TEST(StoreBrokenCopies, TheNextNumberIsAboveTheHighestAndAFolderIsNeverDeleted) {
  TempFolder dir;
  const fs::path file = dir.path() / "tarvels.json";
  fs::create_directories(dir.path() / "tarvels.json.broken-2" / "inner");
  writeFile(dir.path() / "tarvels.json.broken-99999", "old");
  writeFile(dir.path() / "tarvels.json.broken-x", "not a copy");
  writeFile(dir.path() / "tarvels.json.broken-007", "not a copy either");
  for (int round = 0; round < 6; ++round) {
    writeFile(file, "round " + std::to_string(round));
    SettingsStore s(dir.path(), "tarvels");
  }
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"tarvels.json.broken-007", "tarvels.json.broken-100001",
                                      "tarvels.json.broken-100002", "tarvels.json.broken-100003",
                                      "tarvels.json.broken-100004", "tarvels.json.broken-100005",
                                      "tarvels.json.broken-2", "tarvels.json.broken-x"}));
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-100005"), "round 5");
  EXPECT_TRUE(fs::is_directory(dir.path() / "tarvels.json.broken-2" / "inner"));
}

// --- a store that cannot be opened

TEST(StoreFallback, AStoreThatCannotBeOpenedIsAPrivateScratchStoreLogged) {
  TempFolder tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().c_str());
  // A folder of the old fixed name planted by someone else is never used.
  fs::create_directories(tmp.path() / "planted");
  fs::create_symlink(tmp.path() / "planted", tmp.path() / "tarvels-scratch");
  // Declared outside the block so that the path can still be checked after services is destroyed.
  fs::path folder;
  {
    ServicesOptions o;
    Services services(std::move(o));
    LogCapture log;
    // The name would lead out of the data folder, so it is refused, but the caller still gets a
    // store that can be written and flushed.
    auto store = services.openStore("../escape");
    ASSERT_TRUE(store);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(has(log.lines[0], "cannot be opened")) << log.lines[0];
    EXPECT_TRUE(has(log.lines[1], "scratch store in")) << log.lines[1];
    folder = store->folder();
    EXPECT_TRUE(has(log.lines[1], folder.string())) << log.lines[1];
    EXPECT_EQ(folder.parent_path(), tmp.path());
    // lstat does not follow links, so a link to a folder would fail the S_ISDIR check. The mode
    // must be exactly 0700, which keeps other users from listing or entering the folder.
    struct stat st {};
    ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());
    store->setInt("n", 1);
    EXPECT_TRUE(store->flush());
    EXPECT_TRUE(listFolder(tmp.path() / "planted").empty());
  }
  EXPECT_FALSE(fs::exists(folder)) << "removed with the services";
}
