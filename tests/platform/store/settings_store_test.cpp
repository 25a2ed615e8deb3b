/*
 * Runs SettingsStore against real files in a TempFolder: values are set in memory, written as one
 * JSON object by flush or clear, and read back through a second store opened on the same folder.
 * The second store matters because the first would answer from memory and prove nothing about the
 * disk. Files that are damaged or stale are put in place before the store is constructed, since
 * loading, moving aside and cleaning up happen on opening. A LogCapture likewise has to exist
 * before the step whose messages are counted.
 */
#include "platform/store/settings_store.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/store/atomic_file.hpp"
#include "store_test_util.hpp"

using namespace tarvels::platform;
using namespace store_test;
using nlohmann::json;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr std::int64_t kMinI = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMaxI = std::numeric_limits<std::int64_t>::max();
// One more than kMaxI. A double holds 2^63 exactly but cannot hold kMaxI, which rounds up to this
// value, so a range check done in doubles has to exclude it.
constexpr double k2p63 = 9.223372036854775808e18;  // 2^63

// Tells whether a flush replaced the file: renaming a new file over the path changes the inode,
// while a skipped write keeps it. Gives 0 when the file cannot be examined.
ino_t inodeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

// The kind has to survive as well as the value: 2.0 must not come back as the integer 2, nor
// 1.8446744073709552e19, a whole number too large for int64, as anything but a Number. The text
// with a NUL is built with its length, 3, because a plain literal would end at the NUL.
TEST(SettingsStore, RoundTripKeepsValueAndKind) {
  struct Case {
    const char* key;
    StoreValue value;
    ValueKind kind;
  } cases[] = {
      {"intZero", std::int64_t{0}, ValueKind::Integer},
      {"intSmall", std::int64_t{-5}, ValueKind::Integer},
      {"intMax", kMaxI, ValueKind::Integer},
      {"intMin", kMinI, ValueKind::Integer},
      {"numWhole", 2.0, ValueKind::Number},
      {"numZero", 0.0, ValueKind::Number},
      {"numNegZero", -0.0, ValueKind::Number},
      {"numTenth", 0.1, ValueKind::Number},
      {"numLayout", 2133.42, ValueKind::Number},
      {"numHuge", 1e300, ValueKind::Number},
      {"numTiny", 5e-324, ValueKind::Number},
      {"numBeyondInt64", 1.8446744073709552e19, ValueKind::Number},
      {"boolTrue", true, ValueKind::Boolean},
      {"boolFalse", false, ValueKind::Boolean},
      {"textEmpty", std::string(), ValueKind::Text},
      {"textName", std::string("Kimber Custom"), ValueKind::Text},
      {"textEscapes", std::string("quote \" backslash \\ newline \n tab \t"), ValueKind::Text},
      {"textNul", std::string("a\0b", 3), ValueKind::Text},
      {"textUnicode", std::string("Z\xC3\xBCrich \xE2\x9C\x93 \xF0\x9F\x94\xAB"), ValueKind::Text},
      {"textLong", std::string(100000, 'x'), ValueKind::Text},
  };
  TempFolder dir;
  {
    // The inner scope ends this store before the next one opens, so the values can only come from
    // the file.
    SettingsStore s(dir.path(), "tarvels");
    for (const auto& c : cases) s.set(c.key, c.value);
    ASSERT_TRUE(s.flush());
  }
  SettingsStore again(dir.path(), "tarvels");
  EXPECT_EQ(again.size(), std::size(cases));
  for (const auto& c : cases) {
    auto v = again.get(c.key);
    ASSERT_TRUE(v.has_value()) << c.key;
    EXPECT_EQ(kindOf(*v), c.kind) << c.key;
    EXPECT_EQ(*v, c.value) << c.key;
    if (c.kind == ValueKind::Number) {
      // 0.0 == -0.0 is true, so the equality check above would miss a lost minus sign.
      EXPECT_EQ(std::signbit(std::get<double>(*v)), std::signbit(std::get<double>(c.value)))
          << c.key;
    }
  }
}

