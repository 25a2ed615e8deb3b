/*
 * Parses a run script into steps, one per line, or into a single error with its line number. Each
 * line is split into blank-separated tokens, and parseLine checks them against the table of forms
 * and fills a Step. Inside the parser a problem is thrown as BadLine, which LineParser catches and
 * turns into the script's error. The two parseScript functions differ only in how they cut the
 * input into lines; both enforce the size limits and share LineParser for the rest.
 */
#include "script.hpp"

#include <algorithm>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <istream>
#include <map>

#include "platform/base/log.hpp"

namespace tarvels::desktop {
namespace {

using Kind = Step::Kind;

// Thrown inside the parser only; becomes the line's ScriptError.
struct BadLine {
  std::string reason;
};

// The tokens are views into the line and live no longer than it does. A '#' starts a comment
// wherever it stands, even inside the text of a type step. Counting '\r' as blank lets scripts
// with CRLF line ends work.
std::vector<std::string_view> tokens(std::string_view line) {
  if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  std::vector<std::string_view> out;
  std::size_t i = 0;
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    std::size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// A bad token is quoted by its start only, so a huge one cannot flood the log.
constexpr std::size_t kQuotedBytes = 40;

std::string quoted(std::string_view t) {
  if (t.size() <= kQuotedBytes) return "'" + platform::escapeForLog(t) + "'";
  return "'" + platform::escapeForLog(t.substr(0, kQuotedBytes)) + "...' (" + std::to_string(t.size()) + " bytes)";
}

// The whole token must be used up, so "5x" fails. from_chars leaves v unset when out of range, so
// strtod decides: 1e-400 comes back next to zero and is accepted, 1e400 comes back infinite and
// stays an error. The finite check refuses "inf" and "nan", which from_chars does accept.
double number(std::string_view t, const char* what) {
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec == std::errc::result_out_of_range && end == t.data() + t.size()) {
    // Too small to hold is still a number (next to zero); too large is not.
    v = std::strtod(std::string(t).c_str(), nullptr);
    if (std::abs(v) < 1) ec = std::errc();
  }
  if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v))
    throw BadLine{std::string(what) + " is not a number: " + quoted(t)};
  return v;
}

// number() has ruled out NaN, so the two comparisons cover every bad value; exactly the maximum is
// still allowed.
double duration(std::string_view t, const char* what) {
  double v = number(t, what);
  if (v < 0) throw BadLine{std::string(what) + " must not be negative: " + quoted(t)};
  if (v > kMaxStepMs) throw BadLine{std::string(what) + " is longer than an hour: " + quoted(t)};
  return v;
}

// "-1" parses and is refused by the sign check, while a number too large for int is refused
// through ec.
int touchId(std::string_view t) {
  int v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size() || v < 0)
    throw BadLine{"touch id is not a whole number of 0 or more: " + quoted(t)};
  return v;
}

// Needs a non-empty token for front() and back(), which tokens() guarantees. ".a", "a." and "a..b"
// are all refused.
std::string pathOf(std::string_view t) {
  // Instance names joined by dots: no empty name anywhere.
  if (t.front() == '.' || t.back() == '.' || t.find("..") != std::string_view::npos)
    throw BadLine{"path has an empty instance name: " + quoted(t)};
  return std::string(t);
}

platform::Key keyOf(std::string_view t) {
  static const std::map<std::string_view, platform::Key> keys = {
      {"BACK", platform::Key::Back},
      {"MENU", platform::Key::Menu},
      {"SEARCH", platform::Key::Search},
      {"HOME", platform::Key::Home},
  };
  auto it = keys.find(t);
  if (it == keys.end()) throw BadLine{"unknown key " + quoted(t) + " (BACK, MENU, SEARCH or HOME)"};
  return it->second;
}

// args counts the tokens after the step word, and usage is the text shown when they do not fit.
struct Form {
  Kind kind;
  std::size_t args;
  const char* usage;
};

const std::map<std::string_view, Form>& forms() {
  static const std::map<std::string_view, Form> f = {
      {"wait", {Kind::Wait, 1, "wait MS"}},
      {"down", {Kind::Down, 3, "down ID X Y or down ID PATH"}},
      {"move", {Kind::Move, 3, "move ID X Y"}},
      {"up", {Kind::Up, 1, "up ID"}},
      {"tap", {Kind::Tap, 1, "tap PATH"}},
      {"drag", {Kind::Drag, 5, "drag ID PATH DX DY MS"}},
      {"slide", {Kind::Slide, 4, "slide ID PATH1 PATH2 MS"}},
      {"key", {Kind::Key, 1, "key BACK|MENU|SEARCH|HOME"}},
      {"shake", {Kind::Shake, 0, "shake"}},
      {"tilt", {Kind::Tilt, 3, "tilt X Y Z"}},
      {"background", {Kind::Background, 0, "background"}},
      {"foreground", {Kind::Foreground, 0, "foreground"}},
      {"shot", {Kind::Shot, 1, "shot FILE.png"}},
      {"await", {Kind::Await, 3, "await link KIND [ACTION] MS"}},
      {"type", {Kind::Type, 1, "type TEXT"}},
      {"keyboard", {Kind::KeyboardClose, 1, "keyboard close"}},
  };
  return f;
}

