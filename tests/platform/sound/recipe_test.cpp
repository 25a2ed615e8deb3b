/*
 * Checks how recipe text becomes sounds and how faults in it are reported. The first half feeds
 * one broken text at a time to the parser and looks at the file, entry and message of the error.
 * The second half goes through the library, where the ways of loading treat a fault differently: a
 * single text with a name clash throws and adds nothing, while a folder keeps its good sounds and
 * returns the errors as a list. Validation then compares the names a caller needs with those
 * loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/sound/recorder_backend.hpp"
#include "platform/sound/sound_library.hpp"

namespace tarvels::platform {
namespace {

struct BadCase {
  const char* label;
  // A string of its own, since some cases are put together at run time, such as the one with 5000
  // nested brackets.
  std::string json;
  const char* entry;   // expected entry ("" when outside any sound)
  const char* detail;  // expected part of the message
};

class RecipeErrors : public ::testing::TestWithParam<BadCase> {};

// Only part of the message is compared, so its wording can change around the detail. The file and
// the entry are checked exactly, and an exception of another type fails the test.
TEST_P(RecipeErrors, NameFileEntryAndFault) {
  const BadCase& c = GetParam();
  try {
    parseRecipes(c.json, "weapons.json");
    FAIL() << "accepted: " << c.json;
  } catch (const RecipeError& e) {
    EXPECT_EQ(e.file(), "weapons.json");
    EXPECT_EQ(e.entry(), c.entry);
    EXPECT_NE(std::string(e.what()).find(c.detail), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("weapons.json"), std::string::npos) << e.what();
  }
}

// Where a good sound stands beside the bad one, the error must pick out the bad one. Parts are
// counted from zero, so a fault in the second is at parts[1]. Several limits concern sums or
// products: attack and release of 8 ms each exceed a 10 ms tone, a start at 29990 with 30 ms of
// sound ends at 30020, and 9000 Hz times 2.5 puts the only partial at 22500 Hz. Labels become test
// names, so they hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Recipes, RecipeErrors,
    ::testing::Values(
        BadCase{"syntax", R"({"sounds": {"A": {"kind": "click",}}})", "", "parse error"},
        BadCase{"no_sounds", R"({"sound": {}})", "", "sound: unknown field"},
        BadCase{"unknown_kind", R"({"sounds": {"Bang": {"kind": "boom"}}})", "Bang", "unknown kind 'boom'"},
        BadCase{"typo_field", R"({"sounds": {"Tick": {"kind": "click", "pich": 3}}})", "Tick", "pich"},
        BadCase{"field_of_other_kind", R"({"sounds": {"Tick": {"kind": "click", "bodyMs": 3}}})", "Tick",
                "bodyMs"},
        BadCase{"out_of_range",
                R"({"sounds": {"Ok": {"kind": "click"}, "Low": {"kind": "click", "pitchHz": 5}}})", "Low",
                "pitchHz: must be between 20 and 20000"},
        BadCase{"wrong_type", R"({"sounds": {"T": {"kind": "tone", "lengthMs": "long"}}})", "T",
                "lengthMs: must be a number"},
        BadCase{"part_index",
                R"({"sounds": {"Rack": {"parts": [{"kind": "clack"}, {"kind": "click", "gain": 2}]}}})",
                "Rack", "parts[1].gain"},
        BadCase{"empty_parts", R"({"sounds": {"Rack": {"parts": []}}})", "Rack", "non-empty"},
        BadCase{"kind_and_parts", R"({"sounds": {"R": {"kind": "click", "parts": [{"kind": "click"}]}}})",
                "R", "both"},
        BadCase{"duplicate_sound",
                R"({"sounds": {"Tick": {"kind": "click"}, "Tick": {"kind": "clack"}}})", "Tick",
                "appears twice"},
        BadCase{"duplicate_field", R"({"sounds": {"Tick": {"kind": "click", "gain": 1, "gain": 0.5}}})",
                "Tick", "'gain' appears twice"},
        BadCase{"bad_name", R"({"sounds": {"9mm shot": {"kind": "click"}}})", "9mm shot", "name"},
        BadCase{"inaudible_ping",
                R"({"sounds": {"P": {"kind": "ping", "pitchHz": 9000, "partials": [{"ratio": 2.5}]}}})", "P",
                "partials: all lie above"},
        BadCase{"negative_seed", R"({"sounds": {"S": {"kind": "shot", "seed": -1}}})", "S", "seed"},
        BadCase{"tone_envelope",
                R"({"sounds": {"B": {"kind": "tone", "lengthMs": 10, "attackMs": 8, "releaseMs": 8}}})", "B",
                "exceed lengthMs"},
        BadCase{"number_overflow", R"({"sounds": {"Ok": {"kind": "click"}, "Big": {"kind": "click", "gain": 1e999}}})",
                "Big", "1e999"},
        BadCase{"too_deep", R"({"sounds": {"Deep": {"parts": )" + std::string(5000, '[') + std::string(5000, ']') + "}}}",
                "Deep", "nested deeper than"},
        BadCase{"too_long", R"({"sounds": {"L": {"kind": "tone", "atMs": 29990, "lengthMs": 30}}})", "L",
                "ends after"},
        BadCase{"speech_too_long",
                R"({"sounds": {"Say": {"kind": "speech", "text": ")" + std::string(65, 'a') + R"("}}})", "Say",
                "longer than 64 characters"},
        BadCase{"speech_control_character", R"({"sounds": {"Say": {"kind": "speech", "text": "Fire\nnow"}}})",
                "Say", "control character"},
        BadCase{"speech_unknown_voice",
                R"({"sounds": {"Say": {"kind": "speech", "text": "Fire", "voice": "klingon"}}})", "Say",
                "unknown voice 'klingon'"},
        BadCase{"speech_without_text", R"({"sounds": {"Say": {"kind": "speech", "rate": 160}}})", "Say",
                "no 'text'"},
        BadCase{"speech_rate", R"({"sounds": {"Say": {"kind": "speech", "text": "Go", "rate": 9999}}})", "Say",
                "rate: must be between"}),
    [](const auto& info) { return std::string(info.param.label); });

// Each test gets an empty library of its own. The members are declared in the order they depend on
// each other, the library last.
class LibraryLoad : public ::testing::Test {
 protected:
  Scheduler clock;
  RecorderBackend backend{clock};
  SoundLibrary lib{clock, backend};
};

TEST_F(LibraryLoad, AssetFolderLoadsTheStarterSet) {
  // Every recipe shipped loads: none is broken or defined in two files.
  for (const auto& e : lib.loadFolder(std::filesystem::path(TARVELS_ASSET_DIR) / "sounds")) ADD_FAILURE() << e.what();
  // These names must all exist in the asset folder; renaming a sound there without changing this
  // list makes validate throw.
  EXPECT_NO_THROW(lib.validate({"Shot1911", "SlideBack1911", "SlideForward1911", "MagIn1911", "MagOut1911",
                                "DryFire1911", "NineMM_Shell_Bounce_01", "NineMM_Shell_Bounce_02",
                                "NineMM_Shell_Bounce_03", "Beep"}));
}

// Missing names come back in the order they were asked for, and Tock, asked for twice, is listed
// once.
TEST_F(LibraryLoad, ValidateNamesEveryMissingSound) {
  lib.loadText(R"({"sounds": {"Tick": {"kind": "click"}}})", "a.json");
  EXPECT_TRUE(lib.has("Tick"));
  EXPECT_FALSE(lib.has("Tock"));
  try {
    lib.validate({"Tick", "Tock", "M9Shot", "Tock"});
    FAIL();
  } catch (const UnknownSoundError& e) {
    EXPECT_EQ(e.names(), (std::vector<std::string>{"Tock", "M9Shot"}));
  }
}

// Loading one text is all or nothing. Beep is a good recipe and stands before the clashing Tick,
// yet it must not be added either. The message also names the file that defined the sound first.
TEST_F(LibraryLoad, NameDefinedInTwoFilesIsRefusedAndLeavesLibraryUnchanged) {
  lib.loadText(R"({"sounds": {"Tick": {"kind": "click"}}})", "a.json");
  try {
    lib.loadText(R"({"sounds": {"Beep": {"kind": "tone"}, "Tick": {"kind": "clack"}}})", "b.json");
    FAIL();
  } catch (const RecipeError& e) {
    EXPECT_EQ(e.file(), "b.json");
    EXPECT_EQ(e.entry(), "Tick");
    EXPECT_NE(std::string(e.what()).find("a.json"), std::string::npos);
  }
  EXPECT_EQ(lib.names(), std::vector<std::string>{"Tick"});
}

// One bad recipe costs one sound: each loads or fails on its own, its error naming
// file and entry, and every good sound of the folder is there.
TEST_F(LibraryLoad, EachRecipeInAFolderLoadsOrFailsOnItsOwn) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  auto dir = std::filesystem::temp_directory_path() / ("tarvels_sound_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Each stream is a temporary, closed at the end of its statement, so the files are complete on
  // disk before the folder is loaded.
  std::ofstream(dir / "a.json") << R"({"sounds": {"Tick": {"kind": "click"}}})";
  // Holds four outcomes in one file: a length out of range, a good sound, a name already taken by
  // a.json, and a name with a space in it.
  std::ofstream(dir / "b.json") << R"({"sounds": {"Bad": {"kind": "click", "lengthMs": 0}, "Good": {"kind": "tone"},
                                                "Tick": {"kind": "clack"}, "bad name": {"kind": "tone"}}})";
  std::ofstream(dir / "c.json") << R"({"sounds": {"Lost": {"kind": "tone"}}, )";  // cut short: none of it
  std::ofstream(dir / "d.json") << R"({"sounds": {"Last": {"kind": "ping"}}})";
  // Skipped for not being a recipe file: it adds neither a sound nor an error.
  std::ofstream(dir / "notes.txt") << "not a recipe";
  auto errors = lib.loadFolder(dir);
  // The names come back sorted, not in load order. Tick is there once, from a.json.
  EXPECT_EQ(lib.names(), (std::vector<std::string>{"Good", "Last", "Tick"}));
  const std::string b = (dir / "b.json").string(), c = (dir / "c.json").string();
  std::vector<std::pair<std::string, std::string>> named;
  for (const auto& e : errors) named.emplace_back(e.file(), e.entry());
  // Errors follow the order of the files. Within b.json the recipes that are wrong in themselves
  // come first and the clash over Tick last. The text cut short has no entry to name, so its entry
  // is empty.
  EXPECT_EQ(named, (std::vector<std::pair<std::string, std::string>>{{b, "Bad"}, {b, "bad name"}, {b, "Tick"}, {c, ""}}));
  // Must stop the test on a wrong count, since the lines below index into the list.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_NE(std::string(errors[0].what()).find(b + ": sound 'Bad': "), std::string::npos) << errors[0].what();
  EXPECT_NE(std::string(errors[2].what()).find("already defined in " + (dir / "a.json").string()), std::string::npos)
      << errors[2].what();
  std::filesystem::remove_all(dir);
  // A folder that does not exist throws; it is not reported through the returned list as a bad
  // recipe is.
  EXPECT_THROW(lib.loadFolder(dir), RecipeError);
}

}  // namespace
}  // namespace tarvels::platform
