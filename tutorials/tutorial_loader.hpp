#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "step_data.hpp"

namespace tarvels::platform {
class Runtime;
}

namespace tarvels::tutorials {

// One document to load: its text and the name used in messages.
struct TutorialSource {
  std::string name;
  std::string text;
};

struct TutorialLoadResult {
  std::vector<std::string> errors;
  std::vector<std::shared_ptr<const SetDef>> sets;  // registered, in file order
  bool ok() const { return errors.empty(); }
};

// Reads the demonstration sets (one document each) and the step texts, checks
// them against the drawings and weapon classes already in rt, and registers
// each set clip, text clip and step class. All or nothing: with any error
// nothing is registered. The format is described in assets/tutorials/README.md;
// every error names the file, set, step, frame and action it is about.
TutorialLoadResult loadTutorials(const std::vector<TutorialSource>& sets, const TutorialSource& texts,
                                 platform::Runtime& rt);
// Every *.json of the folder but texts.json, in name order, with its texts.json.
TutorialLoadResult loadTutorialFolder(const std::filesystem::path& folder, platform::Runtime& rt);

}  // namespace tarvels::tutorials
