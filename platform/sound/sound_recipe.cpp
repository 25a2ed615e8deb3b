/*
 * Turns recipe JSON into checked SoundRecipe values, or into RecipeErrors that name the file and,
 * where known, the sound. parse() works in two passes: nlohmann builds the document while
 * DuplicateGuard watches its events for repeated keys and deep nesting, then a Parser for each
 * sound checks it and fills in defaults from a table chosen by the part's kind. Faults in the
 * document as a whole throw out of parse(); faults in one sound throw or are collected, as the
 * caller chose.
 */
#include "sound_recipe.hpp"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/base/json_limits.hpp"

namespace tarvels::platform {

using nlohmann::json;

// The base is built first, so file and entry are still whole when the message is put together, as
// in "a.json: sound 'hit': must be an object".
RecipeError::RecipeError(std::string file, std::string entry, const std::string& detail)
    : std::runtime_error(file + (entry.empty() ? "" : ": sound '" + entry + "'") + ": " + detail),
      file_(std::move(file)),
      entry_(std::move(entry)) {}

namespace {

// The pointer to member lets part() set and check numeric fields in plain loops. Defaults are not
// checked against the range, so a new row must keep its own within it.
struct Field {
  const char* name;
  double SoundPart::*member;
  double def;
  double min;
  double max;
};

// The numeric fields each kind accepts, with default and range. A new kind is
// a new table here plus its synthesis routine.
const std::vector<Field>& fieldsOf(PartKind k) {
  static const std::vector<Field> shot = {
      {"gain", &SoundPart::gain, 0.9, 0, 1},
      {"attackMs", &SoundPart::attackMs, 0.5, 0, 50},
      {"bodyMs", &SoundPart::bodyMs, 25, 0, 2000},
      {"decayMs", &SoundPart::decayMs, 200, 1, 10000},
      {"lowpassHz", &SoundPart::lowpassHz, 5000, 50, 20000},
      {"crack", &SoundPart::crack, 0.5, 0, 2},
      {"thumpHz", &SoundPart::thumpHz, 0, 0, 500},
      {"thump", &SoundPart::thump, 0, 0, 2},
  };
  static const std::vector<Field> click = {
      {"gain", &SoundPart::gain, 0.7, 0, 1},
      {"pitchHz", &SoundPart::pitchHz, 3000, 20, 20000},
      {"lengthMs", &SoundPart::lengthMs, 15, 1, 2000},
      {"noise", &SoundPart::noise, 0.4, 0, 1},
      {"lowpassHz", &SoundPart::lowpassHz, 8000, 50, 20000},
  };
  static const std::vector<Field> clack = {
      {"gain", &SoundPart::gain, 0.8, 0, 1},
      {"pitchHz", &SoundPart::pitchHz, 900, 20, 20000},
      {"lengthMs", &SoundPart::lengthMs, 40, 1, 2000},
      {"noise", &SoundPart::noise, 0.6, 0, 1},
      {"lowpassHz", &SoundPart::lowpassHz, 4000, 50, 20000},
  };
  // A lengthMs of 0 means none was given: partLengthMs() then takes decayMs as the ping's length.
  static const std::vector<Field> ping = {
      {"gain", &SoundPart::gain, 0.5, 0, 1},
      {"pitchHz", &SoundPart::pitchHz, 2500, 20, 20000},
      {"decayMs", &SoundPart::decayMs, 150, 1, 10000},
      {"lengthMs", &SoundPart::lengthMs, 0, 0, kMaxSoundMs},
      {"damping", &SoundPart::damping, 0.5, 0, 2},
      {"noise", &SoundPart::noise, 0.1, 0, 1},
  };
  static const std::vector<Field> tone = {
      {"gain", &SoundPart::gain, 0.5, 0, 1},
      {"frequencyHz", &SoundPart::frequencyHz, 1000, 20, 20000},
      {"lengthMs", &SoundPart::lengthMs, 150, 1, kMaxSoundMs},
      {"attackMs", &SoundPart::attackMs, 5, 0, 1000},
      {"releaseMs", &SoundPart::releaseMs, 20, 0, 1000},
  };
  static const std::vector<Field> speech = {
      {"gain", &SoundPart::gain, 0.8, 0, 1},
      {"rate", &SoundPart::rate, 175, 80, 450},
      {"pitch", &SoundPart::pitch, 50, 0, 99},
  };
  switch (k) {
    case PartKind::Shot: return shot;
    case PartKind::Click: return click;
    case PartKind::Clack: return clack;
    case PartKind::Ping: return ping;
    case PartKind::Tone: return tone;
    case PartKind::Speech: return speech;
  }
  return click;
}

// The limit on ratio * pitchHz. The error text in part() spells the same number out, so change
// both together.
constexpr double kMaxPartialHz = 20000.0;

const std::vector<Partial>& defaultPartials() {
  // Bending modes of a free bar: what a thrown case rings with.
  static const std::vector<Partial> p = {{1.0, 1.0}, {2.76, 0.6}, {5.40, 0.4}, {8.93, 0.25}};
  return p;
}

// Plain ASCII ranges, so the locale plays no part. '_9mm' passes, '9mm' fails; the empty check
// must come first, as n[0] is read next.
bool validName(const std::string& n) {
  if (n.empty() || n.size() > 64) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(n[0])) return false;
  for (char c : n)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Gives the same value in every build, which std::hash does not promise, so a sound's default
// seeds stay put. Bytes are read unsigned, so a high one is not sign-extended.
std::uint64_t hashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : s) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The length as far as the recipe tells it, for the check against kMaxSoundMs. A shot with
// defaults is 0.5 + 25 + 200 = 225.5 ms.
double partLengthMs(const SoundPart& p) {
  switch (p.kind) {
    case PartKind::Shot: return p.attackMs + p.bodyMs + p.decayMs;
    case PartKind::Ping: return p.lengthMs > 0 ? p.lengthMs : p.decayMs;
    // Its length is known once spoken; the synthesis cuts it at the bound.
    case PartKind::Speech: return 0;
    default: return p.lengthMs;
  }
}

// Checks one sound's JSON and builds its recipe. A failed check ends in fail(), which throws, so
// the code after it uses the value without a second test. 'where' is the path inside the sound,
// empty for the sound itself.
class Parser {
 public:
  Parser(const std::string& file, const std::string& sound) : file_(file), sound_(sound) {}

