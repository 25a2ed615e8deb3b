/*
 * Feeds parseLinks() broken JSON and checks that it returns an empty rate link and logs one line
 * naming both the file and the fault.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/links.hpp"
#include "platform/base/log.hpp"

namespace tarvels::app {
namespace {

// Captures log lines for its lifetime and puts the previous sink back at the end. The sink holds
// this object's address, so it mustn't be copied or moved.
struct Logged {
  std::vector<std::string> lines;
  platform::LogSink old = platform::setLogSink([this](const std::string& l) { lines.push_back(l); });
  ~Logged() { platform::setLogSink(old); }
};

TEST(Links, ABrokenFileLeavesNoLinksAndSaysWhatIsWrongWithIt) {
  struct Case {
    const char* what;
    std::string json;
    const char* says;
  } cases[] = {
      {"syntax", R"({"editions": {"2": {,}}})", "parse error"},
      {"number out of range", R"({"editions": {"2": {"rateLink": 1e999}}})", "1e999"},
      {"nested far too deep", R"({"editions": )" + std::string(200000, '[') + std::string(200000, ']') + "}",
       "nested deeper than"},
  };
  for (const auto& c : cases) {
    Logged log;
    Links l = parseLinks(c.json, 2, "links.json");
    EXPECT_TRUE(l.rateLink.empty()) << c.what;
    // Must stop the test on failure, as the next checks index the first line.
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_NE(log.lines[0].find("links.json"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << c.what << ": " << log.lines[0];
  }
}

}  // namespace
}  // namespace tarvels::app
