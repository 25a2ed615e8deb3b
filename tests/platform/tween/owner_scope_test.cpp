#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_target.hpp"
#include "platform/base/clock.hpp"
#include "platform/tween/owner_scope.hpp"

using namespace tarvels::platform;
using tarvels::platform::tween_test::makeTarget;

namespace {

struct PressEvent : Event {
  PressEvent(int i) : Event("press"), id(i) {}
  int id;
};

// An owner as the app has them: held by a shared pointer, its scope a member.
struct Screen : std::enable_shared_from_this<Screen> {
  Screen(TweenEngine& e, std::vector<std::string>& l) : log(l), scope(this, &e) {}
  ~Screen() { log.push_back("destroyed"); }
  std::vector<std::string>& log;
  OwnerScope scope;
};

struct OwnerScopes : ::testing::Test {
  Scheduler clock{60};
  TweenEngine engine{clock};
  std::vector<std::string> log;
  std::shared_ptr<EventDispatcher> button = std::make_shared<EventDispatcher>();
  std::shared_ptr<tween_test::FakeTarget> target = makeTarget(0);
  std::shared_ptr<Screen> screen = std::make_shared<Screen>(engine, log);

  void press(int id = 1) {
    PressEvent e(id);
    button->dispatchEvent(e);
  }
  void send(const char* type) {
    Event e(type);
    button->dispatchEvent(e);
  }
  // Starts one of each kind of work, each logging its name when it runs.
  void startEverything(OwnerScope& s) {
    s.listen(button, "press", "note", [this] { log.push_back("listener"); });
    s.tweens().to(target, 0.1, {{"x", 10}}, {.onComplete = [this] { log.push_back("completion"); }});
    s.later(0.05, [this] { log.push_back("call"); });
    s.every(20, 0, "tick", [this] { log.push_back("timer"); })->start();
  }
};

TEST_F(OwnerScopes, NothingOfAnOwnerRunsOnceItIsGone) {
  startEverything(screen->scope);
  // A callback handed to a component (a frame script, a device notice).
  auto script = screen->scope.guard([this] { log.push_back("script"); });
  clock.advanceFrames(1);
  double xWhenGone = target->get("x");
  screen.reset();
  press();
  script();
  clock.advanceFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));
  EXPECT_EQ(target->get("x"), xWhenGone);  // its tween stopped where it was
  EXPECT_EQ(button->listenerCount(), 0u);
}

TEST_F(OwnerScopes, ClearEndsEverythingItStartedAndNothingElse) {
  startEverything(screen->scope);
  // Work of the same owner made beside the scope, and another object's listener.
  engine.delayedCall(0.05, [this] { log.push_back("outside call"); }, {}, screen->scope.owner());
  int other = 0;
  button->addEventListener("press", &other, "other", [this](Event&) { log.push_back("other"); });

  screen->scope.clear();
  screen->scope.clear();  // twice is harmless
  press();
  clock.advanceFrames(30);
  EXPECT_EQ(log, (std::vector<std::string>{"other", "outside call"}));
  EXPECT_EQ(target->get("x"), 0);
  EXPECT_EQ(engine.countOf(screen->scope.owner()), 0u);

  // The scope takes new work after a clear.
  log.clear();
  screen->scope.listen(button, "press", "again", [this] { log.push_back("again"); });
  press();
  EXPECT_EQ(log, (std::vector<std::string>{"other", "again"}));
}

TEST_F(OwnerScopes, ACallbackThatDropsItsOwnerFinishesOnALiveOwner) {
  // The listener and the completion each let go of the last outside reference, then use the owner.
  auto* s = screen.get();
  s->scope.listen(button, "close", "close", [this, s] {
    screen.reset();
    s->log.push_back("handled");
  });
  send("close");
  EXPECT_EQ(log, (std::vector<std::string>{"handled", "destroyed"}));
  EXPECT_EQ(button->listenerCount(), 0u);

  log.clear();
  screen = std::make_shared<Screen>(engine, log);
  s = screen.get();
  s->scope.tweens().to(target, 0.05, {{"x", 1}}, {.onComplete = [this, s] {
                                                   screen.reset();
                                                   s->log.push_back("completed");
                                                 }});
  clock.advanceFrames(10);
  EXPECT_EQ(log, (std::vector<std::string>{"completed", "destroyed"}));
}

