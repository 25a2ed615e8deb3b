#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/symbol.hpp"

namespace tarvels::platform {

class ClassRegistry;

// What one load did. A load is all or nothing: when errors is not empty the
// library was left as it was. Every error names the file and the entry, e.g.
//   "assets/symbols/demo.json: symbol 'Checkbox', frame 2, child 'tick': unknown key 'colour' (did you mean 'color'?)"
struct SymbolLoadResult {
  std::vector<std::string> errors;
  std::vector<std::string> symbols;             // names added, in file then document order
  std::vector<std::filesystem::path> files;     // files read, in name order
  bool ok() const { return errors.empty(); }
  std::string message() const;                  // the errors, one a line
};

// One document to load: its text and the name used in messages.
struct SymbolSource {
  std::string name;
  std::string text;
};

// Loads every *.json file of a folder (in name order) into the library; the
// format is described in assets/symbols/README.md. A child may name a symbol of
// any loaded file, one already in the library, or (when classes is given) a
// registered class.
SymbolLoadResult loadSymbolFolder(const std::filesystem::path& folder, SymbolLibrary& library,
                                  const ClassRegistry* classes = nullptr);
SymbolLoadResult loadSymbolFile(const std::filesystem::path& file, SymbolLibrary& library,
                                const ClassRegistry* classes = nullptr);
// Several documents as one load (names must be unique across all of them).
SymbolLoadResult loadSymbolSources(const std::vector<SymbolSource>& sources, SymbolLibrary& library,
                                   const ClassRegistry* classes = nullptr);
inline SymbolLoadResult loadSymbolText(std::string_view json, const std::string& name,
                                       SymbolLibrary& library, const ClassRegistry* classes = nullptr) {
  return loadSymbolSources({SymbolSource{name, std::string(json)}}, library, classes);
}

}  // namespace tarvels::platform