TEST(SettingsStore, TheFileIsAPlainJsonObjectWithTheKindsKept) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.set("rotate180Data", 2);
  // A whole number stored as a double has to be written with a fraction or an exponent, such as
  // 595.0. Written as 595 it would parse as an integer and change its kind on the next load.
  s.set("tightZoomXPistolData", 595.0);
  s.set("hasRated", true);
  s.set("gun01Name", "M1911");
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(s.file(), dir.path() / "tarvels.json");
  json doc = json::parse(readFile(s.file()));
  ASSERT_TRUE(doc.is_object());
  EXPECT_TRUE(doc["rotate180Data"].is_number_integer());
  EXPECT_TRUE(doc["tightZoomXPistolData"].is_number_float());
  EXPECT_TRUE(doc["hasRated"].is_boolean());
  EXPECT_EQ(doc["gun01Name"], "M1911");
  struct stat st {};
  ASSERT_EQ(::stat(s.file().c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for others.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SettingsStore, SetPicksTheKindOfTheArgument) {
  TempFolder dir;
  SettingsStore s(dir.path(), "kinds");
  s.set("int", 5);
  s.set("int64", std::int64_t{5});
  s.set("double", 5.0);
  s.set("bool", true);
  // A string literal converts to bool by a built-in conversion, which C++ prefers over the one to
  // std::string. Without an overload that takes text pointers, this call could store true.
  s.set("literal", "abc");
  s.set("string", std::string("abc"));
  s.setText("view", std::string_view("abc"));
  s.setInt("setInt", 1);
  // The argument is an int, but the method named decides the kind, so this is stored as a Number.
  s.setNumber("setNumber", 1);
  s.setBool("setBool", false);
  struct Case {
    const char* key;
    ValueKind kind;
  } cases[] = {{"int", ValueKind::Integer},      {"int64", ValueKind::Integer},
               {"double", ValueKind::Number},    {"bool", ValueKind::Boolean},
               {"literal", ValueKind::Text},     {"string", ValueKind::Text},
               {"view", ValueKind::Text},        {"setInt", ValueKind::Integer},
               {"setNumber", ValueKind::Number}, {"setBool", ValueKind::Boolean}};
  for (const auto& c : cases) {
    ASSERT_TRUE(s.has(c.key)) << c.key;
    EXPECT_EQ(kindOf(*s.find(c.key)), c.kind) << c.key;
  }
}

TEST(SettingsStore, WritesAreSeenAtOnceAndLastOnlyOnceFlushed) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.set("visitCounter", 1);
  EXPECT_EQ(s.getInt("visitCounter"), 1);
  EXPECT_TRUE(s.hasUnflushedChanges());
  // This store reads the folder while the first still holds its change in memory, so it must not
  // find the key.
  EXPECT_FALSE(SettingsStore(dir.path(), "tarvels").has("visitCounter"));  // not flushed yet
  ASSERT_TRUE(s.flush());
  EXPECT_FALSE(s.hasUnflushedChanges());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("visitCounter"), 1);
  s.set("visitCounter", 2);  // kind may change too
  s.set("visitCounter", "two");
  EXPECT_EQ(s.getText("visitCounter"), "two");
}

TEST(SettingsStore, HasRemoveAndKeys) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.set("b", 1);
  s.set("a", 2.5);
  s.set("C", "x");
  // Keys come back in byte order, not in the order they were set: "C" (0x43) sorts before "a"
  // (0x61).
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"C", "a", "b"}));
  EXPECT_TRUE(s.has("a"));
  EXPECT_FALSE(s.has("A"));  // keys are case-sensitive
  // The result says whether there was an entry to remove, so the second call gives false.
  EXPECT_TRUE(s.remove("a"));
  EXPECT_FALSE(s.remove("a"));
  EXPECT_FALSE(s.has("a"));
  EXPECT_EQ(s.get("a"), std::nullopt);
  EXPECT_EQ(s.find("a"), nullptr);
  ASSERT_TRUE(s.flush());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").keys(), (std::vector<std::string>{"C", "b"}));
}

