#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fixtures.hpp"
#include "platform/base/log.hpp"

using namespace tarvels::platform;
using namespace tarvels::platform::testing;

namespace {
std::vector<std::string> names(const DisplayObjectContainer& c) {
  std::vector<std::string> out;
  for (auto& k : c.children()) out.push_back(k->name);
  return out;
}
std::shared_ptr<Sprite> named(const std::string& n) {
  auto s = std::make_shared<Sprite>();
  s->name = n;
  return s;
}
// A symbol of empty frames in rt's library, so its clips play.
void addFrames(Runtime& rt, const std::string& name, int frames) {
  SymbolDef d;
  d.name = name;
  d.frames.resize(static_cast<std::size_t>(frames));
  rt.symbols.add(d);
}
}  // namespace

TEST(DisplayTree, ChildOrderOperations) {
  Runtime rt;
  auto root = named("root");
  auto a = root->addChild(named("a")), b = root->addChild(named("b")), c = root->addChild(named("c"));
  EXPECT_EQ(names(*root), (std::vector<std::string>{"a", "b", "c"}));

  // setChildIndex is remove-then-insert: index counts without the child.
  struct Case {
    std::string child;
    int index;
    std::vector<std::string> want;
  } cases[] = {
      {"a", 2, {"b", "c", "a"}},
      {"a", 0, {"a", "b", "c"}},
      {"c", 1, {"a", "c", "b"}},
      {"c", 99, {"a", "b", "c"}},
  };
  for (auto& cs : cases) {
    root->setChildIndex(root->getChildByName(cs.child), cs.index);
    EXPECT_EQ(names(*root), cs.want) << cs.child << " -> " << cs.index;
  }
  // Re-adding a child moves it to the top; adding elsewhere moves it out.
  root->addChild(a);
  EXPECT_EQ(names(*root), (std::vector<std::string>{"b", "c", "a"}));
  root->addChildAt(a, 0);
  EXPECT_EQ(root->getChildIndex(a.get()), 0);
  auto other = named("other");
  other->addChild(b);
  EXPECT_EQ(names(*root), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(b->parent(), other.get());
  EXPECT_EQ(root->getChildIndex(b.get()), -1);
  EXPECT_EQ(root->removeChildAt(5), nullptr);
  EXPECT_EQ(root->removeChild(b), nullptr);

  // contains is true for itself and descendants; no cycles.
  auto deep = named("deep");
  c->addChild(deep);
  EXPECT_TRUE(root->contains(deep.get()));
  EXPECT_TRUE(root->contains(root.get()));
  EXPECT_FALSE(c->contains(a.get()));
  EXPECT_EQ(deep->addChild(root), nullptr);
  EXPECT_EQ(root->findByPath("c.deep"), deep);
  EXPECT_EQ(root->findByPath("c.missing"), nullptr);
  EXPECT_EQ(root->findByPath("a..b"), nullptr);
}

TEST(DisplayTree, GeometryWidthRotationAndCoordinates) {
  Runtime rt;
  auto s = boxSprite("s", 100, 50, 40, 20);
  rt.stage->addChild(s);
  EXPECT_DOUBLE_EQ(s->width(), 40);
  // Writing width keeps the mirroring sign.
  s->scaleX = -1;
  s->setWidth(80);
  EXPECT_DOUBLE_EQ(s->scaleX, -2);
  EXPECT_DOUBLE_EQ(s->width(), 80);
  s->scaleX = 1;

  // Rotation reads back in [-180, 180).
  struct Rot {
    double in, out;
  } rots[] = {{190, -170}, {-190, 170}, {180, -180}, {360, 0}, {725, 5}, {-180, -180}};
  for (auto r : rots) {
    s->setRotation(r.in);
    EXPECT_NEAR(s->rotation(), r.out, 1e-9) << r.in;
  }
  s->setRotation(90);
  EXPECT_NEAR(s->width(), 20, 1e-9);
  EXPECT_NEAR(s->height(), 40, 1e-9);
  // Quarter turns too many for any integer stay exact (no cast: the sanitizer build
  // catches one that overflows), and read back as the turn they are.
  struct Turn {
    double deg, width;
  } turns[] = {{1e300, 40}, {-1e300, 40}, {90 * 0x1p64, 40}, {-0x1p70, 40}, {360e6 + 270, 20}, {-90, 20}};
  for (auto t : turns) {
    s->setRotation(t.deg);
    EXPECT_NEAR(s->width(), t.width, 1e-9) << t.deg;
    EXPECT_NEAR(s->height(), 60 - t.width, 1e-9) << t.deg;
  }
  s->setRotation(90);

  // Local and global conversions through a rotated, scaled parent.
  auto inner = named("inner");
  inner->x = 10;
  s->addChild(inner);
  s->scaleX = 2;
  Point g = inner->localToGlobal({5, 0});
  EXPECT_NEAR(g.x, 100, 1e-9);  // rotated 90: local x runs down
  EXPECT_NEAR(g.y, 50 + 2 * 15, 1e-9);
  Point back = inner->globalToLocal(g);
  EXPECT_NEAR(back.x, 5, 1e-9);
  EXPECT_NEAR(back.y, 0, 1e-9);
}

TEST(DisplayTree, PropertiesByNameForTweens) {
  Runtime rt;
  auto s = boxSprite("s", 0, 0, 10, 10);
  double v = 0;
  EXPECT_TRUE(s->setNumber("rotation", 270));
  EXPECT_TRUE(s->getNumber("rotation", v));
  EXPECT_DOUBLE_EQ(v, -90);
  EXPECT_TRUE(s->setNumber("width", 30));
  EXPECT_DOUBLE_EQ(s->scaleX, 3);
  EXPECT_FALSE(s->setNumber("nonsense", 1));
}

namespace {
SymbolDef threeFrames() {
  SymbolDef d;
  d.name = "lights";
  FrameDef f1, f2, f3;
  f1.label = "Off";
  f1.stop = true;
  ChildDef lamp;
  lamp.name = "mc_Lamp";
  lamp.shapes.push_back(box(0, 0, 5, 5));
  ChildDef extra;
  extra.name = "mc_Extra";
  extra.shapes.push_back(box(10, 0, 5, 5));
  f1.children = {lamp};
  f2.children = {lamp, extra};
  f3.label = "On";
  f3.children = {extra};
  d.frames = {f1, f2, f3};
  return d;
}
}  // namespace

TEST(Clips, LabelsAndGotos) {
  Runtime rt;
  MovieClip mc(threeFrames());
  EXPECT_EQ(mc.totalFrames(), 3);
  EXPECT_FALSE(mc.isPlaying());  // frame 1 stops
  EXPECT_EQ(mc.currentFrameLabel(), "Off");
  mc.gotoAndStop(2);
  EXPECT_EQ(mc.currentFrameLabel(), "");
  EXPECT_EQ(mc.currentLabel(), "Off");
  EXPECT_TRUE(mc.gotoAndStop("On"));
  EXPECT_EQ(mc.currentFrame(), 3);
  mc.nextFrame();
  EXPECT_EQ(mc.currentFrame(), 3);
  mc.gotoAndStop(1);
  mc.prevFrame();
  EXPECT_EQ(mc.currentFrame(), 1);

  std::vector<std::string> logged;
  auto old = setLogSink([&](const std::string& l) { logged.push_back(l); });
  EXPECT_FALSE(mc.gotoAndStop("Nowhere"));
  EXPECT_FALSE(mc.gotoAndPlay(9));
  setLogSink(old);
  EXPECT_EQ(mc.currentFrame(), 1);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("Nowhere"), std::string::npos);
  EXPECT_EQ(mc.currentLabels(), (std::vector<std::pair<std::string, int>>{{"Off", 1}, {"On", 3}}));
}

