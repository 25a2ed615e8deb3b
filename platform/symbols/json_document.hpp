#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tarvels::platform {

// A document the app reads from its files that cannot be taken; the message
// names the file and where in it the fault stands.
struct JsonDocumentError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses JSON (comments allowed), refusing a key written twice in one object,
// which the JSON library would otherwise keep silently as the last one, and a
// document nested deeper than the app's limit, refused while it is read.
nlohmann::json parseJsonDocument(const std::string& text, const std::string& file);

// Where an entry of a document stands, for messages:
// "file: symbol 'S', frame 2, child 'c': what".
struct JsonWhere {
  std::string file;
  std::vector<std::string> parts;

  JsonWhere operator/(std::string part) const {
    JsonWhere w = *this;
    w.parts.push_back(std::move(part));
    return w;
  }
  std::string say(const std::string& what) const {
    std::string s = file + ": ";
    for (std::size_t i = 0; i < parts.size(); ++i) s += parts[i] + (i + 1 < parts.size() ? ", " : ": ");
    return s + what;
  }
};

// " (did you mean 'x'?)" for a near miss of word among the known words, else "".
std::string nearMiss(const std::string& word, const std::vector<std::string>& known);

}  // namespace tarvels::platform