TEST(SettingsStore, AFlushWithNothingChangedLeavesTheFileAlone) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_TRUE(s.flush());  // nothing written: no file needed
  EXPECT_FALSE(fs::exists(s.file()));
  s.set("k", 1);
  ASSERT_TRUE(s.flush());
  // The inode is noted after the first write. The flush at the end of the unchanged step must
  // leave it the same, and the one after the change of kind must not.
  ino_t first = inodeOf(s.file());
  s.set("k", 1);  // same kind, same value
  EXPECT_FALSE(s.hasUnflushedChanges());
  EXPECT_TRUE(s.flush());
  EXPECT_EQ(inodeOf(s.file()), first);
  s.set("k", 1.0);  // same value, other kind: a change
  EXPECT_TRUE(s.hasUnflushedChanges());
  ASSERT_TRUE(s.flush());
  EXPECT_NE(inodeOf(s.file()), first);
  EXPECT_EQ(kindOf(*SettingsStore(dir.path(), "tarvels").find("k")), ValueKind::Number);
}

// Bounds include both ends: 4 is accepted in the range 4 to 4. Integers and numbers convert into
// each other only when nothing is lost, so 3 reads as 3.0 and 2.0 as 2, but 2.5 is no integer.
// Booleans and text convert to nothing else, not even the text "5". An absent key, a wrong kind
// and a value out of range all give an empty optional.
TEST(SettingsStore, TypedReadsCheckKindAndRange) {
  using OI = std::optional<std::int64_t>;
  using OD = std::optional<double>;
  struct Case {
    const char* what;
    std::optional<StoreValue> stored;
    std::int64_t imin, imax;
    OI asInt;
    double dmin, dmax;
    OD asNumber;
    std::optional<bool> asBool;
    std::optional<std::string> asText;
  } cases[] = {
      {"absent", std::nullopt, kMinI, kMaxI, {}, -kInf, kInf, {}, {}, {}},
      {"int in range", std::int64_t{3}, 1, 4, 3, 1, 4, 3.0, {}, {}},
      {"int at the ends", std::int64_t{4}, 4, 4, 4, 4, 4, 4.0, {}, {}},
      {"int below", std::int64_t{0}, 1, 4, {}, 1, 4, {}, {}, {}},
      {"int above", std::int64_t{5}, 1, 4, {}, 1, 4, {}, {}, {}},
      {"int extremes", kMinI, kMinI, kMaxI, kMinI, -kInf, kInf, -k2p63, {}, {}},
      {"whole number as int", 2.0, 1, 4, 2, 1, 4, 2.0, {}, {}},
      {"negative zero as int", -0.0, kMinI, kMaxI, 0, -kInf, kInf, -0.0, {}, {}},
      {"fraction is no int", 2.5, kMinI, kMaxI, {}, -kInf, kInf, 2.5, {}, {}},
      {"number out of range", 2.5, kMinI, kMaxI, {}, 3, 10, {}, {}, {}},
      {"-2^63 as int", -k2p63, kMinI, kMaxI, kMinI, -kInf, kInf, -k2p63, {}, {}},
      {"2^63 is no int", k2p63, kMinI, kMaxI, {}, -kInf, kInf, k2p63, {}, {}},
      {"NaN", kNaN, kMinI, kMaxI, {}, -kInf, kInf, {}, {}, {}},
      {"infinity, unbounded", kInf, kMinI, kMaxI, {}, -kInf, kInf, kInf, {}, {}},
      {"infinity, bounded", kInf, kMinI, kMaxI, {}, 0, 1e9, {}, {}, {}},
      {"true", true, kMinI, kMaxI, {}, -kInf, kInf, {}, true, {}},
      {"false", false, kMinI, kMaxI, {}, -kInf, kInf, {}, false, {}},
      {"digits text", std::string("5"), kMinI, kMaxI, {}, -kInf, kInf, {}, {}, std::string("5")},
      {"empty text", std::string(), kMinI, kMaxI, {}, -kInf, kInf, {}, {}, std::string()},
  };
  TempFolder dir;
  SettingsStore s(dir.path(), "typed");
  for (const auto& c : cases) {
    // One key serves every row, so it is removed first. Otherwise the value of the row before
    // would answer for a row that stores nothing.
    s.remove("k");
    if (c.stored) s.set("k", *c.stored);
    EXPECT_EQ(s.getInt("k", c.imin, c.imax), c.asInt) << c.what;
    OD n = s.getNumber("k", c.dmin, c.dmax);
    // The NaN row expects an empty result even with infinite bounds. NaN compares false with every
    // bound, and a returned NaN would not equal itself here either.
    EXPECT_EQ(n, c.asNumber) << c.what;
    if (n && c.asNumber) {
      EXPECT_EQ(std::signbit(*n), std::signbit(*c.asNumber)) << c.what;
    }
    EXPECT_EQ(s.getBool("k"), c.asBool) << c.what;
    EXPECT_EQ(s.getText("k"), c.asText) << c.what;
  }
}