// Expects at least one token. Steps with a variable number of arguments are handled first and
// return early; the rest must match the count in their form.
Step parseLine(const std::vector<std::string_view>& t) {
  auto it = forms().find(t[0]);
  if (it == forms().end()) throw BadLine{"unknown step " + quoted(t[0])};
  const Form& form = it->second;
  // "down ID PATH" presses at the centre of a drawn part and leaves the finger there.
  if (form.kind == Kind::Down && t.size() == 3) {
    // A path starts with a letter or an underscore, so "down 1 200" is reported as a bad path and
    // not pressed somewhere. The cast is needed because isalpha is undefined for negative char
    // values.
    bool named = std::isalpha(static_cast<unsigned char>(t[2].front())) || t[2].front() == '_';
    if (!named) throw BadLine{"expected " + std::string(form.usage) + ": " + quoted(t[2]) + " is not a path"};
    Step s;
    s.kind = Kind::Down;
    s.id = touchId(t[1]);
    s.path = pathOf(t[2]);
    return s;
  }
  if (form.kind == Kind::Await) {
    // The duration is always the last token: "await link receive 500" leaves the action empty, and
    // "await link receive post 500" sets it to "post".
    if (t.size() != 4 && t.size() != 5)
      throw BadLine{"expected " + std::string(form.usage) + ", got " + std::to_string(t.size() - 1) + " arguments"};
    if (t[1] != "link") throw BadLine{"expected " + std::string(form.usage) + ": only the link is awaited"};
    static const std::string_view kinds[] = {"connect", "neighbor+", "neighbor-", "send", "receive", "drop"};
    if (std::find(std::begin(kinds), std::end(kinds), t[2]) == std::end(kinds))
      throw BadLine{"await link takes connect, neighbor+, neighbor-, send, receive or drop, not " + quoted(t[2])};
    Step s;
    s.kind = Kind::Await;
    s.path = std::string(t[2]);
    if (t.size() == 5) s.file = std::string(t[3]);
    s.ms = duration(t.back(), "MS");
    return s;
  }
  // "type TEXT" takes the rest of the line as the text typed.
  if (form.kind == Kind::Type && t.size() > 1) {
    Step s;
    s.kind = Kind::Type;
    // The text is rebuilt from the tokens with single spaces, so a run of blanks in the script is
    // typed as one space.
    for (std::size_t i = 1; i < t.size(); ++i) s.text += (i > 1 ? " " : "") + std::string(t[i]);
    return s;
  }
  if (t.size() - 1 != form.args)
    throw BadLine{"expected " + std::string(form.usage) + ", got " + std::to_string(t.size() - 1) +
                  " argument" + (t.size() == 2 ? "" : "s")};
  Step s;
  s.kind = form.kind;
  switch (form.kind) {
    case Kind::Wait: s.ms = duration(t[1], "MS"); break;
    case Kind::Down:
    case Kind::Move:
      s.id = touchId(t[1]);
      s.x = number(t[2], "X");
      s.y = number(t[3], "Y");
      break;
    case Kind::Up: s.id = touchId(t[1]); break;
    case Kind::Tap: s.path = pathOf(t[1]); break;
    case Kind::Drag:
      s.id = touchId(t[1]);
      s.path = pathOf(t[2]);
      s.x = number(t[3], "DX");
      s.y = number(t[4], "DY");
      s.ms = duration(t[5], "MS");
      break;
    case Kind::Slide:
      s.id = touchId(t[1]);
      s.path = pathOf(t[2]);
      s.path2 = pathOf(t[3]);
      s.ms = duration(t[4], "MS");
      break;
    case Kind::Key: s.key = keyOf(t[1]); break;
    case Kind::Tilt:
      s.x = number(t[1], "X");
      s.y = number(t[2], "Y");
      s.z = number(t[3], "Z");
      break;
    case Kind::Shot:
      // Checked while parsing, so a bad name stops the script before its first step runs and not
      // halfway through.
      if (auto why = shotNameError(t[1])) throw BadLine{*why};
      s.file = std::string(t[1]);
      break;
    case Kind::KeyboardClose:
      if (t[1] != "close") throw BadLine{"expected keyboard close, got keyboard " + quoted(t[1])};
      break;
    // These need no arguments read here: await has returned above, type with a text as well, and
    // type without one has failed the count.
    case Kind::Await:
    case Kind::Shake:
    case Kind::Background:
    case Kind::Foreground:
    case Kind::Type: break;
  }
  return s;
}

}  // namespace

