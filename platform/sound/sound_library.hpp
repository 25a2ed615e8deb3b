#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sound.hpp"
#include "sound_recipe.hpp"

namespace tarvels::platform {

// A name asked for by validate() that no recipe defines.
class UnknownSoundError : public std::runtime_error {
 public:
  explicit UnknownSoundError(std::vector<std::string> names);
  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// Every sound class of the app, synthesised from the recipes at load, so a
// play only hands ready PCM to the mixer.
class SoundLibrary {
 public:
  // The clock and the backend must outlive the library.
  SoundLibrary(Scheduler& clock, AudioBackend& backend);
  SoundLibrary(const SoundLibrary&) = delete;
  SoundLibrary& operator=(const SoundLibrary&) = delete;

  // Each load is all or nothing: on a RecipeError (bad file, bad entry, a name
  // defined twice, also across files) the library keeps what it had.
  void loadFolder(const std::filesystem::path& folder);  // every *.json, in name order
  void loadFile(const std::filesystem::path& file);
  void loadText(std::string_view json, const std::string& sourceName);

  bool has(std::string_view name) const;
  // Throws UnknownSoundError naming every missing one.
  void validate(const std::vector<std::string>& names) const;
  std::vector<std::string> names() const;

  // An unknown name gives a silent sound and one log line.
  Sound create(std::string_view name) const;

 private:
  struct Source {
    std::string text;
    std::string name;
  };
  void load(const std::vector<Source>& sources);

  std::shared_ptr<SoundOutput> out_;
  std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> sounds_;
  std::map<std::string, std::string, std::less<>> fileOf_;
};

}  // namespace tarvels::platform