// Some names break several rules, and the table fixes which reason the message must contain.
// "../tarvels" starts with a dot and holds "..", yet the path separator has to be named; for ".."
// it is the double dot, not the leading one. The name with a NUL is given its length, 5, so that
// the part after the NUL is kept.
TEST(SettingsStore, BadNamesAreRefusedWithTheReason) {
  struct Case {
    std::string name;
    const char* reason;
  } cases[] = {
      {"", "is empty"},
      {".", "starts with a dot"},
      {"..", "\"..\""},
      {"../tarvels", "path separator"},
      {"a/b", "path separator"},
      {"/etc/passwd", "path separator"},
      {"a\\b", "path separator"},
      {"a..b", "\"..\""},
      {".hidden", "starts with a dot"},
      {"tab\tname", "control character"},
      {"new\nline", "control character"},
      {std::string("nul\0x", 5), "control character"},
      {"del\x7f", "control character"},
      {"with space", "other than letters"},
      {"Z\xC3\xBCrich", "other than letters"},
      {std::string(101, 'a'), "longer than 100"},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    EXPECT_TRUE(storeNameError(c.name).has_value()) << c.name;
    try {
      SettingsStore s(dir.path(), c.name);
      // Reached only when the constructor did not throw. An exception of another type is not
      // caught below and fails the test as well.
      ADD_FAILURE() << "accepted " << c.name;
    } catch (const std::invalid_argument& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find(c.reason), std::string::npos) << msg;
      EXPECT_EQ(msg.find('\n'), std::string::npos) << "the name is escaped: " << msg;
    }
  }
  // A refused name must leave nothing behind in the folder.
  EXPECT_TRUE(listFolder(dir.path()).empty());
  EXPECT_TRUE(listFolder(dir.path().parent_path()).size() > 0);
  // The last name has exactly 100 characters, the longest allowed; the table above refuses 101.
  for (const std::string& good :
       std::vector<std::string>{"tarvels", "a", "my-store_2.v1", std::string(100, 'z')}) {
    EXPECT_EQ(storeNameError(good), std::nullopt) << good;
    EXPECT_NO_THROW(SettingsStore(dir.path(), good)) << good;
  }
}