  [[noreturn]] void fail(const std::string& where, const std::string& what) const {
    throw RecipeError(file_, sound_, where.empty() ? what : where + ": " + what);
  }

  double number(const json& v, const std::string& where) const {
    if (!v.is_number()) fail(where, "must be a number");
    double d = v.get<double>();
    if (!std::isfinite(d)) fail(where, "must be finite");
    return d;
  }

  double ranged(const json& v, const std::string& where, double lo, double hi) const {
    double d = number(v, where);
    // number() has already refused NaN, which would slip through both comparisons. The bounds
    // themselves are allowed.
    if (d < lo || d > hi)
      fail(where, "must be between " + fmt(lo) + " and " + fmt(hi) + " (got " + fmt(d) + ")");
    return d;
  }

  static std::string fmt(double d) {
    std::ostringstream ss;
    ss << d;
    return ss.str();
  }

  static std::string join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

  // Builds one part: the kind comes first since it picks the table, then defaults, then the
  // recipe's own keys over them, and last the checks that span several fields and need the final
  // values.
  SoundPart part(const json& obj, const std::string& where, std::size_t index) const {
    if (!obj.is_object()) fail(where, "must be an object");
    auto kit = obj.find("kind");
    if (kit == obj.end()) fail(where, "has no 'kind'");
    if (!kit->is_string()) fail(join(where, "kind"), "must be a string");
    SoundPart p;
    const std::string kind = kit->get<std::string>();
    if (kind == "shot") p.kind = PartKind::Shot;
    else if (kind == "click") p.kind = PartKind::Click;
    else if (kind == "clack") p.kind = PartKind::Clack;
    else if (kind == "ping") p.kind = PartKind::Ping;
    else if (kind == "tone") p.kind = PartKind::Tone;
    else if (kind == "speech") p.kind = PartKind::Speech;
    else fail(join(where, "kind"), "unknown kind '" + kind + "' (shot, click, clack, ping, tone, speech)");

    const auto& fields = fieldsOf(p.kind);
    for (const auto& f : fields) p.*(f.member) = f.def;
    // The default seed depends on the sound's name and the part's place, so renaming a sound or
    // reordering its parts changes it unless 'seed' is given. The + 1 keeps the first part from
    // multiplying by zero.
    p.seed = hashName(sound_) ^ (0x9e3779b97f4a7c15ull * (index + 1));
    if (p.kind == PartKind::Ping) p.partials = defaultPartials();
    if (p.kind == PartKind::Speech) p.voice = speechVoices().front();

    for (auto it = obj.begin(); it != obj.end(); ++it) {
      const std::string& key = it.key();
      const std::string at = join(where, key);
      if (key == "kind") continue;
      if (key == "atMs") {
        p.atMs = ranged(*it, at, 0, kMaxSoundMs);
      } else if (key == "seed") {
        // Kept out of ranged(), since a double cannot hold every whole number above 2^53. nlohmann
        // stores -1 as signed and 5.0 as a float, so both are refused here.
        if (!it->is_number_unsigned()) fail(at, "must be a whole number >= 0");
        p.seed = it->get<std::uint64_t>();
      } else if (key == "wave" && p.kind == PartKind::Tone) {
        if (!it->is_string()) fail(at, "must be a string");
        const std::string w = it->get<std::string>();
        if (w == "sine") p.wave = Wave::Sine;
        else if (w == "square") p.wave = Wave::Square;
        else if (w == "triangle") p.wave = Wave::Triangle;
        else fail(at, "unknown wave '" + w + "' (sine, square, triangle)");
      } else if (key == "partials" && p.kind == PartKind::Ping) {
        p.partials = partials(*it, at);
      } else if (key == "text" && p.kind == PartKind::Speech) {
        p.text = speechText(*it, at);
      } else if (key == "voice" && p.kind == PartKind::Speech) {
        if (!it->is_string()) fail(at, "must be a string");
        p.voice = it->get<std::string>();
        const auto& voices = speechVoices();
        if (std::find(voices.begin(), voices.end(), p.voice) == voices.end()) {
          std::string known;
          for (const auto& v : voices) known += (known.empty() ? "" : ", ") + v;
          fail(at, "unknown voice '" + p.voice.substr(0, 32) + "' (" + known + ")");
        }
      } else {
        // A key that belongs to another kind also lands here and is refused, such as 'wave' in a
        // ping.
        bool found = false;
        for (const auto& f : fields) {
          if (key == f.name) {
            p.*(f.member) = ranged(*it, at, f.min, f.max);
            found = true;
            break;
          }
        }
        if (!found) fail(at, "unknown field for kind '" + kind + "'");
      }
    }

    if (p.kind == PartKind::Speech && p.text.empty()) fail(where, "has no 'text' to speak");
    // Defaults count too: a tone with only lengthMs set, to 20, fails, as 5 + 20 = 25 ms of attack
    // and release do not fit.
    if (p.kind == PartKind::Tone && p.attackMs + p.releaseMs > p.lengthMs)
      fail(where, "attackMs + releaseMs exceed lengthMs");
    if (p.kind == PartKind::Ping) {
      // Partials above the audible range are left out in synthesis (so the
      // default set suits any pitch); a ping must keep at least one.
      bool audible = false;
      // At the default 2500 Hz the ratio 8.93 gives 22325 Hz and does not count, while 5.40 gives
      // 13500 Hz and does. The default set cannot fail: its ratio 1.0 stays within the limit even
      // at the highest pitch, 20000 Hz.
      for (const auto& pa : p.partials) audible = audible || pa.ratio * p.pitchHz <= kMaxPartialHz;
      if (!audible) fail(join(where, "partials"), "all lie above 20000 Hz at this pitch");
    }
    // An end at exactly 30000 ms is allowed; a default shot at 29900 would end at 30125.5 and
    // fails. Speech adds 0, so only its start is checked.
    if (p.atMs + partLengthMs(p) > kMaxSoundMs)
      fail(where, "ends after " + fmt(kMaxSoundMs) + " ms");
    return p;
  }

