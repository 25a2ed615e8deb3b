/*
 * Exercises EventDispatcher: listeners are registered under a type, owner and key, then events are
 * dispatched and the calls are collected in a log. Comparing the whole log checks both which
 * listeners ran and their order. The cases cover re-registration, changes made by a running
 * listener, and the climb from a target through its parents.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/event.hpp"

using namespace tarvels::platform;

namespace {
struct Node : EventDispatcher {
  Node* parent = nullptr;
  // The dispatcher asks this for the next stop of a bubbling event; null, the default, ends the
  // climb.
  EventDispatcher* eventParent() const override { return parent; }
};
}  // namespace

TEST(Events, KeyedRegistrationOrderAndReAdds) {
  Node n;
  std::vector<std::string> log;
  int ownerA = 0, ownerB = 0;
  EXPECT_TRUE(n.addEventListener("e", &ownerA, "f", [&](Event&) { log.push_back("a.f"); }));
  EXPECT_TRUE(n.addEventListener("e", &ownerB, "f", [&](Event&) { log.push_back("b.f"); }));
  // Owner and key together identify a listener: b.f above is accepted beside a.f, but a second a.f
  // is refused and the first handler stays, so "dup" is never logged.
  EXPECT_FALSE(n.addEventListener("e", &ownerA, "f", [&](Event&) { log.push_back("dup"); }));
  EXPECT_TRUE(n.addEventListener("e", &ownerA, "g", [&](Event&) { log.push_back("a.g"); }));
  Event e("e");
  n.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"a.f", "b.f", "a.g"}));

  // Removed then re-added goes to the end.
  log.clear();
  n.removeEventListener("e", &ownerA, "f");
  n.addEventListener("e", &ownerA, "f", [&](Event&) { log.push_back("a.f"); });
  Event e2("e");
  n.dispatchEvent(e2);
  EXPECT_EQ(log, (std::vector<std::string>{"b.f", "a.g", "a.f"}));

  n.removeListenersOf(&ownerA);
  EXPECT_EQ(n.listenerCount(), 1u);
}

TEST(Events, ChangesDuringDispatch) {
  Node n;
  std::vector<std::string> log;
  n.addEventListener("e", nullptr, "1", [&](Event&) {
    log.push_back("1");
    n.addEventListener("e", nullptr, "late", [&](Event&) { log.push_back("late"); });
    // Listener 2 is removed before its turn, so it is skipped in this same dispatch, while "late"
    // has to wait for the next one. That second dispatch runs this body again, where the repeated
    // add finds its key taken, so "late" is logged once.
    n.removeEventListener("e", nullptr, "2");
  });
  n.addEventListener("e", nullptr, "2", [&](Event&) { log.push_back("2"); });
  Event e("e");
  n.dispatchEvent(e);
  EXPECT_EQ(log, (std::vector<std::string>{"1"}));
  log.clear();
  Event e2("e");
  n.dispatchEvent(e2);
  EXPECT_EQ(log, (std::vector<std::string>{"1", "late"}));
}

TEST(Events, BubblingAndStops) {
  Node root, mid, leaf;
  mid.parent = &root;
  leaf.parent = &mid;
  std::vector<std::string> log;
  auto rec = [&](const char* who) {
    // who is captured by value because the returned lambda outlives this call; log outlives the
    // listeners' use.
    return [&log, who](Event& e) {
      log.push_back(std::string(who) + (e.eventPhase == EventPhase::AtTarget ? "@" : "^"));
    };
  };
  leaf.addEventListener("b", nullptr, "x", rec("leaf"));
  mid.addEventListener("b", nullptr, "x", rec("mid"));
  root.addEventListener("b", nullptr, "x", rec("root"));
  Event b("b", true);
  leaf.dispatchEvent(b);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf@", "mid^", "root^"}));

  log.clear();
  Event flat("b", false);
  leaf.dispatchEvent(flat);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf@"}));

  log.clear();
  mid.addEventListener("b", nullptr, "stop", [&](Event& e) {
    e.stopPropagation();
    e.preventDefault();
  });
  mid.addEventListener("b", nullptr, "after", rec("mid2"));
  Event b2("b", true);
  EXPECT_FALSE(leaf.dispatchEvent(b2));
  // Stopping propagation still lets mid's remaining listener run; only root is not reached.
  EXPECT_EQ(log, (std::vector<std::string>{"leaf@", "mid^", "mid2^"}));

  log.clear();
  mid.removeEventListener("b", nullptr, "stop");
  // Registered after "x" and "after", so both have already run when this stops the event, and only
  // root is cut off.
  mid.addEventListener("b", nullptr, "stopNow", [](Event& e) { e.stopImmediatePropagation(); });
  Event b3("b", true);
  leaf.dispatchEvent(b3);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf@", "mid^", "mid2^"}));
}
