/*
 * Turns the JSON of tutorial sets into checked step data and registers it with the runtime: a
 * symbol per set, a factory per step and, for each text clip, a symbol with one page per text.
 * loadTutorialFolder reads the files and hands their contents to loadTutorials, which gives each
 * set file a fresh SetReader. Its read() takes the puppet, the row and the part words first,
 * because the steps and their scripts are checked against them. A bad entry throws with its place
 * in the file, which ends that file and becomes one line of the result's errors. Symbols and
 * classes are added once everything has passed, so a failed load adds none.
 */
#include "tutorial_loader.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/runtime.hpp"
#include "platform/symbols/json_document.hpp"
#include "tutorial_step_clip.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::tutorials {
namespace {

using Json = nlohmann::json;
using platform::SymbolDef;

constexpr double kFps = 30;  // the tutorial screen's frame rate

// Ends the reading of one file. loadTutorials catches it as a std::exception and keeps its
// message, so the other files are still read and one run can report a fault from each.
struct LoadFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where an entry stands: "file: set 'S', step '01' (Class), frame 40, action 2".
using Where = platform::JsonWhere;
// Does not return, so the code below a failed check can rely on what was checked, and a branch
// that ends in it needs no result of its own.
[[noreturn]] void fail(const Where& w, const std::string& what) { throw LoadFault(w.say(what)); }
std::string q(const std::string& s) { return "'" + s + "'"; }

// A misspelt optional key would otherwise pass unseen and leave its default in force, so the
// object is held to a closed list. This also makes sure that o is an object before callers look up
// keys in it.
void onlyKeys(const Json& o, const Where& w, const std::vector<std::string>& allowed) {
  if (!o.is_object()) fail(w, "must be an object");
  for (auto it = o.begin(); it != o.end(); ++it)
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      fail(w, "unknown key " + q(it.key()) + platform::nearMiss(it.key(), allowed));
}
const Json& need(const Json& o, const std::string& key, const Where& w) {
  // This test must come first: [] with an absent key on a const Json is undefined in the JSON
  // library. A value that is not an object contains nothing and so also ends as missing.
  if (!o.contains(key)) fail(w, "missing " + q(key));
  return o[key];
}
std::string text(const Json& v, const Where& w, const std::string& what) {
  if (!v.is_string()) fail(w, what + " must be a string");
  return v.get<std::string>();
}
// A name the display tree and the class table keep: letters, digits and
// underscores, so a file cannot put free text where a name is looked up.
std::string name(const Json& v, const Where& w, const std::string& what) {
  std::string n = text(v, w, what);
  // isdigit and isalnum are undefined for negative chars, hence the casts. 'arm_2' passes; '2arm',
  // 'arm.2' and an empty name do not. Refusing the dot matters, because resolve() splits paths on
  // it.
  const bool ok = !n.empty() && n.size() <= 100 && !std::isdigit(static_cast<unsigned char>(n[0])) &&
                  std::all_of(n.begin(), n.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!ok) fail(w, what + " must be a name of letters, digits and '_'");
  return n;
}
double number(const Json& v, const Where& w, const std::string& what) {
  if (!v.is_number()) fail(w, what + " must be a number");
  return v.get<double>();
}
// As the drawings bound theirs: a number past these shows nothing a user could see.
constexpr double kMaxPlace = 1e5;  // coordinates, sizes, angles and their steps
constexpr double kMaxScale = 100;
double numberWithin(const Json& v, const Where& w, const std::string& what, double least, double most) {
  const double n = number(v, w, what);
  // Written as a negated inside test so that a NaN, for which both comparisons are false, is
  // refused too. Both ends of the range are allowed.
  if (!(n >= least && n <= most)) {
    std::ostringstream range;
    range << what << " must be from " << least << " to " << most;
    fail(w, range.str());
  }
  return n;
}
double place(const Json& v, const Where& w, const std::string& what) {
  return numberWithin(v, w, what, -kMaxPlace, kMaxPlace);
}
int whole(const Json& v, const Where& w, const std::string& what, int least) {
  // 2.0 is refused, since the JSON library keeps it as a float. The comparison is made in long
  // long, before the cast, so a number too large for int cannot turn into one in range.
  if (!v.is_number_integer() || v.get<long long>() < least || v.get<long long>() > 100000)
    fail(w, what + " must be a whole number from " + std::to_string(least));
  return static_cast<int>(v.get<long long>());
}
bool flag(const Json& v, const Where& w, const std::string& what) {
  if (!v.is_boolean()) fail(w, what + " must be true or false");
  return v.get<bool>();
}

// ---------------------------------------------------------------- drawings

// The drawing of an instance named name on any frame of def, and whether
// there is such an instance at all.
const SymbolDef* childDrawing(const platform::SymbolLibrary& lib, const SymbolDef& def, const std::string& name,
                              bool& found) {
  found = false;
  for (const auto& f : def.frames)
    for (const auto& c : f.children)
      if (c.name == name) {
        found = true;
        // An instance may be inline on one frame and a symbol on another, so the search goes on
        // past an entry without a drawing in the library. The first that has one wins; if none
        // has, the result is null while found stays true.
        if (!c.symbol.empty())
          if (const auto* d = lib.find(c.symbol)) return d;
      }
  return nullptr;
}

// Instance paths of one step, checked against the drawings they name.
struct StepDrawings {
  const platform::SymbolLibrary& lib;
  // Borrowed pointers into the library; null marks a part that exists but has no drawing there.
  // They stay good while reading because loadTutorials adds symbols after the last set is read.
  std::map<std::string, const SymbolDef*> top;  // the step's own children
  // The paths are complete, beginning with the puppet's instance name, so they can go straight to
  // resolve().
  std::map<std::string, std::string> words;     // part word -> path
  std::string puppetName;