TEST(SettingsStore, AnUnloadableFileIsMovedAsideKeptAndLoggedOnce) {
  struct Case {
    const char* what;
    std::string contents;
  } cases[] = {
      {"garbage", "garbage \x01\x02 not json"},
      {"empty file", ""},
      {"truncated object", "{\n  \"rotate180Data\": 2,\n  \"gun01Name\": \"M19"},
      {"array at the top", "[1, 2, 3]"},
      {"text at the top", "\"tarvels\""},
      {"number at the top", "42"},
      {"null at the top", "null"},
      {"trailing garbage", "{\"rotate180Data\": 2} }"},
      {"bad UTF-8", "{\"gun01Name\": \"\xff\xfe\"}"},
  };
  for (const auto& c : cases) {
    // A new folder for each case, so the number given to the broken file is 1 every time.
    TempFolder dir;
    const fs::path file = dir.path() / "tarvels.json";
    writeFile(file, c.contents);
    LogCapture log;
    SettingsStore s(dir.path(), "tarvels");
    EXPECT_EQ(s.size(), 0u) << c.what;
    // In the truncated case this entry is complete before the text breaks off, but nothing is
    // taken from a file that does not load as a whole.
    EXPECT_EQ(s.getInt("rotate180Data"), std::nullopt) << c.what;
    // A fatal check, because the lines below read the first entry of the log.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].find("moved it aside to"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("tarvels.json.broken-1"), std::string::npos) << log.lines[0];
    EXPECT_FALSE(fs::exists(file)) << c.what;
    EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-1"), c.contents) << c.what;

    // The store works on; the broken file stays.
    s.set("rotate180Data", 3);
    ASSERT_TRUE(s.flush()) << c.what;
    EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("rotate180Data"), 3) << c.what;
    EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-1"), c.contents) << c.what;
  }
}

TEST(SettingsStore, AnEarlierBrokenFileIsNeverReplaced) {
  TempFolder dir;
  const fs::path file = dir.path() / "tarvels.json";
  writeFile(dir.path() / "tarvels.json.broken-1", "first");
  writeFile(dir.path() / "tarvels.json.broken-2", "second");
  writeFile(file, "third");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-1"), "first");
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-2"), "second");
  // The first free number is taken: 1 and 2 exist, so the file becomes 3. Renaming onto a used
  // number would destroy the copy kept there.
  EXPECT_EQ(readFile(dir.path() / "tarvels.json.broken-3"), "third");
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"tarvels.json.broken-1", "tarvels.json.broken-2",
                                      "tarvels.json.broken-3"}));
}

TEST(SettingsStore, AFolderInThePlaceOfTheFileIsMovedAside) {
  TempFolder dir;
  // The folder is not empty, so it has to be moved with its contents. Left in place, it would make
  // the rename of a later flush fail.
  fs::create_directories(dir.path() / "tarvels.json" / "inner");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(fs::is_directory(dir.path() / "tarvels.json.broken-1" / "inner"));
  s.set("k", 1);
  EXPECT_TRUE(s.flush());
}

TEST(SettingsStore, EntriesOfUnsupportedTypesAreIgnoredAndLoggedOnce) {
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json",
            R"({"a": 1, "n": null, "arr": [1, 2], "obj": {"x": 1}, "s": "t",
                "big": 18446744073709551615, "top": 9223372036854775807, "neg": -9223372036854775808,
                "f": 1.5e3, "b": true})");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  // Of the ten entries, the null, the array and the object are dropped, which leaves seven keys
  // and a count of three in a single log line.
  EXPECT_EQ(s.keys(), (std::vector<std::string>{"a", "b", "big", "f", "neg", "s", "top"}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("ignored 3 entries"), std::string::npos) << log.lines[0];
  EXPECT_TRUE(fs::exists(dir.path() / "tarvels.json"));  // not moved aside
  // 18446744073709551615 is 2^64 - 1, too large for int64, so it is kept as a double, which rounds
  // it to 2^64. The next two are the exact ends of int64 and stay integers.
  EXPECT_EQ(*s.find("big"), StoreValue(18446744073709551615.0));
  EXPECT_EQ(*s.find("top"), StoreValue(kMaxI));
  EXPECT_EQ(*s.find("neg"), StoreValue(kMinI));
  EXPECT_EQ(*s.find("f"), StoreValue(1500.0));
}