TEST(Clips, ChildrenOnConsecutiveFramesKeepIdentity) {
  Runtime rt;
  MovieClip mc(threeFrames());
  auto lamp = mc.getChildByName("mc_Lamp");
  ASSERT_TRUE(lamp);
  lamp->x = 42;  // state set by code survives the frame change
  mc.gotoAndStop(2);
  EXPECT_EQ(mc.getChildByName("mc_Lamp"), lamp);
  EXPECT_DOUBLE_EQ(lamp->x, 42);
  auto extra = mc.getChildByName("mc_Extra");
  ASSERT_TRUE(extra);
  mc.gotoAndStop(3);
  EXPECT_EQ(mc.getChildByName("mc_Lamp"), nullptr);
  EXPECT_EQ(mc.getChildByName("mc_Extra"), extra);
  // Brought back by a later frame change: a new instance.
  mc.gotoAndStop(1);
  auto lamp2 = mc.getChildByName("mc_Lamp");
  ASSERT_TRUE(lamp2);
  EXPECT_NE(lamp2, lamp);
  EXPECT_DOUBLE_EQ(lamp2->x, 0);
}

TEST(Clips, PlayLoopsFrameScriptsAndEnterFrameOrder) {
  Runtime rt;
  addFrames(rt, "spin", 3);
  auto mc = std::dynamic_pointer_cast<MovieClip>(rt.classes.create("spin"));
  ASSERT_TRUE(mc);
  std::vector<std::string> log;
  mc->addFrameScript(3, [&] { log.push_back("script3@" + std::to_string(mc->currentFrame())); });
  // Objects of the runtime (made by its registry) that never join the tree.
  rt.classes.add("Dot", [](Runtime&) { return std::make_shared<Sprite>(); });
  auto a = rt.classes.create("Dot"), b = rt.classes.create("Dot");
  rt.stage->addChild(mc);
  b->addEventListener(DisplayEvents::ENTER_FRAME, nullptr, "b", [&](Event&) { log.push_back("b"); });
  a->addEventListener(DisplayEvents::ENTER_FRAME, nullptr, "a", [&](Event&) { log.push_back("a"); });
  EXPECT_TRUE(mc->isPlaying());
  rt.clock.advanceFrames(2);
  EXPECT_EQ(mc->currentFrame(), 3);
  rt.clock.advanceFrames(1);
  EXPECT_EQ(mc->currentFrame(), 1);  // loops
  // Enter-frame listeners fire in registration order, even off the display list, before clips move.
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b", "a", "script3@3", "b", "a"}));
  b->removeEventListener(DisplayEvents::ENTER_FRAME, nullptr, "b");
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

// Objects made directly (not by a runtime's library or registry) belong to the
// runtime of the parent they are first added to, with everything under them.
TEST(Clips, AnObjectMadeDirectlyTakesTheRuntimeOfItsFirstParent) {
  Runtime rt;
  rt.symbols.add(threeFrames());
  SymbolDef holder;
  holder.name = "holder";
  ChildDef inner;
  inner.name = "mc_Lights";
  inner.symbol = "lights";
  ChildDef plate;
  plate.name = "plate";
  plate.shapes.push_back(box(0, 0, 5, 5));
  holder.frames.resize(1);
  holder.frames[0].children = {plate, inner};

  // Its instances of other symbols wait for the registry; its drawn parts do not.
  auto mc = std::make_shared<MovieClip>(holder);
  EXPECT_EQ(mc->runtimeOrNull(), nullptr);
  EXPECT_EQ(names(*mc), (std::vector<std::string>{"plate"}));
  auto box = named("box");
  box->addChild(mc);
  EXPECT_EQ(mc->runtimeOrNull(), nullptr);
  rt.stage->addChild(box);
  EXPECT_EQ(box->runtimeOrNull(), &rt);
  EXPECT_EQ(mc->runtimeOrNull(), &rt);
  EXPECT_EQ(names(*mc), (std::vector<std::string>{"plate", "mc_Lights"}));
  EXPECT_EQ(mc->getChildByName("mc_Lights")->runtimeOrNull(), &rt);
  // It keeps its runtime when it leaves, and a clip made with one has it at once.
  box->removeFromParent();
  EXPECT_EQ(mc->runtimeOrNull(), &rt);
  rt.symbols.add(holder);
  MovieClip made(rt, "holder");
  EXPECT_EQ(names(made), (std::vector<std::string>{"plate", "mc_Lights"}));
}

TEST(Clips, EnterFrameBeforeARuntimeIsWatchedFromWhenItComes) {
  Runtime rt;
  std::vector<std::string> log;
  auto listen = [&](const std::shared_ptr<Sprite>& o) {
    o->addEventListener(DisplayEvents::ENTER_FRAME, nullptr, o->name,
                        [&log, n = o->name](Event&) { log.push_back(n); });
  };
  auto early = named("early"), held = named("held"), late = named("late");
  listen(early);
  held->addChild(early);
  listen(held);
  rt.clock.advanceFrames(1);
  EXPECT_TRUE(log.empty());  // no runtime yet: no frames to hear
  rt.stage->addChild(late);
  listen(late);
  rt.stage->addChild(held);
  rt.clock.advanceFrames(1);
  // Watched in the order they came to the runtime (late listened with one,
  // then held's tree came), the tree's own in the order they started.
  EXPECT_EQ(log, (std::vector<std::string>{"late", "early", "held"}));
}

// Two runtimes in one process: each registry makes objects of its own
// runtime, and each clock's frames reach only its own objects.
TEST(Clips, TwoRuntimesKeepTheirObjectsApart) {
  Runtime one, two;
  for (auto* rt : {&one, &two}) rt->symbols.add(threeFrames());
  auto a = std::dynamic_pointer_cast<MovieClip>(one.classes.create("lights"));
  auto b = std::dynamic_pointer_cast<MovieClip>(two.classes.create("lights"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->runtimeOrNull(), &one);
  EXPECT_EQ(b->runtimeOrNull(), &two);
  int heardA = 0, heardB = 0;
  a->addEventListener(DisplayEvents::ENTER_FRAME, nullptr, "a", [&](Event&) { ++heardA; });
  b->addEventListener(DisplayEvents::ENTER_FRAME, nullptr, "b", [&](Event&) { ++heardB; });
  one.clock.advanceFrames(3);
  EXPECT_EQ(heardA, 3);
  EXPECT_EQ(heardB, 0);
  two.clock.advanceFrames(1);
  EXPECT_EQ(heardA, 3);
  EXPECT_EQ(heardB, 1);
}

// A frame script that takes clips off the stage stops them at once: the clip
// itself and one inside a removed container stay on their frame that tick.
TEST(Clips, AClipTakenOffTheStageByAFrameScriptDoesNotAdvanceThatTick) {
  Runtime rt;
  addFrames(rt, "spin", 4);
  auto make = [&] { return std::static_pointer_cast<MovieClip>(rt.classes.create("spin")); };
  auto first = make(), loose = make(), nested = make(), stays = make();
  auto box = named("box");
  box->addChild(nested);
  for (auto& o : std::vector<std::shared_ptr<DisplayObject>>{first, loose, box, stays}) rt.stage->addChild(o);
  first->addFrameScript(2, [&] {
    rt.stage->removeChild(loose);
    rt.stage->removeChild(box);
  });
  rt.clock.advanceFrames(1);
  EXPECT_EQ(first->currentFrame(), 2);
  EXPECT_EQ(loose->currentFrame(), 1);
  EXPECT_EQ(nested->currentFrame(), 1);
  EXPECT_EQ(stays->currentFrame(), 2);
  // Put back, it plays on from the next tick.
  rt.stage->addChild(loose);
  rt.clock.advanceFrames(1);
  EXPECT_EQ(loose->currentFrame(), 2);
  EXPECT_EQ(stays->currentFrame(), 3);
}

// The frame loop keeps its lists of clips from tick to tick: whatever changes
// a child list (adding, moving among siblings, taking off, a frame change that
// turns its children round, on the stage or off it) shows in the next tick, in
// tree order, and a clip a frame script takes off and lets go is never reached.
TEST(Clips, TheClipsThatPlayFollowEveryChangeOfTheTree) {
  Runtime rt;
  addFrames(rt, "spin", 4);
  // A holder of two spinning children that change places on its second frame.
  SymbolDef holder;
  holder.name = "holder";
  holder.frames.resize(2);
  ChildDef p, q;
  p.name = "p";
  q.name = "q";
  p.symbol = q.symbol = "spin";
  holder.frames[0].children = {p, q};
  holder.frames[1].children = {q, p};
  rt.symbols.add(holder);
  std::vector<std::string> log;
  auto make = [&](const std::string& n) {
    auto mc = std::static_pointer_cast<MovieClip>(rt.classes.create("spin"));
    mc->name = n;
    for (int f = 1; f <= 4; ++f) mc->addFrameScript(f, [&log, n] { log.push_back(n); });
    return mc;
  };
  auto a = make("a"), b = make("b");
  auto box = named("box");
  rt.stage->addChild(a);
  rt.stage->addChild(box);
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));

  // Added deep under the stage, then moved in front of a.
  box->addChild(b);
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  rt.stage->setChildIndex(box, 0);
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a"}));
  rt.stage->swapChildren(box, a);
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));

  // A frame script takes b off and lets it go; c, added meanwhile, waits a tick.
  std::weak_ptr<DisplayObject> gone = b;
  auto c = make("c");
  a->addFrameScript(a->currentFrame() % 4 + 1, [&] {
    log.push_back("a");
    box->removeChildren();
    b.reset();
    rt.stage->addChild(c);
  });
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  EXPECT_TRUE(gone.expired());
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));

  // A frame change that turns its children round turns the order they play in.
  auto h = std::static_pointer_cast<MovieClip>(rt.classes.create("holder"));
  rt.stage->addChildAt(h, 0);
  for (const char* n : {"p", "q"}) {
    auto k = std::dynamic_pointer_cast<MovieClip>(h->getChildByName(n));
    ASSERT_TRUE(k) << n;
    for (int f = 1; f <= 4; ++f) k->addFrameScript(f, [&log, n] { log.push_back(n); });
  }
  rt.stage->removeChild(a);
  rt.stage->removeChild(c);
  log.clear();
  rt.clock.advanceFrames(1);  // the holder to its second frame, after its children were listed
  rt.clock.advanceFrames(1);  // and back
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"p", "q", "q", "p", "p", "q"}));

  // What changes in a part while it is off the stage shows when it comes back.
  rt.stage->removeChild(h);
  auto shelf = named("shelf"), drawer = named("drawer");
  auto d = make("d"), e = make("e");
  shelf->addChild(drawer);
  drawer->addChild(d);
  rt.stage->addChild(shelf);
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"d"}));
  rt.stage->removeChild(shelf);
  drawer->removeChild(d);
  drawer->addChild(e);
  rt.stage->addChild(shelf);
  log.clear();
  rt.clock.advanceFrames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"e"}));
}

