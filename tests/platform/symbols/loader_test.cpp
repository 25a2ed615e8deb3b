/*
 * Runs small JSON documents through the symbol loader and checks the definitions that land in the
 * SymbolLibrary, the messages of refused documents, and clips created from loaded symbols. Most
 * tests pass text through `wrap` and `load`; the folder test writes real files, because file order
 * and file names are part of what it checks. A load either adds all its symbols or none, and
 * several tests lean on that by loading again into the same library after a failure. Frame numbers
 * count from 1 in the JSON, while the vectors of frames, shapes and children count from 0.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/runtime.hpp"
#include "platform/symbols/symbol_loader.hpp"

using namespace tarvels::platform;

namespace {

// Passes no class registry, so children in these documents can name only symbols. Tests that need
// registered classes call loadSymbolText themselves.
SymbolLoadResult load(const std::string& json, SymbolLibrary& lib, const std::string& file = "test.json") {
  return loadSymbolText(json, file, lib);
}

// Takes the inside of the "symbols" object without its braces: `"A": {}` becomes `{"symbols":
// {"A": {}}}`. Several entries go in one string, separated by commas.
std::string wrap(const std::string& symbols) { return "{\"symbols\": {" + symbols + "}}"; }

// A scratch folder removed afterwards.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    // The test's name is part of the path, which keeps tests apart. current_test_info() is null
    // outside a running test, so this object must be made inside a test body and not as a global.
    path = std::filesystem::temp_directory_path() /
           ("tarvels-symbols-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left under the same name; a stray JSON file would
    // change the results of a folder load.
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() { std::filesystem::remove_all(path); }
  void write(const std::string& name, const std::string& text) const {
    // The stream is a temporary, closed at the end of the statement, so the text is in the file
    // before the loader opens it.
    std::ofstream(path / name) << text;
  }
};

}  // namespace

// A circle is written as centre and radius but stored as an ellipse with a bounding box: [5, 5, 5]
// gives x = 5 - 5 = 0 and w = 2 * 5 = 10. The last two digits of an eight-digit colour are its
// alpha, here 0x80 = 128 of 255.
TEST(SymbolLoader, CompactSingleFrameSymbol) {
  SymbolLibrary lib;
  auto r = load(wrap(R"("Dot": {"shapes": [{"circle": [5, 5, 5], "fill": "#ff000080"}]})"), lib);
  ASSERT_TRUE(r.ok()) << r.message();
  EXPECT_EQ(r.symbols, std::vector<std::string>{"Dot"});
  const SymbolDef* d = lib.find("Dot");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->file, "test.json");
  ASSERT_EQ(d->frames.size(), 1u);
  ASSERT_EQ(d->frames[0].shapes.size(), 1u);
  const ShapeDef& s = d->frames[0].shapes[0];
  EXPECT_EQ(s.kind, ShapeDef::Kind::Ellipse);
  EXPECT_DOUBLE_EQ(s.x, 0);
  EXPECT_DOUBLE_EQ(s.w, 10);
  EXPECT_EQ(s.fill.kind, Paint::Kind::Solid);
  EXPECT_NEAR(s.fill.color.a, 128 / 255.0, 1e-9);
  // The JSON gives no stroke, and a stroke left out must not be drawn.
  EXPECT_FALSE(s.stroke.paint.visible());
}

// Covers the shape kinds and paints in one symbol, so the indices into `sh` below follow the order
// of the JSON list. One shape has only a stroke and three have only a fill; either is enough for a
// shape to be accepted.
TEST(SymbolLoader, EveryShapeKindAndPaint) {
  SymbolLibrary lib;
  auto r = load(wrap(R"("All": {"shapes": [
      {"rect": [1, 2, 3, 4], "fill": "#010203"},
      {"roundRect": [0, 0, 10, 10, 2], "stroke": {"paint": "#000000", "width": 3, "join": "miter", "cap": "square"}},
      {"ellipse": [0, 0, 8, 4], "fill": {"linear": [0, 0, 8, 0], "stops": [[0, "#ffffff"], [1, "#00000000"]]}},
      {"polygon": [0, 0, 10, 0, 5, 8], "evenOdd": true, "fill": {"radial": [5, 4, 6], "stops": [[0, "#ff0000"], [1, "#0000ff"]]}},
      {"path": "M0 0 L10 0 Q10 10 0 10 Z", "fill": {"radial": [1, 1, 0, 5, 5, 8], "stops": [[0, "#ff0000"], [0.5, "#00ff00"], [1, "#0000ff"]]}, "stroke": "#123456"}
    ]})"),
                lib);
  ASSERT_TRUE(r.ok()) << r.message();
  const auto& sh = lib.find("All")->frames[0].shapes;
  ASSERT_EQ(sh.size(), 5u);
  EXPECT_EQ(sh[0].kind, ShapeDef::Kind::Rect);
  EXPECT_EQ(sh[1].kind, ShapeDef::Kind::RoundRect);
  EXPECT_DOUBLE_EQ(sh[1].radius, 2);
  EXPECT_EQ(sh[1].stroke.join, StrokeStyle::Join::Miter);
  EXPECT_EQ(sh[1].stroke.cap, StrokeStyle::Cap::Square);
  EXPECT_DOUBLE_EQ(sh[1].stroke.width, 3);
  EXPECT_EQ(sh[2].fill.kind, Paint::Kind::Linear);
  // A linear gradient lists its start point and then its end point, so x1 is the third number of
  // [0, 0, 8, 0].
  EXPECT_DOUBLE_EQ(sh[2].fill.x1, 8);
  EXPECT_EQ(sh[2].fill.stops.size(), 2u);
  EXPECT_EQ(sh[3].kind, ShapeDef::Kind::Polygon);
  EXPECT_TRUE(sh[3].evenOdd);
  // Polygon coordinates are a flat list of x, y pairs: six numbers make three points.
  EXPECT_EQ(sh[3].points.size(), 3u);
  EXPECT_EQ(sh[3].fill.kind, Paint::Kind::Radial);
  // The short radial form has a centre and one radius, [5, 4, 6], so the inner radius becomes 0
  // and the outer 6. The six-number form of the next shape gives two circles, each as centre and
  // radius, and its last number, 8, is r1.
  EXPECT_DOUBLE_EQ(sh[3].fill.r0, 0);
  EXPECT_DOUBLE_EQ(sh[3].fill.r1, 6);
  EXPECT_EQ(sh[4].kind, ShapeDef::Kind::Path);
  // One entry for each command: M, L, Q and Z.
  EXPECT_EQ(sh[4].path.size(), 4u);
  EXPECT_DOUBLE_EQ(sh[4].fill.r1, 8);
  // A stroke written as a bare colour takes the default width of 1.
  EXPECT_DOUBLE_EQ(sh[4].stroke.width, 1);
}

// An entry in "frames" may be a string, which is just a label, null for a plain frame, or an
// object with its own contents. "Anim" mixes these to get four frames: idle, unlabelled, fire,
// reload. Children listed with the symbol appear on every frame unless their "frames" value
// narrows them.
TEST(SymbolLoader, FramesLabelsRangesAndStops) {
  SymbolLibrary lib;
  auto r = load(wrap(R"(
    "Part": {"shapes": [{"rect": [0, 0, 5, 5], "fill": "#000000"}]},
    "Anim": {
      "frames": ["idle", null, {"label": "fire", "stop": true, "shapes": [{"rect": [0, 0, 1, 1], "fill": "#ffffff"}],
                                "children": [{"name": "flash", "shapes": [{"circle": [0, 0, 3], "fill": "#ffff00"}]}]},
                 "reload"],
      "shapes": [{"rect": [0, 0, 50, 20], "fill": "#333333"}],
      "children": [
        {"name": "body", "symbol": "Part"},
        {"name": "bolt", "symbol": "Part", "frames": "2-3", "x": 4},
        {"name": "mag", "symbol": "Part", "frames": [1, "reload"]},
        {"name": "tail", "symbol": "Part", "frames": "3-"}
      ]
    },
    "States": {"stop": true, "frames": 3},
    "Counted": {"frames": 2})"),
                lib);
  ASSERT_TRUE(r.ok()) << r.message();
  const SymbolDef* a = lib.find("Anim");
  ASSERT_EQ(a->frames.size(), 4u);
  // Takes the frame number as the JSON counts it, from 1, and returns the children's names in
  // stacking order, lowest first.
  auto names = [&](int f) {
    std::vector<std::string> out;
    for (auto& c : a->frames[static_cast<std::size_t>(f - 1)].children) out.push_back(c.name);
    return out;
  };
  // "mag" lists frame 1 and the label "reload", which resolves to frame 4, so it is here and on
  // frame 4 but not between them.
  EXPECT_EQ(names(1), (std::vector<std::string>{"body", "mag"}));
  // "2-3" includes both ends, so "bolt" starts here and is still present on frame 3.
  EXPECT_EQ(names(2), (std::vector<std::string>{"body", "bolt"}));
  // The frame's own children stand over the symbol's.
  EXPECT_EQ(names(3), (std::vector<std::string>{"body", "bolt", "tail", "flash"}));
  // "3-" has no end and runs to the last frame, so "tail" is on frames 3 and 4. "flash" belongs to
  // frame 3 alone and is gone again.
  EXPECT_EQ(names(4), (std::vector<std::string>{"body", "mag", "tail"}));
  EXPECT_EQ(a->frames[0].label, "idle");
  EXPECT_EQ(a->frames[1].label, "");
  EXPECT_EQ(a->frames[2].label, "fire");
  EXPECT_TRUE(a->frames[2].stop);
  EXPECT_FALSE(a->frames[0].stop);
  // The symbol's shapes on every frame, under the frame's own.
  EXPECT_EQ(a->frames[0].shapes.size(), 1u);
  ASSERT_EQ(a->frames[2].shapes.size(), 2u);
  EXPECT_DOUBLE_EQ(a->frames[2].shapes[0].w, 50);
  EXPECT_DOUBLE_EQ(a->frames[2].shapes[1].w, 1);
  // Index 1 is "bolt", the second child on frame 2 after "body"; its placement is carried into the
  // frames it stands on.
  EXPECT_DOUBLE_EQ(a->frames[1].children[1].x, 4);

  const SymbolDef* s = lib.find("States");
  ASSERT_EQ(s->frames.size(), 3u);
  // "stop" on the symbol reaches every frame made from the count. "Counted" has no such flag, so
  // its frames keep the default and play on.
  for (auto& f : s->frames) EXPECT_TRUE(f.stop);
  EXPECT_FALSE(lib.find("Counted")->frames[1].stop);
}

// "Panel" has one child for each case: two placed symbols, a full and a short text, and a masked
// pair. The children have no "frames" value and the symbol has one frame, so all six are in
// frames[0] in the order written.
TEST(SymbolLoader, ChildTransformsTextAndStartFrames) {
  SymbolLibrary lib;
  auto r = load(wrap(R"(
    "Knob": {"stop": true, "frames": ["a", "b", "c"]},
    "Panel": {"children": [
      {"name": "k1", "symbol": "Knob", "startFrame": "c", "x": 1, "y": 2, "rotation": 30, "scale": 2,
       "alpha": 0.5, "visible": false, "brightness": -0.25},
      {"name": "k2", "symbol": "Knob", "startFrame": 2, "scaleX": -1},
      {"name": "t", "text": {"text": "Ammo", "font": "DejaVu Sans", "size": 20, "color": "#ff8000", "bold": true,
                             "align": "right", "w": 120, "h": 30, "input": true, "multiline": true,
                             "restrict": "0-9", "maxChars": 3}},
      {"name": "plain", "text": "Hi"},
      {"name": "m", "shapes": [{"rect": [0, 0, 10, 10], "fill": "#000000"}]},
      {"name": "masked", "shapes": [{"rect": [0, 0, 20, 20], "fill": "#ff0000"}], "mask": "m"}
    ]})"),
                lib);
  ASSERT_TRUE(r.ok()) << r.message();
  const auto& kids = lib.find("Panel")->frames[0].children;
  ASSERT_EQ(kids.size(), 6u);
  EXPECT_EQ(kids[0].symbol, "Knob");
  EXPECT_EQ(kids[0].frame, 3);  // the label, resolved
  EXPECT_DOUBLE_EQ(kids[0].x, 1);
  EXPECT_DOUBLE_EQ(kids[0].rotation, 30);
  // "scale" sets both axes at once. The second child gives only "scaleX", which leaves its scaleY
  // at 1.
  EXPECT_DOUBLE_EQ(kids[0].scaleX, 2);
  EXPECT_DOUBLE_EQ(kids[0].scaleY, 2);
  EXPECT_DOUBLE_EQ(kids[0].alpha, 0.5);
  EXPECT_FALSE(kids[0].visible);
  EXPECT_DOUBLE_EQ(kids[0].brightness, -0.25);
  // A numeric start frame is kept as written, counted from 1, so it can be compared directly with
  // a resolved label.
  EXPECT_EQ(kids[1].frame, 2);
  EXPECT_DOUBLE_EQ(kids[1].scaleX, -1);
  EXPECT_DOUBLE_EQ(kids[1].scaleY, 1);
  ASSERT_TRUE(kids[2].text);
  const TextDef& t = *kids[2].text;
  EXPECT_EQ(t.text, "Ammo");
  EXPECT_DOUBLE_EQ(t.format.size, 20);
  EXPECT_TRUE(t.format.bold);
  EXPECT_EQ(t.format.align, TextFormatDef::Align::Right);
  // The green part of #ff8000 is 0x80, 128 of 255.
  EXPECT_NEAR(t.format.color.g, 128 / 255.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.w, 120);
  EXPECT_TRUE(t.input);
  EXPECT_TRUE(t.multiline);
  EXPECT_EQ(t.restrict, "0-9");
  EXPECT_EQ(t.maxChars, 3);
  ASSERT_TRUE(kids[3].text);
  // Text given as a plain string is shorthand for an object with only "text"; the rest of the
  // format comes from the defaults, including the font checked next.
  EXPECT_EQ(kids[3].text->text, "Hi");
  EXPECT_EQ(kids[3].text->format.font, "DejaVu Sans");
  // The definition keeps the mask as the sibling's name, not as an index or pointer.
  EXPECT_EQ(kids[5].mask, "m");
}

// Each digit of a three-digit colour is doubled, so #f80 reads as #ff8800: red 255, green 0x88 =
// 136, blue 0.
TEST(SymbolLoader, ShortColours) {
  SymbolLibrary lib;
  auto r = load(wrap(R"("A": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "#f80"}]})"), lib);
  ASSERT_TRUE(r.ok()) << r.message();
  const Color& c = lib.find("A")->frames[0].shapes[0].fill.color;
  EXPECT_DOUBLE_EQ(c.r, 1);
  EXPECT_NEAR(c.g, 0x88 / 255.0, 1e-9);
  EXPECT_DOUBLE_EQ(c.b, 0);
}

TEST(SymbolLoader, CommentsAreAllowed) {
  SymbolLibrary lib;
  // Uses both comment forms, one before the root object and one inside it. The empty "A" also
  // shows that a symbol needs no shapes, children or frames.
  auto r = load("// drawings\n{ /* all */ \"symbols\": { \"A\": {} } }", lib);
  EXPECT_TRUE(r.ok()) << r.message();
  EXPECT_TRUE(lib.has("A"));
}