  // The drawing at path (null when it is an inline drawing or text); fails when
  // the path names nothing.
  const SymbolDef* resolve(const std::string& path, const Where& w) const {
    // Follows 'body.arm.hand' one segment at a time: body is looked up in top, arm in body's
    // drawing, hand in arm's. walked holds the stretch already found, for the messages.
    std::stringstream ss(path);
    std::string seg;
    std::getline(ss, seg, '.');
    auto it = top.find(seg);
    if (it == top.end()) fail(w, "no part " + q(path) + " in the step");
    const SymbolDef* d = it->second;
    std::string walked = seg;
    while (std::getline(ss, seg, '.')) {
      // A null drawing is fine at the end of a path but not before it, where its children would be
      // needed.
      if (!d) fail(w, "no part " + q(path) + ": " + q(walked) + " holds no parts");
      bool found = false;
      const SymbolDef* next = childDrawing(lib, *d, seg, found);
      if (!found) fail(w, "no part " + q(seg) + " in " + q(walked) + " (of " + q(path) + ")");
      d = next;
      walked += "." + seg;
    }
    return d;
  }
  // A part word, "puppet", or a path in the step.
  std::string pathOf(const std::string& t) const {
    // Tested before the words, so a word of the same name cannot redirect it. Text that is neither
    // comes back unchanged and unchecked; the callers pass the result to resolve().
    if (t == "puppet") return puppetName;
    auto it = words.find(t);
    return it == words.end() ? t : it->second;
  }
};

// ---------------------------------------------------------------- reading

const std::vector<std::string> kProps = {"x", "y", "rotation", "alpha", "width", "height"};

// Reads one set file and is made afresh for each, so no words or row symbols carry over. read() is
// the entry; the other methods rely on the puppet, row, offers and row symbols it fills before the
// first step.
struct SetReader {
  platform::Runtime& rt;
  SetDef set;
  // What the puppet's class lets a script name: stored positions, operations and fields. Null
  // until read() knows the class.
  const weapons::PuppetOffers* offers = nullptr;
  std::set<int> rowSymbols;
  std::vector<std::string> wordNames;

  // {"of": "arm", "prop": "x", "plus": 10} becomes Initial with number 10; without 'plus' the
  // number stays 0. Size is not limited here, since the limit depends on the property the value is
  // for; props() calls bounded() for that.
  Value value(const Json& v, const Where& w, const StepDrawings& d) {
    Value out;
    if (v.is_number()) {
      out.number = v.get<double>();
      return out;
    }
    onlyKeys(v, w, {"stored", "of", "prop", "plus", "by", "times"});
    if (v.contains("stored")) {
      out.kind = Value::Kind::Stored;
      out.name = text(v["stored"], w, "'stored'");
      if (!set.puppet.symbol.empty() && !offers->stored.count(out.name)) {
        std::vector<std::string> names;
        for (const auto& [n, f] : offers->stored) names.push_back(n);
        fail(w, q(set.puppet.symbol) + " stores no " + q(out.name) + platform::nearMiss(out.name, names));
      }
      if (v.contains("plus")) out.number = number(v["plus"], w, "'plus'");
    } else if (v.contains("of")) {
      out.kind = Value::Kind::Initial;
      out.name = d.pathOf(text(v["of"], w, "'of'"));
      // Called for its failure alone; the drawing it returns is not needed.
      d.resolve(out.name, w);
      out.prop = text(need(v, "prop", w), w, "'prop'");
      if (std::find(kProps.begin(), kProps.end(), out.prop) == kProps.end())
        fail(w, "unknown property " + q(out.prop) + platform::nearMiss(out.prop, kProps));
      if (v.contains("plus")) out.number = number(v["plus"], w, "'plus'");
    } else if (v.contains("by")) {
      out.kind = Value::Kind::By;
      out.number = number(v["by"], w, "'by'");
    } else if (v.contains("times")) {
      out.kind = Value::Kind::Times;
      out.number = number(v["times"], w, "'times'");
    } else {
      fail(w, "a value is a number or one of 'stored', 'of', 'by', 'times'");
    }
    return out;
  }

  // A value's number within what its property can show: alpha 0 to 1 (a step of
  // it -1 to 1), a factor up to kMaxScale, anything else a place.
  static void bounded(const Value& v, const Json& json, const Where& w, const std::string& prop) {
    // value() must have accepted json before, as [] relies on the key for this kind being there.
    // Stored and Initial values without 'plus' count as 0, which passes their ranges.
    const Json& n = v.kind == Value::Kind::Number ? json
                    : v.kind == Value::Kind::By   ? json["by"]
                    : v.kind == Value::Kind::Times ? json["times"]
                    : json.contains("plus")       ? json["plus"]
                                                  : Json(0);
    const std::string what = v.kind == Value::Kind::Number ? std::string("the value")
                             : v.kind == Value::Kind::By   ? std::string("'by'")
                             : v.kind == Value::Kind::Times ? std::string("'times'")
                                                           : std::string("'plus'");
    // Factors are tested first, so {"times": 2} on alpha is held to -100 to 100 and not to 1. A
    // plain alpha of -0.5 is refused, but {"by": -0.5} passes, because it is a change and not a
    // level.
    if (v.kind == Value::Kind::Times)
      numberWithin(n, w, what, -kMaxScale, kMaxScale);
    else if (prop == "alpha")
      numberWithin(n, w, what, v.kind == Value::Kind::Number ? 0 : -1, 1);
    else
      place(n, w, what);
  }