// A frame change puts the frame's children first, in declaration order and
// keeping their identity, below what code added, whatever stood where before.
TEST(Clips, AFrameChangeOrdersTimelineChildrenBelowCodeAddedOnes) {
  Runtime rt;
  auto child = [](const std::string& n) {
    ChildDef c;
    c.name = n;
    c.shapes.push_back(box(0, 0, 5, 5));
    return c;
  };
  SymbolDef d;
  d.name = "order";
  d.frames.resize(3);
  d.frames[0].children = {child("a"), child("b")};
  d.frames[1].children = {child("b"), child("c"), child("a")};
  d.frames[2].children = {child("c")};
  MovieClip mc(d);
  auto a = mc.getChildByName("a"), b = mc.getChildByName("b");
  mc.addChild(named("code1"));
  mc.addChildAt(named("code0"), 0);
  mc.gotoAndStop(2);
  EXPECT_EQ(names(mc), (std::vector<std::string>{"b", "c", "a", "code0", "code1"}));
  EXPECT_EQ(mc.getChildByName("a"), a);
  EXPECT_EQ(mc.getChildByName("b"), b);
  mc.gotoAndStop(3);
  EXPECT_EQ(names(mc), (std::vector<std::string>{"c", "code0", "code1"}));
  mc.gotoAndStop(1);
  EXPECT_EQ(names(mc), (std::vector<std::string>{"a", "b", "code0", "code1"}));
}

