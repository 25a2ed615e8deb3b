#pragma once
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/stage.hpp"

namespace tarvels::desktop {

// One line of a headless run's script. Which fields count depends on the kind:
//   wait MS                     ms
//   down ID X Y, move ID X Y    id, x, y
//   down ID PATH                id, path (at the centre of the part; the finger stays down)
//   up ID                       id
//   tap PATH                    path
//   drag ID PATH DX DY MS       id, path, x (dx), y (dy), ms
//   slide ID PATH1 PATH2 MS     id, path, path2, ms
//   key BACK|MENU|SEARCH|HOME   key
//   tilt X Y Z                  x, y, z
//   shot FILE.png               file
//   type TEXT                   text (the rest of the line, its words joined by one space)
//   keyboard close              (the soft keyboard closes, as by its own key)
//   shake, background, foreground
//   await link KIND [ACTION] MS path (KIND: connect, neighbor+, neighbor-, send,
//                               receive, drop), file (ACTION, or empty), ms: the
//                               run goes at the real clock's pace until the
//                               link's next such line, and fails after MS
struct Step {
  enum class Kind { Wait, Down, Move, Up, Tap, Drag, Slide, Key, Shake, Tilt, Background, Foreground, Shot, Type, KeyboardClose, Await };
  Kind kind = Kind::Wait;
  int line = 0;  // 1-based, in the script file
  int id = 0;
  double x = 0, y = 0, z = 0;
  double ms = 0;
  std::string path, path2, file, text;
  platform::Key key = platform::Key::Other;
};

struct ScriptError {
  int line = 0;
  std::string reason;
  // "line 7: ..."
  std::string message() const { return "line " + std::to_string(line) + ": " + reason; }
};

struct ParsedScript {
  std::vector<Step> steps;
  std::optional<ScriptError> error;  // the first bad line; steps is empty then
};

// The longest wait or move a step may ask for: a virtual hour. Anything longer
// is a typing mistake that would keep the run busy for minutes.
inline constexpr double kMaxStepMs = 3'600'000;

// A line or a script longer than these is refused (a script read from an
// endless source, such as /dev/zero, ends there instead of in memory).
inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;

// Parses a whole script. `#` starts a comment; blank lines are skipped.
ParsedScript parseScript(std::string_view text);
// The same, read as a stream up to the limits above.
ParsedScript parseScript(std::istream& in);

// Why `name` cannot be a screenshot's file name, or nothing: a plain name (no
// folders, no "..") ending in ".png".
std::optional<std::string> shotNameError(std::string_view name);

}  // namespace tarvels::desktop
