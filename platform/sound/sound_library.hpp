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

  // Every *.json of the folder, in name order, each sound on its own: a bad file or
  // entry, or a name defined twice (also across files), costs that sound (all of a file
  // that cannot be read), and its RecipeError is returned; every good sound is loaded.
  // Throws RecipeError only when the folder itself cannot be listed.
  std::vector<RecipeError> loadFolder(const std::filesystem::path& folder);
  // Each of these loads is all or nothing: on a RecipeError the library keeps what it had.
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
  // With `each`, a bad sound is left out and its error kept there; without, all or nothing.
  void load(const std::vector<Source>& sources, std::vector<RecipeError>* each = nullptr);

  std::shared_ptr<SoundOutput> out_;
  std::map<std::string, std::shared_ptr<const SoundData>, std::less<>> sounds_;
  std::map<std::string, std::string, std::less<>> fileOf_;
};

}  // namespace tarvels::platform