  // Words for the synthesiser: printable, at most kMaxSpeechChars characters.
  std::string speechText(const json& v, const std::string& where) const {
    if (!v.is_string()) fail(where, "must be a string");
    std::string t = v.get<std::string>();
    std::size_t chars = 0;
    for (unsigned char c : t) {
      if (c < 0x20 || c == 0x7f) fail(where, "holds a control character");
      // UTF-8 continuation bytes look like 10xxxxxx and are not counted, so a two-byte letter adds
      // 1 and the limit is in code points, not bytes.
      chars += (c & 0xc0) != 0x80;
    }
    if (chars > kMaxSpeechChars)
      fail(where, "is longer than " + std::to_string(kMaxSpeechChars) + " characters (" + std::to_string(chars) + ")");
    return t;
  }

  // A given list replaces the default set as a whole. Each entry needs a ratio; a missing gain
  // stays at 1.
  std::vector<Partial> partials(const json& v, const std::string& where) const {
    if (!v.is_array() || v.empty()) fail(where, "must be a non-empty array");
    std::vector<Partial> out;
    for (std::size_t i = 0; i < v.size(); ++i) {
      const std::string at = where + "[" + std::to_string(i) + "]";
      const json& e = v[i];
      if (!e.is_object()) fail(at, "must be an object {\"ratio\", \"gain\"}");
      Partial p;
      bool haveRatio = false;
      for (auto it = e.begin(); it != e.end(); ++it) {
        if (it.key() == "ratio") {
          p.ratio = ranged(*it, at + ".ratio", 0.1, 50);
          haveRatio = true;
        } else if (it.key() == "gain") {
          p.gain = ranged(*it, at + ".gain", 0, 1);
        } else {
          fail(at + "." + it.key(), "unknown field");
        }
      }
      if (!haveRatio) fail(at, "has no 'ratio'");
      out.push_back(p);
    }
    return out;
  }

