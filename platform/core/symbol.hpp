#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics.hpp"

namespace tarvels::platform {

struct TextFormatDef {
  std::string font = "DejaVu Sans";
  double size = 16;
  Color color{0, 0, 0, 1};
  bool bold = false;
  enum class Align { Left, Center, Right } align = Align::Left;
};

struct TextDef {
  std::string text;
  TextFormatDef format;
  double w = 100, h = 24;  // the field's box
  bool input = false;      // editable
  bool multiline = false;
  std::string restrict;    // characters accepted by an input field, e.g. "0-9"; empty: any
  int maxChars = 0;        // 0: no limit
};

// One child placed on a frame: an instance of a symbol, an inline drawing or a text field.
struct ChildDef {
  std::string name;                // instance name; may be empty
  std::string symbol;              // class name of the instance; empty for inline content
  std::vector<ShapeDef> shapes;    // inline drawing (when symbol and text are empty)
  std::optional<TextDef> text;     // a text field
  double x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, alpha = 1;
  bool visible = true;
  double brightness = 0;           // -1 .. 1
  std::string mask;                // instance name of a sibling on the same frame that masks this one
  std::optional<int> frame;        // start frame of a symbol instance
};

struct FrameDef {
  std::string label;               // may be empty
  std::vector<ShapeDef> shapes;    // the symbol's own drawing on this frame
  std::vector<ChildDef> children;  // bottom first
  bool stop = false;               // the clip stops when it enters this frame
};

struct SymbolDef {
  std::string name;
  std::vector<FrameDef> frames;    // at least one
  std::string file;                // where it was loaded from, for error messages
};

// All the symbols of the app, by class name.
class SymbolLibrary {
 public:
  void add(SymbolDef def);
  const SymbolDef* find(const std::string& name) const;
  std::shared_ptr<const SymbolDef> findShared(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;
  std::size_t size() const { return symbols_.size(); }

 private:
  std::map<std::string, std::shared_ptr<const SymbolDef>> symbols_;
};

}  // namespace tarvels::platform