// Each bad document must fail naming the file and the entry.
TEST(SymbolLoader, ErrorsNameTheFileAndTheEntry) {
  // One row of the table: `what` labels a failure in the test output, `json` is the whole
  // document, and each string in `want` must occur somewhere in the message. Fragments let a row
  // leave out text it does not mean to fix, such as the wording between the entry and the value.
  struct Case {
    const char* what;
    std::string json;
    std::vector<std::string> want;  // fragments of the message
  };
  // Ends in a comma so that it can stand in front of another entry. Rows use it when they need a
  // valid child symbol, so that the missing-symbol error does not arise.
  const std::string dot = R"("Dot": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "#000000"}]}, )";
  // Messages count frames, shapes and stops from 1 and show an unnamed child by position, as in
  // "child #1". Errors found while reading the JSON use a path counted from 0 instead, as in
  // symbols.Box.children[0]. Mask names are checked frame by frame: with "m" on 1-2 and "a" on all
  // three frames, the error names frame 3. Relative path steps are judged by the point reached:
  // 90000 + 90000 = 180000. In the deep nesting row the brackets balance, so depth is the only
  // thing wrong with its syntax.
  std::vector<Case> cases = {
      {"unknown key in a child",
       wrap(R"("Box": {"frames": ["a", {"children": [{"name": "tick", "symbol": "Box2", "colour": "#ff0000"}]}]}, "Box2": {})"),
       {"bad.json: symbol 'Box', frame 2, child 'tick': unknown key 'colour'"}},
      {"unknown key suggests the near one",
       wrap(R"("Box": {"children": [{"name": "c", "text": {"text": "x", "colour": "#ff0000"}}]})"),
       {"symbol 'Box', child 'c', text: unknown key 'colour' (did you mean 'color'?)"}},
      {"unknown key in a symbol", wrap(R"("Box": {"frame": 2})"), {"symbol 'Box': unknown key 'frame' (did you mean 'frames'?)"}},
      {"unknown top-level key", R"({"symbols": {}, "sounds": {}})", {"bad.json: unknown key 'sounds'"}},
      {"wrong type of a number", wrap(R"("Box": {"children": [{"name": "c", "symbol": "Box2", "x": "10"}]}, "Box2": {})"),
       {"symbol 'Box', child 'c': 'x' must be a number, not a string"}},
      {"wrong type of a flag", wrap(R"("Box": {"frames": [{"stop": 1}]})"), {"symbol 'Box', frame 1: 'stop' must be true or false"}},
      {"wrong type of frames", wrap(R"("Box": {"frames": "three"})"), {"symbol 'Box': 'frames' must be a list of frames or a frame count"}},
      {"bad colour", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "#12345"}]})"),
       {"symbol 'Box', shape 1: 'fill' '#12345' is not a colour"}},
      {"bad colour letters", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "#12345g"}]})"),
       {"is not a colour"}},
      {"colour of four digits", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "#1234"}]})"),
       {"is not a colour"}},
      {"colour without #", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "ff0000"}]})"),
       {"is not a colour"}},
      {"bad stop colour in a frame shape",
       wrap(R"("Box": {"frames": [null, {"shapes": [{"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "stops": [[0, "#ff"], [1, "#000000"]]}}]}]})"),
       {"symbol 'Box', frame 2, shape 1, fill gradient, stop 1: 'colour' '#ff' is not a colour"}},
      {"decreasing stops",
       wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "fill": {"linear": [0, 0, 1, 0], "stops": [[0.5, "#ffffff"], [0.2, "#000000"]]}}]})"),
       {"stop 2: stop offsets must not decrease"}},
      {"bad path data", wrap(R"("Box": {"children": [{"name": "p", "shapes": [{"path": "M0 0 C1 2 3", "fill": "#000000"}]}]})"),
       {"symbol 'Box', child 'p', shape 1: bad path data: curve needs 6 numbers"}},
      {"arc in path data", wrap(R"("Box": {"shapes": [{"path": "M0 0 A5 5 0 0 1 10 10", "stroke": "#000000"}]})"),
       {"bad path data: unsupported path command 'A'"}},
      {"shape of two kinds", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1], "circle": [0, 0, 1], "fill": "#000000"}]})"),
       {"shape 1: a shape has one kind"}},
      {"shape drawing nothing", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1, 1]}]})"), {"shape 1: the shape draws nothing"}},
      {"rect with three numbers", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1], "fill": "#000000"}]})"),
       {"'rect' must be a list of 4 numbers"}},
      {"child naming a missing symbol", wrap(R"("Box": {"frames": 2, "children": [{"name": "slide", "symbol": "Slyde"}]}, "Slide": {})"),
       {"symbol 'Box', child 'slide': no symbol or class named 'Slyde' (did you mean 'Slide'?)"}},
      {"child of a frame naming a missing symbol", wrap(R"("Box": {"frames": [null, {"children": [{"symbol": "Nowhere"}]}]})"),
       {"symbol 'Box', frame 2, child #1: no symbol or class named 'Nowhere'"}},
      {"mask naming no sibling", wrap(dot + R"("Box": {"children": [{"name": "a", "symbol": "Dot", "mask": "b"}]})"),
       {"symbol 'Box', frame 1, child 'a': 'mask' 'b' names no sibling on this frame"}},
      {"mask absent on one frame of a range",
       wrap(dot + R"("Box": {"frames": 3, "children": [{"name": "m", "symbol": "Dot", "frames": "1-2"}, {"name": "a", "symbol": "Dot", "mask": "m"}]})"),
       {"symbol 'Box', frame 3, child 'a': 'mask' 'm' names no sibling"}},
      {"child masking itself", wrap(dot + R"("Box": {"children": [{"name": "a", "symbol": "Dot", "mask": "a"}]})"),
       {"child 'a': a child cannot mask itself"}},
      {"two kinds of child", wrap(dot + R"("Box": {"children": [{"name": "a", "symbol": "Dot", "text": "x"}]})"),
       {"child 'a': a child is exactly one of"}},
      {"alpha out of range", wrap(dot + R"("Box": {"children": [{"name": "a", "symbol": "Dot", "alpha": 50}]})"),
       {"child 'a': 'alpha' is 50, out of range 0..1"}},
      {"start frame beyond the symbol", wrap(dot + R"("Box": {"children": [{"name": "a", "symbol": "Dot", "startFrame": 3}]})"),
       {"child 'a': 'startFrame' 3 but 'Dot' has 1 frame"}},
      {"start frame label unknown",
       wrap(R"("Cb": {"frames": ["off", "on"]}, "Box": {"children": [{"name": "a", "symbol": "Cb", "startFrame": "onn"}]})"),
       {"child 'a': 'startFrame' 'onn' is no label of 'Cb' (did you mean 'on'?)"}},
      {"frame range beyond the frames", wrap(dot + R"("Box": {"frames": 2, "children": [{"name": "a", "symbol": "Dot", "frames": "2-4"}]})"),
       {"child 'a': 'frames' '2-4' is outside frames 1..2"}},
      {"frame range of an unknown label", wrap(dot + R"("Box": {"frames": ["a", "b"], "children": [{"name": "x", "symbol": "Dot", "frames": "c"}]})"),
       {"child 'x': 'frames' 'c' is neither a frame range nor a label"}},
      {"frames on a frame's child", wrap(dot + R"("Box": {"frames": [{"children": [{"name": "x", "symbol": "Dot", "frames": 1}]}]})"),
       {"frame 1, child 'x': 'frames' (the frames a child stands on) is only for children listed with the symbol"}},
      {"two children of one name on a frame",
       wrap(dot + R"("Box": {"frames": 2, "children": [{"name": "x", "symbol": "Dot"}, {"name": "x", "symbol": "Dot", "frames": 2}]})"),
       {"symbol 'Box', frame 2, child 'x': another child on this frame has the same name"}},
      {"label twice", wrap(R"("Box": {"frames": ["a", "a"]})"), {"symbol 'Box', frame 2: label 'a' is already frame 1"}},
      {"a symbol containing itself",
       wrap(R"("A": {"children": [{"symbol": "B"}]}, "B": {"frames": 2, "children": [{"symbol": "A", "frames": 2}]})"),
       {"contains itself: A > B > A"}},
      {"bad instance name", wrap(dot + R"("Box": {"children": [{"name": "a.b", "symbol": "Dot"}]})"),
       {"'name' 'a.b' is not a name"}},
      {"bad symbol name", wrap(R"("my box": {})"), {"symbol 'my box': not a name"}},
      {"key written twice", wrap(R"("Box": {"children": [{"name": "a", "x": 1, "x": 2, "text": "t"}]})"),
       {"bad.json: key 'x' is written twice in symbols.Box.children[0]"}},
      {"symbol written twice in a file", wrap(R"("Box": {}, "Box": {})"), {"bad.json: key 'Box' is written twice in symbols"}},
      {"broken JSON", "{\"symbols\": {\n  \"Box\": {,}\n}}", {"bad.json: parse error at line 2"}},
      {"not an object", "[1, 2]", {"bad.json: the document must be an object"}},
      // Finite, but beyond what can be drawn: refused where it is written.
      {"rotation beyond what can be drawn", wrap(dot + R"("Box": {"children": [{"name": "d", "symbol": "Dot", "rotation": 1e300}]})"),
       {"bad.json: symbol 'Box', child 'd': 'rotation' is 1e+300, beyond what can be drawn"}},
      {"point beyond what can be drawn", wrap(R"("Box": {"shapes": [{"polygon": [0, 0, 1, 0, 0, -2e5], "fill": "#000"}]})"),
       {"bad.json: symbol 'Box'", "'polygon[5]' is -200000, beyond what can be drawn"}},
      {"scale beyond the stage", wrap(dot + R"("Box": {"children": [{"name": "d", "symbol": "Dot", "scaleX": 1000}]})"),
       {"child 'd': 'scaleX' is 1000, out of range -100..100"}},
      {"relative path steps adding up beyond", wrap(R"("Box": {"shapes": [{"path": "M0 0 l90000 0 l90000 0", "fill": "#000"}]})"),
       {"symbol 'Box'", "path data reaches 180000, beyond what can be drawn"}},
      {"number too large for a double", wrap(R"("Box": {"shapes": [{"rect": [0, 0, 1e999, 1], "fill": "#000000"}]})"),
       {"bad.json: symbols.Box.shapes[0].rect[2]", "1e999"}},
      // Far too deep for the stack of a Debug build: refused while reading.
      {"nested far too deep", wrap(R"("Box": {"children": )" + std::string(300000, '[') + std::string(300000, ']') + "}"),
       {"bad.json: symbols.Box.children", "nested deeper than 64 levels"}},
  };
  for (const auto& c : cases) {
    // A new library for each row, so that a symbol from one document cannot clash with or complete
    // the next.
    SymbolLibrary lib;
    // The name given here is the prefix that the wanted fragments look for.
    auto r = load(c.json, lib, "bad.json");
    EXPECT_FALSE(r.ok()) << c.what;
    for (const auto& w : c.want)
      EXPECT_NE(r.message().find(w), std::string::npos) << c.what << "\n  wanted: " << w << "\n  got:    " << r.message();
    // All or nothing: the library is left as it was.
    EXPECT_EQ(lib.size(), 0u) << c.what;
  }
}

// Loading does not end at the first bad symbol: the unknown colour in "A" and the frame count of 0
// in "B" are both reported, in document order. "C" is valid by itself but is still left out, since
// the load as a whole failed.
TEST(SymbolLoader, EverySymbolWithAProblemIsReported) {
  SymbolLibrary lib;
  auto r = load(wrap(R"("A": {"shapes": [{"rect": [0, 0, 1, 1], "fill": "red"}]}, "B": {"frames": 0}, "C": {})"), lib);
  ASSERT_EQ(r.errors.size(), 2u) << r.message();
  EXPECT_NE(r.errors[0].find("symbol 'A'"), std::string::npos);
  EXPECT_NE(r.errors[1].find("symbol 'B'"), std::string::npos);
  EXPECT_FALSE(lib.has("C"));
}

// "Gun" uses "Slide" from another file, so references are resolved over the whole folder and not
// file by file. The second half adds a file that defines "Slide" again.
TEST(SymbolLoader, FolderLoadsEveryFileAndRefusesDuplicatesAcrossFiles) {
  TempFolder dir;
  dir.write("a_parts.json", wrap(R"("Slide": {"shapes": [{"rect": [0, 0, 10, 2], "fill": "#555555"}]})"));
  dir.write("b_gun.json", wrap(R"("Gun": {"children": [{"name": "mc_Slide", "symbol": "Slide"}]})"));
  dir.write("notes.txt", "not a drawing");
  {
    // This library ends with the block. The second load needs an empty one; otherwise the names
    // would clash with those loaded here rather than between files.
    SymbolLibrary lib;
    auto r = loadSymbolFolder(dir.path, lib);
    ASSERT_TRUE(r.ok()) << r.message();
    // Only the two .json files count; notes.txt is passed over without an error.
    EXPECT_EQ(r.files.size(), 2u);
    // The order follows the files, a_parts before b_gun, and not the alphabet, which would put
    // "Gun" first.
    EXPECT_EQ(r.symbols, (std::vector<std::string>{"Slide", "Gun"}));
    EXPECT_EQ(lib.find("Gun")->file, (dir.path / "b_gun.json").string());
  }
  dir.write("c_again.json", wrap(R"("Slide": {})"));
  SymbolLibrary lib;
  auto r = loadSymbolFolder(dir.path, lib);
  ASSERT_FALSE(r.ok());
  // The error is charged to the later file, c_again.json, and points back to the one that defined
  // the name first.
  EXPECT_NE(r.message().find((dir.path / "c_again.json").string() + ": symbol 'Slide': defined twice: also in " +
                             (dir.path / "a_parts.json").string()),
            std::string::npos)
      << r.message();
  // "Gun" and the first "Slide" are held back too, so one duplicate refuses the whole folder.
  EXPECT_EQ(lib.size(), 0u);
}

TEST(SymbolLoader, NamesAlreadyInTheLibraryAreRefused) {
  SymbolLibrary lib;
  ASSERT_TRUE(load(wrap(R"("A": {})"), lib, "first.json").ok());
  // "B" is fine here, but the clash over "A" refuses the document with it. That is why the third
  // load below can add "B" without a clash of its own.
  auto r = load(wrap(R"("A": {}, "B": {"children": [{"symbol": "A"}]})"), lib, "second.json");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("second.json: symbol 'A': already in the library (from first.json)"), std::string::npos)
      << r.message();
  // A later load may use what an earlier one added.
  auto ok = load(wrap(R"("B": {"children": [{"symbol": "A"}]})"), lib, "third.json");
  EXPECT_TRUE(ok.ok()) << ok.message();
}

// Loads the same document twice. Without a class registry "CodeOnlyPart" is an unknown name; with
// &rt.classes passed, the child may refer to it. The failed first attempt adds nothing, so "Gun"
// is still free for the second.
TEST(SymbolLoader, ChildrenMayNameRegisteredClasses) {
  Runtime rt;
  rt.classes.add("CodeOnlyPart", [](Runtime&) { return std::make_shared<Sprite>(); });
  auto bad = loadSymbolText(wrap(R"("Gun": {"children": [{"name": "p", "symbol": "CodeOnlyPart"}]})"), "g.json", rt.symbols);
  EXPECT_FALSE(bad.ok());
  auto r = loadSymbolText(wrap(R"("Gun": {"children": [{"name": "p", "symbol": "CodeOnlyPart"}]})"), "g.json", rt.symbols,
                          &rt.classes);
  ASSERT_TRUE(r.ok()) << r.message();
  // "Gun" was never added to rt.classes by hand, yet it can be created by name once its symbol is
  // loaded. Its child comes from the factory registered above.
  auto gun = rt.classes.create("Gun");
  ASSERT_TRUE(gun);
  EXPECT_TRUE(gun->asContainer()->getChildByName("p"));
}

// Both calls report a bad path through the result rather than by an exception, and the message
// carries the path that was asked for.
TEST(SymbolLoader, MissingFolderAndUnreadableFile) {
  SymbolLibrary lib;
  auto r = loadSymbolFolder("/nonexistent/tarvels/symbols", lib);
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("/nonexistent/tarvels/symbols: not a folder"), std::string::npos);
  auto f = loadSymbolFile("/nonexistent/tarvels/x.json", lib);
  ASSERT_FALSE(f.ok());
  EXPECT_NE(f.message().find("x.json: cannot be read"), std::string::npos);
}

// Follows loaded frames into a live MovieClip. "semi" puts a child on frame 2 only, and "auto-"
// runs from the frame labelled "auto" to the last, which here is the same frame 3.
TEST(SymbolLoader, ClipsFollowTheLoadedFrames) {
  Runtime rt;
  auto r = loadSymbolText(wrap(R"(
    "Dot": {"shapes": [{"circle": [0, 0, 2], "fill": "#000000"}]},
    "Selector": {"stop": true, "frames": ["safe", "semi", "auto"],
      "children": [
        {"name": "lever", "symbol": "Dot"},
        {"name": "markSemi", "symbol": "Dot", "frames": "semi"},
        {"name": "markAuto", "symbol": "Dot", "frames": "auto-"}
      ]})"),
                          "sel.json", rt.symbols);
  ASSERT_TRUE(r.ok()) << r.message();
  auto mc = std::dynamic_pointer_cast<MovieClip>(rt.classes.create("Selector"));
  ASSERT_TRUE(mc);
  EXPECT_EQ(mc->totalFrames(), 3);
  EXPECT_FALSE(mc->isPlaying());  // the first frame stops
  // Kept for the comparison after the jump: code that holds a child must not find it replaced when
  // the frame changes.
  auto lever = mc->getChildByName("lever");
  EXPECT_TRUE(lever);
  EXPECT_FALSE(mc->getChildByName("markSemi"));
  EXPECT_TRUE(mc->gotoAndStop("semi"));
  EXPECT_TRUE(mc->getChildByName("markSemi"));
  EXPECT_EQ(mc->getChildByName("lever"), lever);  // one object across the frames
  // Leaving frame 2 must take "markSemi" away as well as bring "markAuto" in.
  mc->gotoAndStop("auto");
  EXPECT_FALSE(mc->getChildByName("markSemi"));
  EXPECT_TRUE(mc->getChildByName("markAuto"));
  EXPECT_EQ(mc->currentLabels().size(), 3u);
}