  SoundRecipe sound(const json& v) const {
    SoundRecipe r;
    r.name = sound_;
    r.file = file_;
    if (!v.is_object()) fail("", "must be an object");
    // Short form: the object is itself the only part, so its 'gain' is the part's and the recipe's
    // own stays 1. Beside 'parts', a 'gain' is the whole sound's.
    if (v.contains("kind")) {
      if (v.contains("parts")) fail("", "has both 'kind' and 'parts'");
      r.parts.push_back(part(v, "", 0));
      return r;
    }
    if (!v.contains("parts")) fail("", "has neither 'kind' nor 'parts'");
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key() == "gain") {
        r.gain = ranged(*it, "gain", 0, 1);
      } else if (it.key() == "parts") {
        if (!it->is_array() || it->empty()) fail("parts", "must be a non-empty array");
        for (std::size_t i = 0; i < it->size(); ++i)
          r.parts.push_back(part((*it)[i], "parts[" + std::to_string(i) + "]", i));
      } else {
        fail(it.key(), "unknown field");
      }
    }
    return r;
  }

 private:
  // Held by reference: both strings must outlive the Parser.
  const std::string& file_;
  const std::string& sound_;
};

// nlohmann keeps the last of repeated keys silently; a repeated sound name or
// field is almost always a copy-paste slip, so the parse refuses it.
struct DuplicateGuard {
  struct Level {
    bool object;
    std::set<std::string> keys;
    std::string last;
  };
  // One level for each open object or array: in a well-formed recipe stack[0] is the document,
  // stack[1] the 'sounds' object, and deeper ones lie inside a sound. Keys are kept per level, so
  // two sounds may both have a 'kind'.
  std::vector<Level> stack;
  const std::string& file;

  // The sound being read: the last key of the "sounds" object.
  std::string sound() const { return stack.size() >= 2 ? stack[1].last : std::string(); }