TEST(Clips, RegistryMakesClassesAndReportsUnknownNames) {
  Runtime rt;
  struct Gun : MovieClip {
    explicit Gun(Runtime& rt) : MovieClip(rt, "lights") { lamp = part<DisplayObject>("mc_Lamp"); }
    std::shared_ptr<DisplayObject> lamp;
  };
  rt.symbols.add(threeFrames());
  rt.classes.add("Gun", [](Runtime& r) { return std::make_shared<Gun>(r); });
  auto g = std::dynamic_pointer_cast<Gun>(rt.classes.create("Gun"));
  ASSERT_TRUE(g);
  EXPECT_TRUE(g->lamp);

  std::vector<std::string> logged;
  auto old = setLogSink([&](const std::string& l) { logged.push_back(l); });
  EXPECT_EQ(rt.classes.create("NoSuchThing"), nullptr);
  struct Broken : MovieClip {
    explicit Broken(Runtime& rt) : MovieClip(rt, "lights") { part<DisplayObject>("mc_Missing"); }
  };
  rt.classes.add("Broken", [](Runtime& r) { return std::make_shared<Broken>(r); });
  EXPECT_EQ(rt.classes.create("Broken"), nullptr);
  setLogSink(old);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("NoSuchThing"), std::string::npos);
  EXPECT_NE(logged[1].find("mc_Missing"), std::string::npos);
}