  // Keys that are no property are passed over, because 'set' keeps its target and 'visible' in the
  // same object; onlyKeys() has already turned away unknown ones. The JSON library walks an object
  // in key order, so the result runs alpha, height, rotation, width, x, y whatever the order in
  // the file.
  std::vector<PropValue> props(const Json& o, const Where& w, const StepDrawings& d,
                               const std::vector<std::string>& skip) {
    std::vector<PropValue> out;
    for (auto it = o.begin(); it != o.end(); ++it) {
      if (std::find(skip.begin(), skip.end(), it.key()) != skip.end()) continue;
      if (std::find(kProps.begin(), kProps.end(), it.key()) == kProps.end()) continue;
      out.push_back({it.key(), value(it.value(), w / q(it.key()), d)});
      bounded(out.back().value, it.value(), w / q(it.key()), it.key());
    }
    return out;
  }

  // Checks a frame number or label against the drawing of the part it sends.
  void frameOf(const Json& v, Action& a, const SymbolDef* drawing, const Where& w) {
    // The action's target must be set before this, for the messages. A label needs a drawing to be
    // found in, while a number on a part without one is held to a single frame, so just 1 passes.
    // Either label or frame is filled, not both.
    if (v.is_string()) {
      a.label = v.get<std::string>();
      if (!drawing) fail(w, q(a.target) + " has no frames");
      std::vector<std::string> labels;
      for (const auto& f : drawing->frames)
        if (!f.label.empty()) labels.push_back(f.label);
      if (std::find(labels.begin(), labels.end(), a.label) == labels.end())
        fail(w, "no frame labelled " + q(a.label) + " in " + q(a.target) + platform::nearMiss(a.label, labels));
    } else {
      a.frame = whole(v, w, "a frame", 1);
      int n = drawing ? static_cast<int>(drawing->frames.size()) : 1;
      if (*a.frame > n) fail(w, q(a.target) + " has " + std::to_string(n) + " frames, not " + std::to_string(*a.frame));
    }
  }

