/*
 * Exercises ListenerTable, which records the listeners added through it under one owner so they
 * can be taken off together. Handlers write to a log, and listener counts on the target show what
 * is left after removeAll or after the table's own destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/base/listener_table.hpp"

using namespace tarvels::platform;

namespace {
struct Screen {
  explicit Screen(std::vector<std::string>* l) : log(l) {}
  ~Screen() { log->push_back("destroyed"); }
  std::vector<std::string>* log;
  // The destructor body runs before members are destroyed, so "destroyed" is logged before the
  // table removes its listeners.
  ListenerTable listeners{this};
};

void send(EventDispatcher& d, const char* type) {
  Event e(type);
  d.dispatchEvent(e);
}
}  // namespace

TEST(ListenerTable, RemovesExactlyWhatItAddedAndNothingOfAnother) {
  auto button = std::make_shared<EventDispatcher>();
  std::vector<std::string> log;
  int other = 0;
  button->addEventListener("tap", &other, "f", [&](Event&) { log.push_back("other"); });
  ListenerTable table(&log);
  // Same type and key as the listener above, but accepted because the table's owner is &log, not
  // &other.
  EXPECT_TRUE(table.add(button, "tap", "f", [&](Event&) { log.push_back("mine"); }));
  EXPECT_FALSE(table.add(button, "tap", "f", [&](Event&) { log.push_back("again"); }));
  EXPECT_FALSE(table.add(nullptr, "tap", "f", [](Event&) {}));
  EXPECT_EQ(table.size(), 1u);
  send(*button, "tap");
  EXPECT_EQ(log, (std::vector<std::string>{"other", "mine"}));
  table.removeAll();
  table.removeAll();  // twice is harmless
  log.clear();
  send(*button, "tap");
  EXPECT_EQ(log, (std::vector<std::string>{"other"}));
  EXPECT_EQ(button->listenerCount(), 1u);
}

TEST(ListenerTable, AHandlerRunsOnlyWhileItsSelfLivesAndHoldsItThroughTheCall) {
  auto button = std::make_shared<EventDispatcher>();
  std::vector<std::string> log;
  auto screen = std::make_shared<Screen>(&log);
  // The handler drops the last outside reference to its screen, then uses it.
  screen->listeners.add(std::weak_ptr<Screen>(screen), button, "tap", "close", [&](Screen& s, Event&) {
    // Only the reference held for the duration of the call keeps the screen alive from here, which
    // is why "handled" comes before "destroyed".
    screen.reset();
    s.log->push_back("handled");
  });
  send(*button, "tap");
  EXPECT_EQ(log, (std::vector<std::string>{"handled", "destroyed"}));
  // The screen's table went with it and took its listener off the button.
  EXPECT_EQ(button->listenerCount(), 0u);
}

TEST(ListenerTable, ATargetThatWentFirstIsSkipped) {
  ListenerTable table(this);
  auto timer = std::make_shared<EventDispatcher>();
  table.add(timer, "tick", "f", [](Event&) {});
  // The table's entry doesn't keep the timer alive; removeAll must pass over the expired target
  // and still drop the entry.
  timer.reset();
  table.removeAll();
  EXPECT_EQ(table.size(), 0u);
}