TEST_F(OwnerScopes, TypedListenersGetTheirEventClassAndNoOther) {
  std::vector<int> ids;
  screen->scope.listen<PressEvent>(button, "press", "typed", [&](PressEvent& e) { ids.push_back(e.id); });
  press(7);
  send("press");  // a plain event of that type is not a PressEvent
  EXPECT_EQ(ids, (std::vector<int>{7}));
}

// on<E> hands the handler its owner as the owner's class, under the key listen
// uses, and calls it only while the owner lives.
TEST_F(OwnerScopes, OwnerTypedHandlersGetTheirOwnerAndEventUnderTheOneKey) {
  auto& s = screen->scope;
  EXPECT_TRUE(s.on<PressEvent>(*screen, button, "press", "typed", [](Screen& owner, PressEvent& e) {
    owner.log.push_back("press " + std::to_string(e.id));
  }));
  EXPECT_FALSE(s.listen(button, "press", "typed", [this] { log.push_back("listen under the same key"); }));
  press(7);
  send("press");  // not a PressEvent
  screen.reset();
  press(8);
  EXPECT_EQ(log, (std::vector<std::string>{"press 7", "destroyed"}));
}

TEST_F(OwnerScopes, KeepsTheDispatchersKeyAndOrderRules) {
  auto& s = screen->scope;
  EXPECT_TRUE(s.listen(button, "press", "a", [this] { log.push_back("a"); }));
  EXPECT_FALSE(s.listen(button, "press", "a", [this] { log.push_back("a again"); }));
  EXPECT_FALSE(s.listen(nullptr, "press", "a", [] {}));
  // One added during a dispatch hears the next event, not this one.
  s.listen(button, "press", "b", [this, &s] {
    log.push_back("b");
    s.listen(button, "press", "c", [this] { log.push_back("c"); });
  });
  press();
  press();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "a", "b", "c"}));
  s.unlisten(button, "press", "a");
  log.clear();
  press();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "c"}));
}

TEST_F(OwnerScopes, ATargetNoSharedPointerHoldsIsLetGoOnClearAndLeftAloneOnceGone) {
  EventDispatcher device;  // a service object, a member of something
  screen->scope.listen(device, "activate", "wake", [this] { log.push_back("wake"); });
  Event e("activate");
  device.dispatchEvent(e);
  screen->scope.clear();
  device.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"wake"}));
  EXPECT_EQ(device.listenerCount(), 0u);

  // A service that goes before its listener's owner: the owner's cleanup skips it.
  auto gone = std::make_unique<EventDispatcher>();
  screen->scope.listen(*gone, "activate", "wake", [] {});
  gone.reset();
  screen->scope.clear();
}

TEST(OwnerScope, AnOwnerTheEnginesTeardownReleasesLeavesTheEngineAlone) {
  Scheduler clock{60};
  auto engine = std::make_unique<TweenEngine>(clock);
  std::vector<std::string> log;
  auto screen = std::make_shared<Screen>(*engine, log);
  // Only the pending completion holds the screen: it goes while the engine goes.
  screen->scope.tweens().to(makeTarget(), 1, {{"x", 1}}, {.onComplete = [keep = screen] {}});
  screen->scope.every(20, 0, "tick", [] {})->start();
  screen.reset();
  engine.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed"}));
}

TEST_F(OwnerScopes, ALongRunKeepsOnlyItsLiveWorkAndStillClearsIt) {
  // Many short calls come and go; the last long one is still killed by clear().
  int ran = 0;
  for (int i = 0; i < 200; ++i) {
    screen->scope.later(0, [&] { ++ran; });
    clock.advanceFrames(1);
  }
  screen->scope.later(1, [&] { ran = -1000; });
  screen->scope.clear();
  clock.advanceFrames(90);
  EXPECT_EQ(ran, 200);
}

}  // namespace