  // Finds the verb, holds the object to the keys that verb takes and fills the fields it uses,
  // leaving the rest at their defaults. The step's frame count and puppet flag must be read by
  // then, as jumps, calls, fields and 'puppet off' are checked against them.
  Action action(const Json& v, const Where& w, const StepDrawings& d, const StepDef& step) {
    Action a;
    if (v.is_string()) {
      if (v.get<std::string>() != "puppet off") fail(w, "the only plain action is 'puppet off'");
      if (!step.puppet) fail(w, "the step holds no puppet");
      a.kind = Action::Kind::PuppetOff;
      return a;
    }
    if (!v.is_object()) fail(w, "an action is an object or 'puppet off'");
    static const std::vector<std::string> verbs = {"set", "tween", "frame", "play", "stop", "prevFrame", "symbols",
                                                   "call", "field", "text", "log", "jump", "method"};
    std::string verb;
    // Goes through the whole list and not just to the first hit, so an object with both 'set' and
    // 'play' is refused instead of losing one half.
    for (const auto& k : verbs)
      if (v.contains(k)) {
        if (!verb.empty()) fail(w, "one action names one of " + q(verb) + " and " + q(k));
        verb = k;
      }
    if (verb.empty()) {
      // An empty object has no first key to read, hence the fixed word.
      std::string first = v.empty() ? std::string("nothing") : v.begin().key();
      fail(w, "unknown action " + q(first) + platform::nearMiss(first, verbs));
    }
    // Turns a part word into its path, stores it and then checks it. The drawing returned may be
    // null; 'frame' and 'play' hand it to frameOf(), the other verbs want the check alone.
    auto targetOf = [&](const std::string& key) -> const SymbolDef* {
      a.target = d.pathOf(text(v[key], w, q(key)));
      return d.resolve(a.target, w);
    };
    if (verb == "set") {
      std::vector<std::string> k = kProps;
      k.insert(k.end(), {"set", "visible"});
      onlyKeys(v, w, k);
      a.kind = Action::Kind::Set;
      targetOf("set");
      a.props = props(v, w, d, {});
      if (v.contains("visible")) a.visible = flag(v["visible"], w, "'visible'");
      // visible is an optional, so this asks whether it was given, not whether it is true: {"set":
      // "arm", "visible": false} is a full action.
      if (a.props.empty() && !a.visible) fail(w, "'set' sets nothing");
    } else if (verb == "tween") {
      onlyKeys(v, w, {"tween", "to", "time", "delay", "ease", "then"});
      a.kind = Action::Kind::Tween;
      targetOf("tween");
      const Json& to = need(v, "to", w);
      onlyKeys(to, w / "'to'", kProps);
      a.props = props(to, w, d, {});
      if (a.props.empty()) fail(w, "'to' moves nothing");
      // The longest single tween is 10 s of delay and 10 s of motion, 600 frames at kFps. step()
      // later checks it against the step's own length.
      a.time = number(need(v, "time", w), w, "'time'");
      if (a.time <= 0 || a.time > 10) fail(w, "'time' must be above 0 and at most 10 seconds");
      if (v.contains("delay")) a.delay = number(v["delay"], w, "'delay'");
      if (a.delay < 0 || a.delay > 10) fail(w, "'delay' must be from 0 to 10 seconds");
      // Without 'ease' the default QuadOut stays, and easeNamed tells that default apart from a
      // choice made in the file.
      if (v.contains("ease")) {
        std::string e = text(v["ease"], w, "'ease'");
        if (e == "linear") a.ease = platform::Ease::Linear;
        else if (e == "cubicOut") a.ease = platform::Ease::CubicOut;
        else fail(w, "unknown ease " + q(e) + platform::nearMiss(e, {"linear", "cubicOut"}));
        a.easeNamed = true;
      }
      // Not looked up here, because the step's other methods may not be read yet; checkNames in
      // step() does it.
      if (v.contains("then")) a.then = text(v["then"], w, "'then'");
    } else if (verb == "frame" || verb == "play") {
      onlyKeys(v, w, {verb, "to", "from"});
      a.kind = verb == "frame" ? Action::Kind::Frame : Action::Kind::Play;
      const SymbolDef* drawing = targetOf(verb);
      // 'frame' must say where to hold. 'play' may leave out 'from', and then both frame and label
      // stay unset.
      const char* at = verb == "frame" ? "to" : "from";
      if (v.contains(at)) frameOf(v[at], a, drawing, w);
      else if (verb == "frame") fail(w, "missing 'to'");
    } else if (verb == "stop" || verb == "prevFrame") {
      onlyKeys(v, w, {verb});
      a.kind = verb == "stop" ? Action::Kind::Stop : Action::Kind::PrevFrame;
      targetOf(verb);
    } else if (verb == "call") {
      onlyKeys(v, w, {"call"});
      a.kind = Action::Kind::Call;
      a.name = text(v["call"], w, "'call'");
      // A step without the puppet has nothing to call, so it fails just as an unknown name does.
      // The names are gathered for the near-miss hint alone.
      if (!step.puppet || !offers->operations.count(a.name)) {
        std::vector<std::string> names;
        for (const auto& [n, f] : offers->operations) names.push_back(n);
        fail(w, q(set.puppet.symbol) + " offers no operation " + q(a.name) + platform::nearMiss(a.name, names));
      }
    } else if (verb == "field") {
      onlyKeys(v, w, {"field", "value"});
      a.kind = Action::Kind::Field;
      a.name = text(v["field"], w, "'field'");
      if (!step.puppet || !offers->fields.count(a.name)) {
        std::vector<std::string> names;
        for (const auto& [n, f] : offers->fields) names.push_back(n);
        fail(w, q(set.puppet.symbol) + " offers no field " + q(a.name) + platform::nearMiss(a.name, names));
      }
      a.flag = flag(need(v, "value", w), w, "'value'");
    } else if (verb == "text") {
      onlyKeys(v, w, {"text", "value", "color"});
      a.kind = Action::Kind::Text;
      targetOf("text");
      a.text = text(need(v, "value", w), w, "'value'");
      if (v.contains("color")) {
        a.color = text(v["color"], w, "'color'");
        // Parsed just to check it; the action keeps the string.
        if (!platform::Color::parse(a.color)) fail(w, "'color' " + q(a.color) + " is not a colour");
      }
    } else if (verb == "log") {
      onlyKeys(v, w, {"log"});
      a.kind = Action::Kind::Log;
      a.text = text(v["log"], w, "'log'");
    } else if (verb == "jump") {
      onlyKeys(v, w, {"jump"});
      a.kind = Action::Kind::Jump;
      a.frame = whole(v["jump"], w, "'jump'", 1);
      if (*a.frame > step.frames) fail(w, "jump past the step's " + std::to_string(step.frames) + " frames");
    } else if (verb == "method") {
      onlyKeys(v, w, {"method"});
      a.kind = Action::Kind::Method;
      a.name = text(v["method"], w, "'method'");
    } else {  // symbols: several actions, one a symbol
      // script() takes out entries with 'symbols' before it calls action(), so reaching this is a
      // programming error and not a bad file. The word is in the list of verbs so that the
      // near-miss hint can offer it.
      throw std::logic_error("symbols are read by script()");
    }
    return a;
  }

  // Keeps the order of the list. {"symbols": {"1": true, "3": false}} becomes two actions, symbol
  // 1 on and symbol 3 off, so it is handled here and not in action(), which returns one. The
  // action number in a message therefore counts entries of the list, not the actions made from
  // them.
  Script script(const Json& list, const Where& w, const StepDrawings& d, const StepDef& step) {
    if (!list.is_array()) fail(w, "a frame's script is a list of actions");
    Script out;
    for (std::size_t i = 0; i < list.size(); ++i) {
      Where aw = w / ("action " + std::to_string(i + 1));
      const Json& v = list[i];
      if (v.is_object() && v.contains("symbols")) {
        onlyKeys(v, aw, {"symbols"});
        if (!step.row) fail(aw, "the step holds no row");
        const Json& s = v["symbols"];
        if (!s.is_object() || s.empty()) fail(aw, "'symbols' maps symbol numbers to true (on) or false (off)");
        for (auto it = s.begin(); it != s.end(); ++it) {
          Action a;
          a.kind = Action::Kind::Symbol;
          const std::string& k = it.key();
          // The key is one character, so '01' and '12' are refused, and the subtraction below
          // gives its number: '4' - '0' is 4.
          if (k.size() != 1 || k[0] < '1' || k[0] > '6') fail(aw, "symbol " + q(k) + " is not 1 to 6");
          a.symbol = k[0] - '0';
          if (!rowSymbols.count(a.symbol))
            fail(aw, "the row " + q(set.row.symbol) + " has no symbol " + k);
          a.on = flag(it.value(), aw, "symbol " + k);
          out.push_back(std::move(a));
        }
        continue;
      }
      out.push_back(action(v, aw, d, step));
    }
    return out;
  }

