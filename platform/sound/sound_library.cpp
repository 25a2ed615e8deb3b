/*
 * Reads recipe texts from a folder, a file or memory, turns them into PCM once, and hands out
 * playable sounds by name. The loading calls gather their sources and end in load(), which parses
 * and checks names, then speaks and synthesises, and last adds the results to the two maps.
 * Lookups afterwards only read those maps. The maps carry no lock, so a load must not overlap with
 * other calls.
 */
#include "sound_library.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/base/log.hpp"
#include "platform/base/parallel.hpp"
#include "speech.hpp"
#include "synth.hpp"

namespace tarvels::platform {

namespace {
std::string joinNames(const std::vector<std::string>& names) {
  std::string s;
  for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}
}  // namespace

// The base class is built before names_, so joinNames reads the list before it is moved from.
UnknownSoundError::UnknownSoundError(std::vector<std::string> names)
    : std::runtime_error("unknown sound: " + joinNames(names)), names_(std::move(names)) {}

SoundLibrary::SoundLibrary(Scheduler& clock, AudioBackend& backend)
    : out_(std::make_shared<SoundOutput>(SoundOutput{clock, backend})) {}

std::vector<RecipeError> SoundLibrary::loadFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec))
    throw RecipeError(folder.string(), "", "is not a folder");
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
  if (ec) throw RecipeError(folder.string(), "", "cannot be listed: " + ec.message());
  // Directory order is unspecified; sorting settles which file keeps a name defined twice, and in
  // what order the files' speech is spoken.
  std::sort(files.begin(), files.end());
  std::vector<Source> sources;
  std::vector<RecipeError> errors;
  for (const auto& f : files) {
    std::ifstream in(f, std::ios::binary);
    if (!in) {
      errors.emplace_back(f.string(), "", "cannot be read");
      continue;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    sources.push_back({ss.str(), f.string()});
  }
  load(sources, &errors);
  return errors;
}

void SoundLibrary::loadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw RecipeError(file.string(), "", "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  load({{ss.str(), file.string()}});
}

void SoundLibrary::loadText(std::string_view json, const std::string& sourceName) {
  load({{std::string(json), sourceName}});
}

void SoundLibrary::load(const std::vector<Source>& sources, std::vector<RecipeError>* each) {
  // Parse and check everything first, so a fault leaves the library unchanged.
  std::vector<SoundRecipe> recipes;
  std::map<std::string, std::string, std::less<>> newFiles;
  for (const auto& s : sources) {
    for (auto& r : each ? parseEachRecipe(s.text, s.name, *each) : parseRecipes(s.text, s.name)) {
      std::string prior;
      // Names from earlier loads are looked up first, then those accepted in this one. With 'hit'
      // in both a.json and b.json, a.json keeps it and the error is filed under b.json. Loading
      // the same folder again adds no sound it already holds and reports an error for each.
      if (auto a = fileOf_.find(r.name); a != fileOf_.end()) prior = a->second;
      else if (auto b = newFiles.find(r.name); b != newFiles.end()) prior = b->second;
      if (!prior.empty()) {
        RecipeError twice(s.name, r.name, "is already defined in " + prior);
        if (!each) throw twice;
        each->push_back(std::move(twice));
        continue;
      }
      // Copies the name before r is moved from on the next line.
      newFiles.emplace(r.name, s.name);
      recipes.push_back(std::move(r));
    }
  }
  // Words are spoken one at a time anyway; spoken here in file order, each
  // comes out the same on every start (the synthesiser keeps state).
  for (const auto& r : recipes)
    for (const auto& p : r.parts)
      if (p.kind == PartKind::Speech) (void)speak(p);
  // Synthesis is most of the start-up's sound time and each recipe stands alone.
  std::vector<std::shared_ptr<const SoundData>> made(recipes.size());
  // Each call writes only its own slot of made, which is sized beforehand, so the slots need no
  // lock. The length is taken before samples is moved from: 4800 samples / 48 per ms = 100 ms.
  forEachInParallel(recipes.size(), [&](std::size_t i) {
    auto samples = std::make_shared<const Samples>(synthesize(recipes[i]));
    const double ms = static_cast<double>(samples->size() / kFramesPerMs);
    made[i] = std::make_shared<const SoundData>(SoundData{recipes[i].name, std::move(samples), ms});
  });
  // The maps change only from here on, after parsing and synthesis, and gain the same names. The
  // check above has ruled out clashes, which emplace and merge would skip silently.
  for (auto& d : made) sounds_.emplace(d->name, d);
  fileOf_.merge(newFiles);
}

bool SoundLibrary::has(std::string_view name) const { return sounds_.find(name) != sounds_.end(); }

void SoundLibrary::validate(const std::vector<std::string>& names) const {
  std::vector<std::string> missing;
  // Names asked for twice are reported once, in the order first asked.
  for (const auto& n : names)
    if (!has(n) && std::find(missing.begin(), missing.end(), n) == missing.end()) missing.push_back(n);
  if (!missing.empty()) throw UnknownSoundError(std::move(missing));
}

std::vector<std::string> SoundLibrary::names() const {
  std::vector<std::string> out;
  for (const auto& [n, d] : sounds_) out.push_back(n);
  return out;
}

Sound SoundLibrary::create(std::string_view name) const {
  auto it = sounds_.find(name);
  if (it == sounds_.end()) {
    trace("sound: unknown sound '" + std::string(name) + "', playing silence");
    return Sound({}, out_, std::string(name));
  }
  return Sound(it->second, out_, it->first);
}

}  // namespace tarvels::platform
