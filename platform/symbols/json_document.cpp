/*
 * Parses JSON text through the library's callback parser while keeping its own stack of the open
 * objects and arrays, so that a fault can be named by its path in the document. Parse events move
 * that stack; repeated keys and nesting depth are judged from it, and refusals leave as
 * JsonDocumentError. A separate helper suggests the known word closest to a mistyped one.
 */
#include "json_document.hpp"

#include <algorithm>
#include <cctype>
#include <set>
#include <vector>

#include "platform/base/json_limits.hpp"

namespace tarvels::platform {

namespace {

using Json = nlohmann::json;

// Levenshtein distance without regard to case, kept in a single row: up saves row[j] before it is
// overwritten and becomes the diagonal of the next column. "Stpo" against "stop" gives 2, since a
// swap costs two edits.
std::size_t editDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diag = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t up = row[j];
      bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                  std::tolower(static_cast<unsigned char>(b[j - 1]));
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diag + (same ? 0 : 1)});
      diag = up;
    }
  }
  return row[b.size()];
}

}  // namespace

std::string nearMiss(const std::string& word, const std::vector<std::string>& known) {
  std::string best;
  // Starting at 3 means at most two edits count as near. The second test below keeps short words
  // from matching anything: for the known word "w", "x" is one edit away and passes, "ab" is two
  // away and does not.
  std::size_t bestD = 3;
  for (const auto& k : known) {
    std::size_t d = editDistance(word, k);
    if (d < bestD && d < std::max<std::size_t>(k.size(), 2)) {
      bestD = d;
      best = k;
    }
  }
  return best.empty() ? "" : " (did you mean '" + best + "'?)";
}

Json parseJsonDocument(const std::string& text, const std::string& file) {
  struct Level {
    bool object;
    std::set<std::string> keys;
    std::string key;
    long index = -1;
  };
  std::vector<Level> stack;
  std::string duplicate;
  auto pathOf = [&] {
    std::string p;
    for (const auto& l : stack) {
      if (!l.object && l.index >= 0) p += "[" + std::to_string(l.index) + "]";
      // The innermost object's current key is left out, so the path names the object that holds
      // the key. A key repeated in the first object of list "a" is reported in a[0].
      if (l.object && !l.key.empty() && &l != &stack.back()) p += (p.empty() ? "" : ".") + l.key;
    }
    return p.empty() ? std::string("the top level") : p;
  };
  auto step = [&] {
    if (!stack.empty() && !stack.back().object) ++stack.back().index;
  };
  Json::parser_callback_t cb = [&](int, Json::parse_event_t ev, Json& parsed) {
    switch (ev) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // Refused while reading, so no deep tree is ever built.
        if (stack.size() >= kMaxJsonNesting) throw JsonDocumentError(file + ": " + pathOf() + " is " + jsonNestingError());
        step();
        stack.push_back({ev == Json::parse_event_t::object_start, {}, {}, -1});
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case Json::parse_event_t::key: {
        auto& top = stack.back();
        std::string k = parsed.get<std::string>();
        top.key = k;
        // Only the first repeat is kept, and it is thrown after parsing ends, so a syntax error
        // further on is reported instead of it.
        if (!top.keys.insert(k).second && duplicate.empty())
          duplicate = "key '" + k + "' is written twice in " + pathOf();
        break;
      }
      case Json::parse_event_t::value:
        step();
        break;
    }
    return true;
  };
  Json doc;
  try {
    doc = Json::parse(text, cb, true, /*ignore_comments=*/true);
  } catch (const Json::parse_error& e) {
    throw JsonDocumentError(file + ": " + jsonErrorText(e.what()));
  } catch (const Json::exception& e) {  // a number out of range ("1e999"): where it stands
    step();                             // the refused value was never counted
    throw JsonDocumentError(file + ": " + pathOf() + ": " + jsonErrorText(e.what()));
  }
  if (!duplicate.empty()) throw JsonDocumentError(file + ": " + duplicate);
  return doc;
}

}  // namespace tarvels::platform