  // Seconds from a tween's start to the end of the chain its completion starts.
  double chainEnd(const Script& s, const StepDef& step, int depth, const Where& w) {
    // A method that leads back to itself would recurse for ever, so the depth is capped. A frame's
    // script is depth 0, which leaves room for 16 methods in a row; a longer chain is refused even
    // if it would end.
    if (depth > 16) fail(w, "its methods chain into each other without end");
    double end = 0;
    for (const auto& a : s) {
      if (a.kind == Action::Kind::Tween) {
        // Actions of one script start together, so the longest counts and not the sum, while what
        // 'then' starts is added on. Delay 0.2 and time 0.8, then a method with a 0.5 s tween,
        // makes 1.5 s, even beside a plain 1.2 s tween. at() throws on an unknown name, so
        // checkNames must have run.
        double t = a.delay + a.time;
        if (!a.then.empty()) t += chainEnd(step.methods.at(a.then), step, depth + 1, w);
        end = std::max(end, t);
      } else if (a.kind == Action::Kind::Method) {
        end = std::max(end, chainEnd(step.methods.at(a.name), step, depth + 1, w));
      }
    }
    return end;
  }

  // The order counts: the frame count and the puppet and row flags, then the parts in d, then the
  // scripts, which are checked against both, then the method names, and last the lengths, which
  // follow those names.
  StepDef step(const Json& v, const Where& sw, std::size_t index) {
    StepDef s;
    onlyKeys(v, sw, {"label", "class", "frames", "script", "methods", "puppet", "row", "drawings"});
    s.label = text(need(v, "label", sw), sw, "'label'");
    // The class name is not known yet, so a fault in it is placed by the label alone; w below
    // carries both.
    s.className = name(need(v, "class", sw), sw / ("step " + q(s.label)), "'class'");
    Where w = sw / ("step " + q(s.label) + " (" + s.className + ")");
    (void)index;
    s.frames = whole(need(v, "frames", w), w, "'frames'", 2);
    if (v.contains("puppet")) s.puppet = flag(v["puppet"], w, "'puppet'");
    if (v.contains("row")) {
      // true or false, or a place of the row's own for this step.
      const Json& r = v["row"];
      if (r.is_object()) {
        Where rw = w / "row";
        onlyKeys(r, rw, {"x", "y", "scale"});
        Placement p = placement(r, rw, false);
        // The row flag stays true, and the name and symbol come from the set, so scripts address a
        // row with its own place just as they do the set's.
        p.name = set.row.name;
        p.symbol = set.row.symbol;
        s.rowPlace = std::move(p);
      } else if (!r.is_boolean()) {
        fail(w, "'row' must be true, false or a place {x, y, scale}");
      } else {
        s.row = r.get<bool>();
      }
    }
    // Holds just the parts this step has. With 'puppet' false, the word puppet still turns into
    // the instance name but then fails in resolve(), unless one of the step's drawings has taken
    // that name.
    StepDrawings d{rt.symbols, {}, {}, set.puppet.name};
    if (s.puppet) {
      d.top[set.puppet.name] = rt.symbols.find(puppetDrawing_);
      d.words = words_;
    }
    if (s.row) d.top[set.row.name] = rt.symbols.find(set.row.symbol);
    if (v.contains("drawings")) {
      const Json& list = v["drawings"];
      if (!list.is_array()) fail(w, "'drawings' is a list");
      for (std::size_t i = 0; i < list.size(); ++i) {
        Where dw = w / ("drawing " + std::to_string(i + 1));
        Placement p = placement(list[i], dw, true);
        // A registered class without a drawing in the library is a valid part too. Its entry in
        // top is then null, so paths into it and frames past 1 are refused.
        if (!rt.symbols.has(p.symbol) && !rt.classes.hasClass(p.symbol)) fail(dw, "no drawing " + q(p.symbol));
        // The puppet and the row are in top already, so a drawing cannot take their names either;
        // paths know a part by its name alone.
        if (d.top.count(p.name)) fail(dw, "a second part named " + q(p.name));
        d.top[p.name] = rt.symbols.find(p.symbol);
        s.drawings.push_back(std::move(p));
      }
    }
    // Methods first, so a tween may name one written after it.
    if (v.contains("methods")) {
      const Json& m = v["methods"];
      if (!m.is_object()) fail(w, "'methods' maps names to scripts");
      for (auto it = m.begin(); it != m.end(); ++it) s.methods[it.key()] = {};
      for (auto it = m.begin(); it != m.end(); ++it)
        s.methods[it.key()] = script(it.value(), w / ("method " + q(it.key())), d, s);
    }
    const Json& sc = need(v, "script", w);
    if (!sc.is_object()) fail(w, "'script' maps frame numbers to lists of actions");
    for (auto it = sc.begin(); it != sc.end(); ++it) {
      const std::string& k = it.key();
      int frame = 0;
      // stoi throws on text without a number and on overflow, and stops quietly at trailing text:
      // '12a' gives 12 with 2 of 3 characters used. Each of these becomes 0, which the test below
      // refuses along with real zeros and negatives.
      try {
        std::size_t used = 0;
        frame = std::stoi(k, &used);
        if (used != k.size()) frame = 0;
      } catch (const std::exception&) {
        frame = 0;
      }
      if (frame < 1) fail(w, "frame " + q(k) + " is not a frame number");
      Where fw = w / ("frame " + k);
      if (frame > s.frames)
        fail(fw, "past the step's last frame " + std::to_string(s.frames));
      s.script[frame] = script(it.value(), fw, d, s);
    }
    // Every method a tween or call names exists; the loop outlasts every motion.
    auto checkNames = [&](const Script& sc2, const Where& fw) {
      for (const auto& a : sc2) {
        // Just tweens fill then, and it is empty when nothing follows, so an empty one is not
        // looked up.
        const std::string& m = a.kind == Action::Kind::Method ? a.name : a.then;
        if ((a.kind == Action::Kind::Method || !a.then.empty()) && !s.methods.count(m)) {
          std::vector<std::string> names;
          for (const auto& [n, x] : s.methods) names.push_back(n);
          fail(fw, "no method " + q(m) + platform::nearMiss(m, names));
        }
      }
    };
    for (const auto& [n, sc2] : s.methods) checkNames(sc2, w / ("method " + q(n)));
    for (const auto& [f, sc2] : s.script) checkNames(sc2, w / ("frame " + std::to_string(f)));
    // A 1 s tween after a 0.5 s delay on frame 40 ends at 40 + 30 x 1.5 = 85: a step of 85 frames
    // takes it, one of 80 refuses it. The 1e-9 keeps rounding from refusing a motion that ends
    // right on the last frame.
    for (const auto& [f, sc2] : s.script) {
      Where fw = w / ("frame " + std::to_string(f));
      double end = f + kFps * chainEnd(sc2, s, 0, fw);
      if (end > s.frames + 1e-9)
        fail(fw, "its motion ends at frame " + std::to_string(static_cast<int>(std::ceil(end))) +
                     ", past the loop of " + std::to_string(s.frames) + " frames");
    }
    // The frames stay empty and carry just the count. The step holds this symbol itself; it is not
    // added to the library here.
    auto tl = std::make_shared<SymbolDef>();
    tl->name = s.className;
    tl->file = set.file;
    tl->frames.resize(static_cast<std::size_t>(s.frames));
    s.timeline = std::move(tl);
    return s;
  }