TEST(DisplayTree, StageEventsAndMasksAsData) {
  Runtime rt;
  auto s = boxSprite("s", 0, 0, 10, 10);
  auto child = boxSprite("c", 0, 0, 10, 10);
  s->addChild(child);
  std::vector<std::string> log;
  child->addEventListener(DisplayEvents::ADDED_TO_STAGE, nullptr, "x", [&](Event&) { log.push_back("on"); });
  child->addEventListener(DisplayEvents::REMOVED_FROM_STAGE, nullptr, "x", [&](Event&) { log.push_back("off"); });
  rt.stage->addChild(s);
  rt.stage->removeChild(s);
  EXPECT_EQ(log, (std::vector<std::string>{"on", "off"}));

  auto m = boxSprite("m", 0, 0, 5, 5);
  s->addChild(m);
  child->setMask(m);
  EXPECT_TRUE(m->isMask());
  EXPECT_EQ(child->mask(), m);
  // The mask is not part of the masked container's bounds.
  EXPECT_DOUBLE_EQ(s->width(), 10);
}

// What a viewer sees of a weapon-like drawing: a 100 x 40 body and, around it,
// one part of each kind that must take no room when the drawing is fitted.
TEST(DisplayTree, VisibleBoundsCountOnlyWhatIsSeen) {
  struct Case {
    const char* what;
    std::function<void(Sprite& art)> add;
    Rect seen;
  };
  auto faint = [](double alpha) {
    auto s = named("area");
    ShapeDef area = box(-500, -500, 50, 50);
    area.fill = Paint::solid({1, 1, 1, alpha});
    s->graphics = std::vector<ShapeDef>{area};
    return s;
  };
  const Rect body = Rect::of(0, 0, 100, 40);
  std::vector<Case> cases = {
      {"nothing else", [](Sprite&) {}, body},
      {"a hidden part", [](Sprite& a) { a.addChild(boxSprite("p", 300, 0, 10, 10))->visible = false; }, body},
      {"a part at alpha 0", [](Sprite& a) { a.addChild(boxSprite("p", 300, 0, 10, 10))->alpha = 0; }, body},
      {"a part within a hidden one",
       [](Sprite& a) {
         auto holder = a.addChild(boxSprite("h", 0, 0, 10, 10));
         holder->visible = false;
         holder->asContainer()->addChild(boxSprite("p", 300, 0, 10, 10));
       },
       body},
      {"a fully transparent touch area", [&](Sprite& a) { a.addChild(faint(0)); }, body},
      {"a touch area drawn at 1 / 255", [&](Sprite& a) { a.addChild(faint(1.0 / 255)); }, body},
      {"a mask's large window",
       [](Sprite& a) {
         auto window = a.addChild(boxSprite("window", -3000, -1000, 6000, 700));
         auto round = a.addChild(boxSprite("round", 20, 10, 30, 10));
         round->setMask(window);
       },
       body},
      {"a part cut by its mask",
       [](Sprite& a) {
         auto window = a.addChild(boxSprite("window", 90, 0, 40, 40));
         auto barrel = a.addChild(boxSprite("barrel", 50, 10, 200, 10));
         barrel->setMask(window);
       },
       Rect::of(0, 0, 130, 40)},
      {"an empty text field", [](Sprite& a) { a.addChild(std::make_shared<TextField>())->x = 400; }, body},
      {"a shown part beyond the body", [](Sprite& a) { a.addChild(boxSprite("p", 150, -10, 10, 10)); },
       Rect::of(0, -10, 160, 50)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Runtime rt;
    auto holder = named("holder");
    auto art = boxSprite("art", 10, 20, 100, 40);
    holder->addChild(art);
    c.add(*art);
    Rect r = visibleBounds(*art, holder.get());
    ASSERT_FALSE(r.empty);
    EXPECT_DOUBLE_EQ(r.x, c.seen.x + 10);
    EXPECT_DOUBLE_EQ(r.y, c.seen.y + 20);
    EXPECT_DOUBLE_EQ(r.w, c.seen.w);
    EXPECT_DOUBLE_EQ(r.h, c.seen.h);
  }
  // Hidden or transparent as a whole, a drawing shows nothing.
  auto art = boxSprite("art", 0, 0, 10, 10);
  art->alpha = 0;
  EXPECT_TRUE(visibleBounds(*art, nullptr).empty);
}

namespace tarvels::platform::testing {

// Instances show their symbol's shapes without copies; changing one instance's
// drawing changes neither the symbol nor the other instances.
TEST(DisplayFrames, FramesShareTheSymbolsShapesAndEditsStayWithTheirObject) {
  Runtime rt;
  SymbolDef d;
  d.name = "twoFrames";
  for (double w : {10.0, 20.0}) {
    FrameDef f;
    f.shapes = {box(0, 0, w, 5)};
    ChildDef c;
    c.name = "part";
    c.shapes = {box(0, 0, w, w)};
    f.children.push_back(c);
    d.frames.push_back(f);
  }
  auto def = std::make_shared<const SymbolDef>(std::move(d));
  MovieClip a(def), b(def);
  auto partOf = [](MovieClip& m) { return m.childAs<Shape>("part"); };
  EXPECT_EQ(a.graphics.sharedKey(), &def->frames[0].shapes);
  EXPECT_EQ(a.graphics.sharedKey(), b.graphics.sharedKey());
  EXPECT_EQ(partOf(a)->graphics.sharedKey(), &def->frames[0].children[0].shapes);

  auto version = partOf(a)->drawVersion();
  a.gotoAndStop(2);
  EXPECT_EQ(a.graphics.sharedKey(), &def->frames[1].shapes);
  EXPECT_EQ(partOf(a)->graphics.sharedKey(), &def->frames[1].children[0].shapes);
  EXPECT_GT(partOf(a)->drawVersion(), version) << "the kept part shows the new frame's drawing";
  version = a.drawVersion();
  a.gotoAndStop(2);
  EXPECT_EQ(a.drawVersion(), version) << "the same frame again changes no drawing";

  b.graphics[0].w = 99;
  partOf(b)->graphics.push_back(box(1, 1, 1, 1));
  EXPECT_EQ(b.graphics.sharedKey(), nullptr) << "an edited list is the object's own";
  EXPECT_EQ(def->frames[0].shapes[0].w, 10);
  EXPECT_EQ(def->frames[0].children[0].shapes.size(), 1u);
  a.gotoAndStop(1);
  EXPECT_EQ(a.graphics[0].w, 10);
  EXPECT_EQ(partOf(a)->graphics.size(), 1u);
  // A copy of an edited list is edited apart from it.
  ShapeList copy = b.graphics;
  copy[0].w = 1;
  EXPECT_EQ(b.graphics[0].w, 99);
}

}  // namespace tarvels::platform::testing