// A number no double holds costs only its own entry; every other setting stays.
TEST(SettingsStore, ANumberBeyondADoubleIsABadValueOfItsEntryOnly) {
  struct Case {
    const char* name;
    const char* file;
    std::vector<std::string> keys;
  };
  // The largest double is about 1.8e308. The JSON parser reports a number such as 1e400 as an
  // error, which would otherwise cost the whole document. In the array case the array is dropped
  // anyway, but "b" after it has to survive; in the duplicate case the later value 3 keeps the key
  // alive.
  const Case cases[] = {
      {"last entry", R"({"gun01Name":"My Pistol","leftyFlipData":1,"rotate180Data":1e400})",
       {"gun01Name", "leftyFlipData"}},
      {"first and negative", R"({"a":-1e999,"b":2})", {"b"}},
      {"inside an array", R"({"arr":[1,1e400],"b":2})", {"b"}},
      {"replaced by a later entry", R"({"a":1e400,"a":3})", {"a"}},
      {"every entry", R"({"a":1e400,"b":-2E+500})", {}},
  };
  for (const auto& c : cases) {
    TempFolder dir;
    writeFile(dir.path() / "tarvels.json", c.file);
    LogCapture log;
    SettingsStore s(dir.path(), "tarvels");
    EXPECT_EQ(s.keys(), c.keys) << c.name;
    EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"tarvels.json"})) << c.name << ": not moved aside";
    // Other messages are allowed here, but none that says the file as a whole failed to load.
    for (const auto& line : log.lines) EXPECT_EQ(line.find("cannot load"), std::string::npos) << c.name << ": " << line;
  }
  // The loop compares only keys. This part checks that the neighbours keep their values and that
  // the one message names the entry that was lost.
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json", R"({"gun01Name":"My Pistol","leftyFlipData":1,"rotate180Data":1e400})");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(*s.find("gun01Name"), StoreValue(std::string("My Pistol")));
  EXPECT_EQ(*s.find("leftyFlipData"), StoreValue(std::int64_t{1}));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("beyond the range of a double"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("\"rotate180Data\""), std::string::npos) << log.lines[0];
}

// Too many of them and the file is broken as any other.
TEST(SettingsStore, AFileOfNumbersBeyondADoubleIsMovedAside) {
  std::string file = "{";
  // Builds {"k0":1e400,"k1":1e400,...,"k99":1e400}, with a comma before each entry but the first.
  // Two such numbers in a file are still dropped one by one, as the test above shows; a hundred
  // are not.
  for (int i = 0; i < 100; ++i) file += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1e400";
  file += "}";
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json", file);
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_TRUE(s.keys().empty());
  EXPECT_TRUE(fs::exists(dir.path() / "tarvels.json.broken-1"));
}

TEST(SettingsStore, ClearRemovesEverythingAndFlushes) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  for (int i = 0; i < 50; ++i) s.set("key" + std::to_string(i), i + 1);
  ASSERT_TRUE(s.flush());
  s.set("rotate180Data", 2);  // written in the same step as the reset: gone too
  // No flush call follows: clear writes by itself, so nothing is left pending. The file stays and
  // holds an empty object.
  EXPECT_TRUE(s.clear());
  EXPECT_EQ(s.size(), 0u);
  EXPECT_FALSE(s.hasUnflushedChanges());
  EXPECT_EQ(json::parse(readFile(s.file())), json::object());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").size(), 0u);
}

TEST(SettingsStore, ClearRewritesAFileOfIgnoredEntries) {
  TempFolder dir;
  writeFile(dir.path() / "tarvels.json", R"({"n": null})");
  LogCapture log;
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_EQ(s.size(), 0u);
  // The store is already empty in memory, yet the file still holds "n". A clear that skipped its
  // write because there were no entries would leave it there.
  EXPECT_TRUE(s.clear());
  EXPECT_EQ(json::parse(readFile(s.file())), json::object());
}