  // With named false, 'instance', 'class' and 'symbol' are let through but not read, and the
  // caller fills name and symbol. Coordinates left out stay 0 and the scale 1; a negative scale is
  // allowed.
  Placement placement(const Json& v, const Where& w, bool named) {
    onlyKeys(v, w, named ? std::vector<std::string>{"name", "symbol", "x", "y", "scale"}
                         : std::vector<std::string>{"instance", "class", "symbol", "x", "y", "scale"});
    Placement p;
    if (v.contains("x")) p.x = place(v["x"], w, "'x'");
    if (v.contains("y")) p.y = place(v["y"], w, "'y'");
    if (v.contains("scale")) p.scale = numberWithin(v["scale"], w, "'scale'", -kMaxScale, kMaxScale);
    if (named) {
      p.name = name(need(v, "name", w), w, "'name'");
      p.symbol = text(need(v, "symbol", w), w, "'symbol'");
    }
    return p;
  }

  std::map<std::string, std::string> words_;
  // May differ from the class name in set.puppet.symbol. Paths are checked against this drawing;
  // stored positions, operations and fields are checked against the class.
  std::string puppetDrawing_;  // the puppet class's drawing

  // The puppet gives the offers and the root for 'parts', the row gives the usable symbols, and
  // the steps, which need them, come last. A throw leaves set half filled, so it is used just
  // after a normal return.
  void read(const Json& doc, const std::string& file) {
    set.file = file;
    Where w{file, {}};
    onlyKeys(doc, w, {"set", "text", "puppet", "row", "parts", "steps"});
    set.setClass = name(need(doc, "set", w), w, "'set'");
    w = w / ("set " + q(set.setClass));
    set.textClass = text(need(doc, "text", w), w, "'text'");
    {
      const Json& p = need(doc, "puppet", w);
      Where pw = w / "puppet";
      set.puppet = placement(p, pw, false);
      set.puppet.name = name(need(p, "instance", pw), pw, "'instance'");
      set.puppet.symbol = text(need(p, "class", pw), pw, "'class'");
      if (!rt.classes.hasClass(set.puppet.symbol))
        fail(pw, "no weapon class " + q(set.puppet.symbol) + " is registered");
      // The result can be null. Then, or when the row names no drawing, the class name itself
      // serves as the drawing's name.
      const weapons::WeaponRow* row = weapons::weaponRow(set.puppet.symbol);
      puppetDrawing_ = row && !row->drawing.empty() ? std::string(row->drawing) : set.puppet.symbol;
      if (!rt.symbols.has(puppetDrawing_)) fail(pw, "no drawing of " + q(set.puppet.symbol));
    }
    offers = &weapons::puppetOffersOf(set.puppet.symbol);
    {
      Where rw = w / "row";
      set.row = placement(need(doc, "row", w), rw, false);
      set.row.name = "tarvel_warning_01";
      set.row.symbol = text(need(doc["row"], "symbol", rw), rw, "'symbol'");
      const SymbolDef* r = rt.symbols.find(set.row.symbol);
      if (!r) fail(rw, "no drawing " + q(set.row.symbol));
      for (int i = 1; i <= 6; ++i) {
        bool found = false;
        // Called for found alone: with i = 3 it looks for warningSymbol03 on any frame of the row.
        // Numbers not found are refused later, when a script switches them.
        childDrawing(rt.symbols, *r, std::string("warningSymbol0") + char('0' + i), found);
        if (found) rowSymbols.insert(i);
      }
    }
    if (doc.contains("parts")) {
      const Json& parts = doc["parts"];
      if (!parts.is_object()) fail(w, "'parts' maps words to paths in the puppet");
      if (set.puppet.name.empty()) fail(w, "'parts' without a puppet");
      // No step exists yet, so the puppet is the one part, and there are no words because a part's
      // path is written out. With the instance 'gun', a word for 'body.lid' is stored as
      // 'gun.body.lid'.
      StepDrawings d{rt.symbols, {{set.puppet.name, rt.symbols.find(puppetDrawing_)}}, {}, set.puppet.name};
      for (auto it = parts.begin(); it != parts.end(); ++it) {
        std::string path = set.puppet.name + "." + text(it.value(), w / ("part " + q(it.key())), "a part's path");
        d.resolve(path, w / ("part " + q(it.key())));
        words_[it.key()] = path;
      }
    }
    const Json& steps = need(doc, "steps", w);
    if (!steps.is_array() || steps.empty()) fail(w, "'steps' is a list of at least one step");
    for (std::size_t i = 0; i < steps.size(); ++i) {
      Where sw = w / ("step " + std::to_string(i + 1));
      StepDef s = step(steps[i], w, i);
      if ((s.puppet && set.puppet.name.empty()) || (s.row && set.row.symbol.empty()))
        fail(sw, "the set gives no puppet or row for it");
      set.steps.push_back(std::move(s));
    }
  }
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no throw.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The texts: text clip -> its frames' (label, text).
using Texts = std::map<std::string, std::vector<std::pair<std::string, std::string>>>;

// The pairs keep their file order, because loadTutorials matches them to the steps by position. An
// empty list is refused, so a clip in the result has at least one frame.
Texts readTexts(const Json& doc, const std::string& file) {
  Where w{file, {}};
  if (!doc.is_object()) fail(w, "maps text clips to their steps' texts");
  Texts out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    Where tw = w / ("text clip " + q(it.key()));
    if (!it.value().is_array() || it.value().empty()) fail(tw, "is a list of [label, text] pairs");
    for (std::size_t i = 0; i < it.value().size(); ++i) {
      const Json& e = it.value()[i];
      Where ew = tw / ("frame " + std::to_string(i + 1));
      if (!e.is_array() || e.size() != 2) fail(ew, "is a [label, text] pair");
      out[it.key()].push_back({text(e[0], ew, "the label"), text(e[1], ew, "the text")});
    }
  }
  return out;
}

// Returns the clip and appends its pages to the caller's list. The clip refers to a page by symbol
// name, so its second frame shows name + '_page2', and both must reach the library for the text to
// be found.
std::shared_ptr<SymbolDef> textClip(const std::string& name, const std::vector<std::pair<std::string, std::string>>& t,
                                    std::vector<std::shared_ptr<SymbolDef>>& pages) {
  auto clip = std::make_shared<SymbolDef>();
  clip->name = name;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // Each frame's text stands in a page of its own, the part the browser stops.
    auto page = std::make_shared<SymbolDef>();
    page->name = name + "_page" + std::to_string(i + 1);
    page->frames.resize(1);
    platform::ChildDef text;
    text.name = "stepText";
    text.text = platform::TextDef{};
    text.text->text = t[i].second;
    text.text->format.size = 24;
    text.text->format.color = *platform::Color::parse("#f2f4f7");
    text.text->format.align = platform::TextFormatDef::Align::Center;
    text.text->w = 900;
    text.text->h = 70;
    text.text->multiline = true;
    // With a width of 900 the field runs from -450 to 450, centred on the page's origin.
    text.x = -450;
    page->frames[0].children.push_back(std::move(text));
    page->frames[0].stop = true;
    pages.push_back(page);
    platform::FrameDef f;
    f.label = t[i].first;
    f.stop = true;
    platform::ChildDef holder;
    holder.name = "induvidualDescriptions";
    holder.symbol = page->name;
    f.children.push_back(std::move(holder));
    clip->frames.push_back(std::move(f));
  }
  return clip;
}

}  // namespace