// Returns the reason a name is refused, or nothing. The parser and the runner's shot() both call
// it, so the two apply the same rule.
std::optional<std::string> shotNameError(std::string_view name) {
  if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
    return "shot file must be a plain name without folders: " + quoted(name);
  if (name.find("..") != std::string_view::npos) return "shot file must not hold \"..\": " + quoted(name);
  constexpr std::string_view ext = ".png";
  // The "<=" also refuses ".png" on its own, which has no name before the ending.
  if (name.size() <= ext.size() || name.substr(name.size() - ext.size()) != ext)
    return "shot file must be a name ending in .png: " + quoted(name);
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      return "shot file holds a control character: " + quoted(name);
  return std::nullopt;
}

namespace {

// Takes the script a line at a time; the first bad line ends it.
class LineParser {
 public:
  // False once the script has failed.
  bool take(std::string_view line) {
    // Empty and comment lines count as well, so the numbers agree with what an editor shows.
    ++lineNo_;
    auto t = tokens(line);
    if (t.empty()) return true;
    try {
      Step s = parseLine(t);
      s.line = lineNo_;
      out_.steps.push_back(std::move(s));
      return true;
    } catch (const BadLine& bad) {
      return fail(bad.reason);
    }
  }
  // Drops the steps gathered so far, so a failed script never carries a part that could be run. A
  // line of 0 means the line last taken; the result is always false, so that callers can pass it
  // on.
  bool fail(std::string reason, int line = 0) {
    out_.steps.clear();
    out_.error = ScriptError{line ? line : lineNo_, std::move(reason)};
    return false;
  }
  // The line still being read, for errors found before take() has counted it.
  int nextLine() const { return lineNo_ + 1; }
  ParsedScript finish() { return std::move(out_); }

 private:
  int lineNo_ = 0;
  ParsedScript out_;
};

std::string longLine() { return "the line is longer than " + std::to_string(kMaxLineBytes) + " bytes"; }
std::string longScript() {
  return "the script is longer than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
}

}  // namespace

ParsedScript parseScript(std::string_view text) {
  LineParser p;
  if (text.size() > kMaxScriptBytes) {
    p.fail(longScript(), 1);
    return p.finish();
  }
  std::size_t pos = 0;
  // The "<=" admits one empty last line after a final newline, which take() ignores, and lets an
  // empty text pass as a script without steps.
  while (pos <= text.size()) {
    std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
    if (line.size() > kMaxLineBytes) {
      p.fail(longLine(), p.nextLine());
      break;
    }
    if (!p.take(line) || nl == std::string_view::npos) break;
    pos = nl + 1;
  }
  return p.finish();
}

// Reads in chunks and holds only one unfinished line, so memory for the text stays bounded even
// when the input never ends.
ParsedScript parseScript(std::istream& in) {
  LineParser p;
  std::string line;
  std::size_t total = 0;
  char buf[65536];
  for (;;) {
    in.read(buf, sizeof buf);
    const std::size_t n = static_cast<std::size_t>(in.gcount());
    // Nothing read means the end or a read error; the caller tells them apart by looking at the
    // stream.
    if (n == 0) {
      p.take(line);  // the last line, when it has no newline
      break;
    }
    total += n;
    // Checked before the chunk is parsed, so the error names the line at which that chunk begins
    // or continues.
    if (total > kMaxScriptBytes) {
      p.fail(longScript(), p.nextLine());
      break;
    }
    std::string_view chunk(buf, n);
    bool going = true;
    while (going) {
      std::size_t nl = chunk.find('\n');
      std::string_view piece = chunk.substr(0, nl);
      // Tested before appending, so a line spread over many chunks cannot grow past the limit:
      // what earlier chunks left in line counts together with the new piece.
      if (line.size() + piece.size() > kMaxLineBytes) {
        going = p.fail(longLine(), p.nextLine());
        break;
      }
      line.append(piece);
      if (nl == std::string_view::npos) break;  // the line goes on in the next chunk
      going = p.take(line);
      line.clear();
      chunk.remove_prefix(nl + 1);
    }
    if (!going) break;
  }
  return p.finish();
}

}  // namespace tarvels::desktop
