#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/symbol.hpp"
#include "platform/tween/ease.hpp"

// A demonstration step as data: what the set files of assets/tutorials/ say,
// read and checked by the loader, played by TutorialStepClip.
namespace tarvels::tutorials {

// A number an action uses, read when the action runs.
struct Value {
  enum class Kind {
    Number,   // number
    Stored,   // the puppet's stored position `name` + number
    Initial,  // part `name`'s `prop` as the step found it when it was made, + number
    By,       // the target's current value + number (a tween reads it as it starts)
    Times,    // the target's current value x number
  };
  Kind kind = Kind::Number;
  double number = 0;
  std::string name, prop;
};

struct PropValue {
  std::string prop;  // x, y, rotation, alpha, width, height
  Value value;
};

struct Action {
  enum class Kind {
    Set,        // props and visible, at once
    Tween,      // props over time, after delay; then: a method of the step on completion
    Frame,      // send target to frame or label and hold it there
    Play,       // let target play, from frame or label when given
    Stop,       // stop target where it is
    PrevFrame,  // target one frame back
    Symbol,     // row symbol number on (frame 2) or off (frame 1)
    PuppetOff,  // the puppet's cleanup
    Call,       // a listed operation of the puppet
    Field,      // a listed field of the puppet, set to flag
    Text,       // target's text (and colour)
    Log,        // a debug line
    Jump,       // the step's playhead to frame, playing on
    Method,     // run one of the step's own methods now
  };
  Kind kind = Kind::Set;
  std::string target;  // a path in the step clip
  std::vector<PropValue> props;
  std::optional<bool> visible;
  double time = 0, delay = 0;
  platform::Ease ease = platform::Ease::QuadOut;
  bool easeNamed = false;
  std::string then;
  std::optional<int> frame;
  std::string label;
  int symbol = 0;
  bool on = false;
  std::string name;
  bool flag = false;
  std::string text, color;
};

using Script = std::vector<Action>;

// A drawing a step holds beside its puppet and row.
struct Placement {
  std::string name, symbol;
  double x = 0, y = 0, scale = 1;
};

struct StepDef {
  std::string label, className;
  int frames = 1;
  std::map<int, Script> script;  // by frame number, from 1
  std::map<std::string, Script> methods;
  bool puppet = true, row = true;
  std::optional<Placement> rowPlace;  // where this step alone places the row; else the set's place
  std::vector<Placement> drawings;
  std::shared_ptr<const platform::SymbolDef> timeline;  // frames empty frames, made by the loader
};

struct SetDef {
  std::string file;
  std::string setClass, textClass;
  Placement puppet;  // name: instance, symbol: class
  Placement row;     // name: tarvel_warning_01, symbol: the row drawing
  std::string cleanup;
  std::vector<StepDef> steps;
};

}  // namespace tarvels::tutorials