TutorialLoadResult loadTutorials(const std::vector<TutorialSource>& sources, const TutorialSource& textSource,
                                 platform::Runtime& rt) {
  TutorialLoadResult result;
  Texts texts;
  // A texts file that fails is noted and the sets are read all the same, so their own faults show
  // in the same run.
  try {
    texts = readTexts(platform::parseJsonDocument(textSource.text, textSource.name), textSource.name);
  } catch (const std::exception& e) {
    result.errors.push_back(e.what());
  }
  std::vector<std::shared_ptr<SetDef>> sets;
  // Names taken by the steps and sets of this load. They reach the runtime at the very end, so
  // asking rt alone would miss a clash between two files.
  std::set<std::string> classes;
  for (const auto& src : sources) {
    try {
      SetReader r{rt, {}, nullptr, {}, {}, {}, {}};
      r.read(platform::parseJsonDocument(src.text, src.name), src.name);
      Where w{src.name, {"set " + q(r.set.setClass)}};
      for (const auto& s : r.set.steps) {
        Where sw = w / ("step " + q(s.label) + " (" + s.className + ")");
        // insert() gives false for a name already seen. The steps go in before the set's own name,
        // so a set named like one of its steps is refused too.
        if (!classes.insert(s.className).second || rt.classes.hasClass(s.className) || rt.symbols.has(s.className))
          fail(sw, "the class name " + q(s.className) + " is taken");
      }
      if (!classes.insert(r.set.setClass).second || rt.symbols.has(r.set.setClass) ||
          rt.classes.hasClass(r.set.setClass))
        fail(w, "the set's name is taken");
      // The text clip holds a text for each step, under the step's label.
      auto t = texts.find(r.set.textClass);
      if (t == texts.end()) {
        // Left out when another error already stands: after a texts file that failed to read, this
        // would repeat for set after set and hide the real cause.
        if (result.errors.empty()) fail(w, "no texts for " + q(r.set.textClass));
      } else {
        // Extra texts are allowed, too few are not, which also keeps the index below in range.
        // Labels are compared by position, so the right labels in another order still fail.
        if (t->second.size() < r.set.steps.size())
          fail(w, q(r.set.textClass) + " has " + std::to_string(t->second.size()) + " texts for " +
                      std::to_string(r.set.steps.size()) + " steps");
        for (std::size_t i = 0; i < r.set.steps.size(); ++i)
          if (t->second[i].first != r.set.steps[i].label)
            fail(w / ("step " + q(r.set.steps[i].label)),
                 "frame " + std::to_string(i + 1) + " of " + q(r.set.textClass) + " is labelled " +
                     q(t->second[i].first));
      }
      sets.push_back(std::make_shared<SetDef>(std::move(r.set)));
    } catch (const std::exception& e) {
      result.errors.push_back(e.what());
    }
  }
  if (!result.errors.empty()) return result;

  std::vector<std::shared_ptr<SymbolDef>> pages;
  for (const auto& [name, t] : texts) {
    // The last check that can fail, so it stands before the first add(); a new check belongs above
    // that point too, or its failure would leave part of a load behind.
    if (rt.symbols.has(name)) {
      result.errors.push_back(textSource.name + ": text clip " + q(name) + ": the name is taken");
      return result;
    }
    // textClip() appends its pages before this appends the clip, so the library receives the pages
    // ahead of the clip that names them.
    pages.push_back(textClip(name, t, pages));
  }
  // Moves the definitions out, so the ones left behind in pages must not be read after this.
  for (auto& p : pages) rt.symbols.add(std::move(*p));
  for (const auto& set : sets) {
    SymbolDef clip;
    clip.name = set->setClass;
    clip.file = set->file;
    // One stopped frame per step, in the order the text clip was checked against. Each frame names
    // its step by class, and that class is registered below.
    for (std::size_t i = 0; i < set->steps.size(); ++i) {
      platform::FrameDef f;
      f.stop = true;
      if (i == 0) f.label = "firstFrame";
      if (i + 1 == set->steps.size()) f.label = "lastFrame";
      platform::ChildDef step;
      step.name = "induvidualMovies";
      step.symbol = set->steps[i].className;
      f.children.push_back(std::move(step));
      clip.frames.push_back(std::move(f));
    }
    rt.symbols.add(std::move(clip));
    std::shared_ptr<const SetDef> shared = set;
    // The factory keeps a reference to an element of the set's steps. Its own copy of shared keeps
    // that vector alive after this function returns; the steps must not be added to or removed, as
    // that could leave the reference dangling.
    for (const auto& s : set->steps)
      rt.classes.add(s.className, [shared, &s](platform::Runtime& r) -> std::shared_ptr<platform::DisplayObject> {
        return TutorialStepClip::create(r, shared, s);
      });
    result.sets.push_back(shared);
  }
  return result;
}

TutorialLoadResult loadTutorialFolder(const std::filesystem::path& folder, platform::Runtime& rt) {
  std::vector<std::filesystem::path> files;
  // With an error code, a folder that cannot be opened gives no files instead of a throw.
  // texts.json is passed over in the loop because it holds no set and is read apart.
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec))
    if (e.path().extension() == ".json" && e.path().filename() != "texts.json") files.push_back(e.path());
  // Directory order is unspecified. Sorting fixes the order of the sets and errors, and which of
  // two files with the same class name is refused: the later one.
  std::sort(files.begin(), files.end());
  std::vector<TutorialSource> sources;
  for (const auto& f : files) sources.push_back({f.string(), readFile(f)});
  auto textsFile = folder / "texts.json";
  // A missing texts file counts as an empty object, which reads without error as no texts; a set
  // is then refused for the text clip it names.
  TutorialSource texts{textsFile.string(), std::filesystem::exists(textsFile) ? readFile(textsFile) : "{}"};
  return loadTutorials(sources, texts, rt);
}

}  // namespace tarvels::tutorials