  bool operator()(int, json::parse_event_t ev, json& parsed) {
    switch (ev) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        if (stack.size() >= kMaxJsonNesting) throw RecipeError(file, sound(), jsonNestingError());
        stack.push_back({ev == json::parse_event_t::object_start, {}, {}});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!stack.empty()) stack.pop_back();
        break;
      case json::parse_event_t::key: {
        std::string k = parsed.get<std::string>();
        Level& top = stack.back();
        if (!top.keys.insert(k).second) {
          std::string entry = stack.size() >= 2 ? stack[1].last : std::string();
          // At this level the repeated key is itself a sound's name, while 'last' still holds the
          // sound before it: for a, b, a the error must name a, not b.
          if (stack.size() == 2) entry = k;
          throw RecipeError(file, entry, "'" + k + "' appears twice");
        }
        top.last = std::move(k);
        break;
      }
      case json::parse_event_t::value: break;
    }
    return true;
  }
};

}  // namespace

const std::vector<std::string>& speechVoices() {
  // Voices of the synthesiser's own data, the first the default.
  static const std::vector<std::string> v = {"en", "en-us", "en-gb-x-rp", "en-gb-scotland"};
  return v;
}

namespace {
// With `each`, a bad sound is left out and its error kept; without, the first throws.
std::vector<SoundRecipe> parse(std::string_view text, const std::string& file, std::vector<RecipeError>* each) {
  json doc;
  // Lives outside the try so that the handler below can still ask which sound was being read.
  DuplicateGuard guard{{}, file};
  // A RecipeError thrown by the guard is no json::exception, so it passes both handlers unchanged.
  // parse_error derives from json::exception and has to be caught first.
  try {
    doc = json::parse(text.begin(), text.end(),
                      [&guard](int d, json::parse_event_t e, json& p) { return guard(d, e, p); });
  } catch (const json::parse_error& e) {
    throw RecipeError(file, "", jsonErrorText(e.what()));
  } catch (const json::exception& e) {  // a number out of range ("1e999"): in the sound being read
    throw RecipeError(file, guard.sound(), jsonErrorText(e.what()));
  }
  // A named string because Parser keeps a reference; a temporary would be gone before top is used.
  const std::string none;
  Parser top(file, none);
  if (!doc.is_object()) top.fail("", "must be an object with 'sounds'");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "sounds") top.fail(it.key(), "unknown field (only 'sounds')");
  auto sounds = doc.find("sounds");
  if (sounds == doc.end() || !sounds->is_object()) top.fail("sounds", "must be an object");

  std::vector<SoundRecipe> out;
  // nlohmann's default object is sorted by key, so recipes come out in name order, not as written
  // in the file.
  for (auto it = sounds->begin(); it != sounds->end(); ++it) {
    const std::string& name = it.key();
    try {
      if (!validName(name))
        throw RecipeError(file, name, "name must be a letter or '_' then letters, digits, '_' (64 at most)");
      try {
        out.push_back(Parser(file, name).sound(*it));
      } catch (const json::exception& e) {  // a check missed: still this sound's fault
        throw RecipeError(file, name, jsonErrorText(e.what()));
      }
    } catch (const RecipeError& e) {
      // Throwing here drops the recipes gathered so far in out, which makes the strict form all or
      // nothing.
      if (!each) throw;
      each->push_back(e);
    }
  }
  return out;
}
}  // namespace

std::vector<SoundRecipe> parseRecipes(std::string_view text, const std::string& file) {
  return parse(text, file, nullptr);
}

std::vector<SoundRecipe> parseEachRecipe(std::string_view text, const std::string& file,
                                         std::vector<RecipeError>& errors) {
  // Faults of single sounds are already in errors when parse() returns. Whole-document faults
  // arrive here; they arise before the first sound is checked, so errors gains exactly one.
  try {
    return parse(text, file, &errors);
  } catch (const RecipeError& e) {  // the document as a whole: no sound of it can be trusted
    errors.push_back(e);
    return {};
  }
}

}  // namespace tarvels::platform