TEST(SettingsStore, AFailedFlushIsReportedAndTheValuesStay) {
  TempFolder dir;
  const fs::path blocker = dir.path() / "data";
  // A regular file in the place of a parent folder makes creating the store's folder fail, even
  // for root, whom permission bits would not stop.
  writeFile(blocker, "a file where the folder should be");
  // Held in an optional so that the store can be constructed while the log is captured and still
  // live on after that scope ends.
  std::optional<SettingsStore> opened;
  {
    LogCapture log;
    opened.emplace(blocker / "tarvels", "tarvels");
    EXPECT_TRUE(log.lines.empty());  // no folder, so no file: an empty store
  }
  SettingsStore& s = *opened;
  s.set("visitCounter", 4);
  {
    LogCapture log;
    EXPECT_FALSE(s.flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("flush failed"), std::string::npos) << log.lines[0];
  }
  // The change has to stay marked as pending, because a flush with nothing pending writes nothing
  // and the retry below would then succeed without saving.
  EXPECT_TRUE(s.hasUnflushedChanges());
  EXPECT_EQ(s.getInt("visitCounter"), 4);
  fs::remove(blocker);
  EXPECT_TRUE(s.flush());  // a later flush tries again
  EXPECT_EQ(SettingsStore(blocker / "tarvels", "tarvels").getInt("visitCounter"), 4);
}

TEST(SettingsStore, AFailedRenameLeavesNoTemporaryFile) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  // A file cannot be renamed onto a folder, so the flush fails at its last step, with the
  // temporary file already written. Made before the store opened, the folder would have been moved
  // aside instead.
  fs::create_directories(dir.path() / "tarvels.json" / "inner");  // made after the load
  s.set("k", 1);
  LogCapture log;
  EXPECT_FALSE(s.flush());
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(listFolder(dir.path()), (std::vector<std::string>{"tarvels.json"}));
}

TEST(SettingsStore, TheFirstFlushCreatesMissingFoldersPrivately) {
  TempFolder dir;
  const fs::path folder = dir.path() / "home" / ".local" / "share" / "tarvels";
  SettingsStore s(folder, "tarvels");
  EXPECT_FALSE(fs::exists(folder));  // opening creates nothing
  s.set("k", 1);
  ASSERT_TRUE(s.flush());
  EXPECT_TRUE(fs::exists(folder / "tarvels.json"));
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  // Only the innermost folder is checked: full access for the owner and none for others.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST(SettingsStore, StaleTemporaryFilesAreRemovedOnOpen) {
  TempFolder dir;
  const std::string prefix = temporaryPrefix("tarvels.json");
  EXPECT_EQ(prefix, ".tarvels.json.tmp-");
  const fs::path old = dir.path() / (prefix + "abc123");
  const fs::path fresh = dir.path() / (prefix + "def456");
  // Seven characters after the prefix instead of six, so it does not have the shape of a temporary
  // name.
  const fs::path otherShape = dir.path() / (prefix + "abc1234");
  const fs::path otherStore = dir.path() / (temporaryPrefix("other.json") + "abc123");
  for (const auto& p : {old, fresh, otherShape, otherStore}) writeFile(p, "partial");
  // Access and modification time, both one hour back.
  timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  // The two files with other names are made just as old, so that only their names can be what
  // saves them. The fresh file keeps its current time.
  for (const auto& p : {old, otherShape, otherStore})
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  SettingsStore s(dir.path(), "tarvels");
  EXPECT_FALSE(fs::exists(old));
  EXPECT_TRUE(fs::exists(fresh));  // may be a write in progress
  EXPECT_TRUE(fs::exists(otherShape));
  EXPECT_TRUE(fs::exists(otherStore));
}

TEST(SettingsStore, InvalidUtf8IsReplacedSoThatTheRunAndTheFileAgree) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  // The literal is split because a hex escape takes in every hex digit that follows: "\xffb" would
  // be read as one escape.
  s.setText("gun01Name",
            "a\xff"
            "b\xc3");
  s.set("key\xfe", 1);
  // EF BF BD is U+FFFD, the replacement character. 0xff never occurs in UTF-8, and 0xc3 starts a
  // two-byte sequence that is cut off here, so each becomes one U+FFFD.
  const std::string want =
      "a\xEF\xBF\xBD"
      "b\xEF\xBF\xBD";
  // Checked before any flush: the text is replaced when it is set, so the running program sees
  // what the next one will load.
  EXPECT_EQ(s.getText("gun01Name"), want);
  EXPECT_TRUE(s.has("key\xEF\xBF\xBD"));
  ASSERT_TRUE(s.flush());
  SettingsStore again(dir.path(), "tarvels");
  EXPECT_EQ(again.getText("gun01Name"), want);
  EXPECT_TRUE(again.has("key\xEF\xBF\xBD"));
}

TEST(SettingsStore, NumbersThatAreNotFiniteLastOnlyForTheRun) {
  TempFolder dir;
  SettingsStore s(dir.path(), "tarvels");
  s.setNumber("nan", kNaN);
  s.setNumber("inf", -kInf);
  s.setNumber("x", 1.5);
  EXPECT_EQ(s.getNumber("inf"), -kInf);
  {
    LogCapture log;
    // JSON has no form for NaN or infinity, so both are left out of the file. The flush still
    // counts as successful, and one line covers the two values.
    EXPECT_TRUE(s.flush());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("not finite"), std::string::npos) << log.lines[0];
  }
  SettingsStore again(dir.path(), "tarvels");
  EXPECT_EQ(again.keys(), (std::vector<std::string>{"x"}));
}

TEST(SettingsStore, AMovedStoreKeepsWorking) {
  TempFolder dir;
  SettingsStore a(dir.path(), "tarvels");
  a.set("k", 7);
  // The change is still unflushed when the store moves. The pending state has to move with the
  // values, or the flush below would find nothing to write.
  SettingsStore b(std::move(a));
  EXPECT_EQ(b.getInt("k"), 7);
  EXPECT_TRUE(b.flush());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("k"), 7);
}

TEST(SettingsStore, StoresOfOtherNamesAreSeparate) {
  TempFolder dir;
  SettingsStore a(dir.path(), "tarvels");
  SettingsStore b(dir.path(), "tarvels-test");
  a.set("k", 1);
  b.set("k", 2);
  ASSERT_TRUE(a.flush());
  ASSERT_TRUE(b.flush());
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels").getInt("k"), 1);
  EXPECT_EQ(SettingsStore(dir.path(), "tarvels-test").getInt("k"), 2);
  // "-" (0x2D) sorts before "." (0x2E), which puts the longer name first.
  EXPECT_EQ(listFolder(dir.path()),
            (std::vector<std::string>{"tarvels-test.json", "tarvels.json"}));
}

TEST(SettingsStoreObserver, SeesEveryChangeAndFlushAsItHappens) {
  TempFolder dir;
  SettingsStore store(dir.path(), "observed");
  std::vector<std::string> seen;
  // A null value pointer means that the key was removed. The key is copied into a string because a
  // view may not outlast the call.
  store.setObserver({[&](std::string_view key, const StoreValue* v) {
                       seen.push_back(std::string(key) + (v ? "=set" : " removed"));
                     },
                     [&](bool ok) { seen.push_back(ok ? "flush" : "flush failed"); }});
  store.setInt("a", 1);
  store.setInt("a", 1);  // no change, no notice
  store.setInt("a", 2);
  store.setText("b", "x");
  store.remove("a");
  store.remove("missing");
  ASSERT_TRUE(store.flush());
  ASSERT_TRUE(store.flush());  // nothing to write: still a flush call
  // Only "b" is left by now, so clear reports that one removal and then its own flush.
  ASSERT_TRUE(store.clear());
  // The repeated set of "a" to 1 and the removal of "missing" change nothing and leave no trace,
  // so the calls above give eight notices.
  EXPECT_EQ(seen, (std::vector<std::string>{"a=set", "a=set", "b=set", "a removed", "flush", "flush",
                                            "b removed", "flush"}));
}
