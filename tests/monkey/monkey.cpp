#include "monkey.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <random>

#include "app/app.hpp"
#include "app/app_document.hpp"
#include "app/tutorial_browser.hpp"
#include "app/selection_screen.hpp"
#include "app/screen_table.hpp"
#include "platform/core/stage.hpp"
#include "platform/harness/input_driver.hpp"
#include "platform/services/services.hpp"

namespace tarvels::monkey {
namespace {

using Kind = Step::Kind;
using platform::DisplayObject;
using platform::Rect;

// Exit codes of a child run.
constexpr int kFine = 0;
constexpr int kAppFailed = 3;  // the app threw out of a step
constexpr int kBadStep = 4;    // the monkey made a step the runner refuses

std::string num(double v) {
  if (v == 0) v = 0;  // no "-0"
  std::array<char, 64> buf{};
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), ec == std::errc() ? end : buf.data());
}

const char* keyName(platform::Key k) {
  switch (k) {
    case platform::Key::Back: return "BACK";
    case platform::Key::Menu: return "MENU";
    case platform::Key::Search: return "SEARCH";
    default: return "HOME";
  }
}

void writeAll(int fd, const std::string& text) {
  const char* p = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

// What takes touches on the screen now: visible objects with a touch or mouse
// listener, where they stand on the stage.
struct Target {
  const DisplayObject* object;
  Rect box;
  std::string path;  // empty when the object cannot be named by a path
};

bool takesTouches(const DisplayObject& o) {
  namespace T = platform::TouchEvents;
  namespace M = platform::MouseEvents;
  for (const char* type : {T::TOUCH_BEGIN, T::TOUCH_END, T::TOUCH_TAP, T::TOUCH_MOVE, M::MOUSE_DOWN, M::MOUSE_UP,
                           M::CLICK})
    if (o.hasEventListener(type)) return true;
  return false;
}

std::string screenOf(HeadlessRunner& r) { return r.app().document().currentFrameLabel(); }

// Trips head for a screen by its label, a demonstration set ("set:" and its
// clip) or the panel or game of a screen ("companion:" and its label).
constexpr std::string_view kSetGoal = "set:", kCompanionGoal = "companion:";
constexpr int kStepsWalked = 3;  // the steps of a set a trip watches

const app::WeaponScreenRow* screenRow(std::string_view label) {
  for (const auto* r : app::weaponScreens())
    if (r->label == label) return r;
  return nullptr;
}

// What this seed has seen, which its trips head away from.
struct Seen {
  std::set<std::string> screens, sets, companions;
};

class Generator {
 public:
  Generator(HeadlessRunner& runner, std::uint64_t seed, int shotEvery, Seen seen)
      : runner_(runner), driver_(runner.services().runtime), rng_(seed), shotEvery_(shotEvery),
        seen_(std::move(seen)) {}

  void saw(const std::string& screen) {
    seen_.screens.insert(screen);
    if (goal_ == screen) goal_.reset();
  }
  void sawSet(const std::string& set) { seen_.sets.insert(set); }
  void sawCompanion(const std::string& screen) {
    seen_.companions.insert(screen);
    if (goal_ == std::string(kCompanionGoal) + screen) goal_.reset();
  }

  // The steps of the next action (a tap, a drag, a key, a wait...).
  std::vector<Step> next() {
    std::vector<Step> out;
    auto& stage = *runner_.services().runtime.stage;
    auto wait = [&](double lo, double hi) { out.push_back(step(Kind::Wait, [&](Step& s) { s.ms = whole(lo, hi); })); };
    if (background_) {  // a phone in a pocket comes back sooner or later
      if (chance(0.5)) {
        background_ = false;
        out.push_back(step(Kind::Foreground));
      } else {
        wait(100, 3000);
      }
      return out;
    }
    // Now and then the monkey heads for a screen by the user's own path,
    // mostly for one this seed has not reached yet; random steps go on when there.
    if (!goal_ && chance(0.05)) pickGoal();
    if (goal_) {
      towardGoal(out);
      if (!out.empty()) return out;
    }
    if (shotEvery_ > 0 && chance(1.0 / shotEvery_)) {
      out.push_back(step(Kind::Shot, [](Step& s) { s.file = "monkey.png"; }));
      return out;
    }
    const double r = uni(0, 1);
    if (!held_.empty() && chance(0.2)) {  // a held finger keeps later taps from being the primary one
      int id = held_.front();
      held_.erase(held_.begin());
      out.push_back(step(Kind::Up, [&](Step& s) { s.id = id; }));
    } else if (r < 0.34) {  // a tap: down, a short hold, up
      int id = freeFinger(stage);
      auto p = pointOnTarget();
      out.push_back(down(id, p));
      wait(16, 250);
      out.push_back(step(Kind::Up, [&](Step& s) { s.id = id; }));
    } else if (r < 0.50) {  // a drag along a straight line
      int id = freeFinger(stage);
      auto t = pickTarget();
      double dx = whole(-600, 600) * (chance(0.3) ? 0 : 1), dy = whole(-300, 300) * (chance(0.5) ? 0 : 1);
      double ms = whole(50, 1500);
      if (t && !t->path.empty() && driver_.centreOf(t->path)) {
        out.push_back(step(Kind::Drag, [&](Step& s) {
          s.id = id;
          s.path = t->path;
          s.x = dx;
          s.y = dy;
          s.ms = ms;
        }));
      } else {
        auto p = t ? pointIn(t->box) : anyPoint();
        out.push_back(down(id, p));
        const int moves = 1 + static_cast<int>(uni(0, 6));
        for (int i = 1; i <= moves; ++i) {
          wait(16, 120);
          out.push_back(move(id, {p.x + dx * i / moves, p.y + dy * i / moves}));
        }
        out.push_back(step(Kind::Up, [&](Step& s) { s.id = id; }));
      }
    } else if (r < 0.60) {  // fingers that stay down, move and lift later
      if (!held_.empty() && chance(0.7)) {
        int id = held_[static_cast<std::size_t>(uni(0, static_cast<double>(held_.size())))];
        if (chance(0.5)) {
          out.push_back(move(id, pointOnTarget()));
        } else {
          out.push_back(step(Kind::Up, [&](Step& s) { s.id = id; }));
          std::erase(held_, id);
        }
      } else if (held_.size() < 3) {
        int id = freeFinger(stage);
        held_.push_back(id);
        out.push_back(down(id, pointOnTarget()));
      }
    } else if (r < 0.70) {
      static constexpr std::array<platform::Key, 6> keys = {platform::Key::Back, platform::Key::Back,
                                                            platform::Key::Menu, platform::Key::Menu,
                                                            platform::Key::Search, platform::Key::Home};
      out.push_back(step(Kind::Key, [&](Step& s) { s.key = keys[static_cast<std::size_t>(uni(0, keys.size()))]; }));
    } else if (r < 0.72) {
      out.push_back(step(Kind::Shake));
    } else if (r < 0.76) {
      out.push_back(step(Kind::Tilt, [&](Step& s) {
        s.x = whole(-200, 200) / 100;
        s.y = whole(-200, 200) / 100;
        s.z = whole(-200, 200) / 100;
      }));
    } else if (r < 0.77) {
      background_ = true;
      out.push_back(step(Kind::Background));
    } else {
      wait(16, chance(0.1) ? 4000 : 700);
    }
    // A held finger the app let go of (a screen change) is no longer ours.
    std::erase_if(held_, [&](int id) { return !stage.isTouching(id) && !downIn(out, id); });
    return out;
  }

 private:
  template <typename F = void (*)(Step&)>
  static Step step(Kind k, F fill = [](Step&) {}) {
    Step s;
    s.kind = k;
    fill(s);
    return s;
  }
  static Step down(int id, platform::Point p) {
    return step(Kind::Down, [&](Step& s) {
      s.id = id;
      s.x = p.x;
      s.y = p.y;
    });
  }
  static Step move(int id, platform::Point p) {
    Step s = down(id, p);
    s.kind = Kind::Move;
    return s;
  }
  static bool downIn(const std::vector<Step>& steps, int id) {
    return std::any_of(steps.begin(), steps.end(), [&](const Step& s) { return s.kind == Kind::Down && s.id == id; });
  }

  double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng_); }
  double whole(double a, double b) { return std::round(uni(a, b)); }
  bool chance(double p) { return uni(0, 1) < p; }

  int freeFinger(const platform::Stage& stage) const {
    for (int id = 1;; ++id)
      if (!stage.isTouching(id) && std::find(held_.begin(), held_.end(), id) == held_.end()) return id;
  }

  platform::Point anyPoint() {
    const auto& st = *runner_.services().runtime.stage;
    return {whole(0, st.stageWidth - 1), whole(0, st.stageHeight - 1)};
  }
  platform::Point pointIn(const Rect& b) { return {whole(b.x, b.right()), whole(b.y, b.bottom())}; }
  platform::Point pointOnTarget() {
    auto t = pickTarget();
    return t ? pointIn(t->box) : anyPoint();
  }

  std::optional<Target> pickTarget() {
    if (chance(0.1)) return std::nullopt;  // now and then anywhere at all
    std::vector<Target> all;
    const auto& stage = *runner_.services().runtime.stage;
    const Rect screen = Rect::of(0, 0, stage.stageWidth, stage.stageHeight);
    for (const auto& child : stage.children()) collect(*child, screen, all);
    if (all.empty()) return std::nullopt;
    return all[static_cast<std::size_t>(uni(0, static_cast<double>(all.size())))];
  }

  void collect(const DisplayObject& o, const Rect& screen, std::vector<Target>& out) {
    if (!o.visible) return;
    if (o.mouseEnabled && takesTouches(o)) {
      Rect b = o.getBounds(nullptr);
      double x0 = std::max(b.x, screen.x), y0 = std::max(b.y, screen.y);
      double x1 = std::min(b.right(), screen.right() - 1), y1 = std::min(b.bottom(), screen.bottom() - 1);
      if (!b.empty && std::isfinite(x0) && std::isfinite(y0) && x1 >= x0 && y1 >= y0)
        out.push_back({&o, Rect::of(x0, y0, x1 - x0, y1 - y0), pathOf(o)});
    }
    if (auto* c = const_cast<DisplayObject&>(o).asContainer())
      for (const auto& child : c->children()) collect(*child, screen, out);
  }

  // Instance names from the stage (or from the document) down to `o`, when
  // that path leads back to `o`.
  std::string pathOf(const DisplayObject& o) const {
    std::vector<const DisplayObject*> chain;
    for (const DisplayObject* p = &o; p && p->parent(); p = p->parent()) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    for (std::size_t from = 0; from < std::min<std::size_t>(2, chain.size()); ++from) {
      std::string path;
      bool named = true;
      for (std::size_t i = from; i < chain.size() && named; ++i) {
        named = !chain[i]->name.empty() && chain[i]->name.find('.') == std::string::npos;
        path += (path.empty() ? "" : ".") + chain[i]->name;
      }
      if (named && driver_.find(path).get() == &o) return path;
    }
    return {};
  }

  // Mostly a screen, set or companion this seed has not reached yet: a trip to
  // a panel or game passes its screen, and one trip in three is to a set.
  void pickGoal() {
    const auto companions = everyCompanion(runner_);
    std::vector<std::string> screens, sets, fresh, freshSets;
    for (const auto& name : everyScreen(runner_)) {
      const bool toCompanion = companions.count(name) && !seen_.companions.count(name);
      screens.push_back(toCompanion ? std::string(kCompanionGoal) + name : name);
      if (toCompanion || !seen_.screens.count(name)) fresh.push_back(screens.back());
    }
    for (const auto& name : everyTutorialSet(runner_)) {
      sets.push_back(std::string(kSetGoal) + name);
      if (!seen_.sets.count(name)) freshSets.push_back(sets.back());
    }
    const bool toSet = !freshSets.empty() && (fresh.empty() || chance(1.0 / 3));
    const auto& from = toSet ? freshSets : !fresh.empty() ? fresh : chance(1.0 / 3) ? sets : screens;
    goal_ = from[static_cast<std::size_t>(uni(0, static_cast<double>(from.size())))];
    goalSteps_ = 0;
    lengthChosen_ = false;
    stepsWalked_ = 0;
  }

  // The next steps toward the goal; none when it is reached or given up.
  void towardGoal(std::vector<Step>& out) {
    const std::string now = screenOf(runner_);
    // A set is shown on the tutorials screen, a companion on its weapon's.
    std::string goal = *goal_, set, companion;
    if (goal.starts_with(kSetGoal)) {
      set = goal.substr(kSetGoal.size());
      goal = app::kTutorials;
    } else if (goal.starts_with(kCompanionGoal)) {
      companion = goal = goal.substr(kCompanionGoal.size());
    }
    if ((now == goal && set.empty() && companion.empty()) || ++goalSteps_ > 80) {
      goal_.reset();
      return;
    }
    auto& stage = *runner_.services().runtime.stage;
    for (int id : held_) out.push_back(step(Kind::Up, [&](Step& s) { s.id = id; }));
    held_.clear();
    if (!out.empty()) return;
    auto wait = [&](double ms) { out.push_back(step(Kind::Wait, [&](Step& s) { s.ms = ms; })); };
    auto key = [&](platform::Key k) { out.push_back(step(Kind::Key, [&](Step& s) { s.key = k; })); };
    auto tap = [&](const char* path) {
      if (stage.isTouching(1) || !driver_.centreOf(path)) return false;
      out.push_back(step(Kind::Tap, [&](Step& s) { s.path = path; }));
      return true;
    };
    auto* browser = runner_.app().document().tutorialBrowser();
    if (now.empty()) {
      wait(1000);
    } else if (now == app::kHome) {
      tap("homeSelectTarvel");
      wait(2500);
    } else if (now == app::kTutorials && !set.empty() && browser && browser->mcNameTutorial == set) {
      // The set asked for: its first steps one by one, each watched a while.
      if (++stepsWalked_ > kStepsWalked || (stepsWalked_ > 1 && !tap("tutorialRightArrow"))) goal_.reset();
      else wait(whole(600, 2500));
    } else if (now == app::kTutorials) {
      key(platform::Key::Back);
      wait(2000);
    } else if (now == companion) {
      // Its button, the panel or game shown or hidden.
      if (!tap(screenRow(companion)->companion().button.c_str())) goal_.reset();
      wait(800);
    } else if (now != app::kWeaponSelect) {  // a weapon screen: its menu, then back
      if (goalSteps_ % 2) key(platform::Key::Menu), wait(800);
      key(platform::Key::Back);
      wait(2000);
    } else if (goal == app::kHome) {
      key(platform::Key::Back);
      wait(2000);
    } else {
      const auto places = app::carousel();
      const app::WeaponScreenRow* row = nullptr;
      for (const auto* r : places)
        if (set.empty() ? (r->label == goal || r->carousel.shortLabel == goal) : r->carousel.tutorialSet == set) row = r;
      if (goal == app::kTutorials && set.empty()) {
        tap("viewTutorial");
        wait(2500);
        return;
      }
      auto* sel = runner_.app().document().selectionScreen();
      if (!row || !sel) {
        goal_.reset();
        return;
      }
      const int n = static_cast<int>(places.size());
      const int ahead = ((row->carousel.position - sel->position()) % n + n) % n;
      if (ahead != 0) {
        tap(ahead <= n / 2 ? "selecitonRightArrow" : "selecitonLeftArrow");
        wait(350);
      } else if (!set.empty()) {
        tap("viewTutorial");
        wait(2500);
      } else if (!row->carousel.shortLabel.empty() && !lengthChosen_) {
        lengthChosen_ = true;
        tap(goal == row->carousel.shortLabel ? "selectionLengthShort" : "selectionLengthFull");
        wait(400);
      } else {
        tap("selectionWeaponImgAll");
        wait(2500);
      }
    }
  }

  HeadlessRunner& runner_;
  platform::InputDriver driver_;
  std::mt19937_64 rng_;
  int shotEvery_;
  std::vector<int> held_;
  bool background_ = false;
  Seen seen_;
  std::optional<std::string> goal_;
  int goalSteps_ = 0;
  bool lengthChosen_ = false;
  int stepsWalked_ = 0;  // of the set a trip watches
};

// Runs `body` in a child with its output on a pipe; gathers the lines and the
// way the child ended. A child silent for `stall` is killed as hung.
struct ChildEnd {
  std::vector<std::string> lines;
  std::string failure;  // empty: it ended well
  int code = 0;
};

ChildEnd inChild(const std::function<int(int fd)>& body, std::chrono::seconds stall) {
  ChildEnd end;
  int fds[2];
  if (::pipe(fds) != 0) {
    end.failure = "cannot make a pipe";
    return end;
  }
  pid_t pid = ::fork();
  if (pid < 0) {
    end.failure = "cannot fork";
    return end;
  }
  if (pid == 0) {
    ::close(fds[0]);
    int code = kFine;
    try {
      code = body(fds[1]);
    } catch (const std::exception& e) {
      writeAll(fds[1], std::string("#failed ") + e.what() + "\n");
      code = kAppFailed;
    }
    ::_exit(code);
  }
  ::close(fds[1]);
  std::string pending;
  char buf[65536];
  bool hung = false;
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(stall.count() * 1000));
    if (ready == 0) {
      hung = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (ready < 0 && errno == EINTR) continue;
    ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    pending.append(buf, static_cast<std::size_t>(n));
    std::size_t nl;
    while ((nl = pending.find('\n')) != std::string::npos) {
      end.lines.push_back(pending.substr(0, nl));
      pending.erase(0, nl + 1);
    }
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (hung) {
    end.failure = "hung: no step finished for " + std::to_string(stall.count()) + " s";
  } else if (WIFSIGNALED(status)) {
    end.failure = "killed by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
  } else {
    end.code = WEXITSTATUS(status);
    if (end.code == kAppFailed) {
      end.failure = "the app threw";
      for (const auto& l : end.lines)
        if (l.rfind("#failed ", 0) == 0) end.failure = "the app failed: " + l.substr(8);
    } else if (end.code == kBadStep) {
      end.failure = "the monkey made a step the runner refuses";
      for (const auto& l : end.lines)
        if (l.rfind("#bad ", 0) == 0) end.failure += ": " + l.substr(5);
    } else if (end.code != kFine) {
      end.failure = "exited with " + std::to_string(end.code) + " (a sanitizer report?)";
    }
  }
  return end;
}

std::vector<Step> stepsOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines)
    if (!l.empty() && l[0] != '#') text += l + "\n";
  return desktop::parseScript(text).steps;
}

}  // namespace

std::string scriptLine(const Step& s) {
  switch (s.kind) {
    case Kind::Wait: return "wait " + num(s.ms);
    case Kind::Down: return "down " + std::to_string(s.id) + " " + num(s.x) + " " + num(s.y);
    case Kind::Move: return "move " + std::to_string(s.id) + " " + num(s.x) + " " + num(s.y);
    case Kind::Up: return "up " + std::to_string(s.id);
    case Kind::Tap: return "tap " + s.path;
    case Kind::Drag:
      return "drag " + std::to_string(s.id) + " " + s.path + " " + num(s.x) + " " + num(s.y) + " " + num(s.ms);
    case Kind::Slide: return "slide " + std::to_string(s.id) + " " + s.path + " " + s.path2 + " " + num(s.ms);
    case Kind::Key: return std::string("key ") + keyName(s.key);
    case Kind::Shake: return "shake";
    case Kind::Tilt: return "tilt " + num(s.x) + " " + num(s.y) + " " + num(s.z);
    case Kind::Background: return "background";
    case Kind::Foreground: return "foreground";
    case Kind::Shot: return "shot " + s.file;
    case Kind::Await: return "await link " + s.path + (s.file.empty() ? "" : " " + s.file) + " " + num(s.ms);
    case Kind::Type: return "type " + s.text;
    case Kind::KeyboardClose: return "keyboard close";
  }
  return "";
}

std::string scriptOf(const std::vector<Step>& steps) {
  std::string out;
  for (const auto& s : steps) out += scriptLine(s) + "\n";
  return out;
}

std::string seedReport(const SeedResult& r, const std::set<std::string>& all, const std::set<std::string>& sets,
                       const std::set<std::string>& companions) {
  std::string missed;
  std::size_t found = 0;
  for (const auto& name : all) {
    if (r.screens.count(name)) ++found;
    else missed += " " + name;
  }
  auto of = [](const std::set<std::string>& got, const std::set<std::string>& every) {
    return std::to_string(std::count_if(every.begin(), every.end(), [&](const auto& n) { return got.count(n) > 0; })) +
           " of " + std::to_string(every.size());
  };
  std::string line = "seed " + std::to_string(r.seed) + ": " + std::to_string(r.events) + " events, " +
                     std::to_string(found) + " of " + std::to_string(all.size()) + " screens";
  if (!sets.empty()) line += ", " + of(r.sets, sets) + " tutorial sets";
  if (!companions.empty()) line += ", " + of(r.companions, companions) + " panels and games worked";
  if (!missed.empty()) line += ", not reached:" + missed;
  if (r.restarts) line += ", " + std::to_string(r.restarts) + " restarts after quitting";
  if (r.failed) line += ", FAILED: " + r.failure;
  return line;
}

std::set<std::string> everyScreen(HeadlessRunner& runner) {
  std::set<std::string> out{std::string(app::kHome), std::string(app::kWeaponSelect), std::string(app::kTutorials)};
  const auto& rt = runner.services().runtime;
  for (const auto* row : app::weaponScreens()) {
    // A weapon screen is there once its clip can be made; until then its frame
    // turns straight back to the selection.
    const std::string cls(row->clipClass);
    const auto* f = runner.app().registry().clip(cls);
    if ((f && f->create) || rt.classes.hasClass(cls) || rt.symbols.has(cls)) out.insert(std::string(row->label));
  }
  return out;
}

std::set<std::string> everyTutorialSet(HeadlessRunner& runner) {
  std::set<std::string> out;
  for (const auto* row : app::carousel())
    if (const std::string set(row->carousel.tutorialSet); !set.empty() && runner.services().runtime.symbols.has(set))
      out.insert(set);
  return out;
}

std::set<std::string> everyCompanion(HeadlessRunner& runner) {
  std::set<std::string> out;
  const auto screens = everyScreen(runner);
  for (const auto* row : app::weaponScreens()) {
    const auto& c = row->companion();
    if (c.hosted && screens.count(std::string(row->label)) && runner.app().registry().companion(c.className))
      out.insert(std::string(row->label));
  }
  return out;
}

SeedResult Monkey::play(std::uint64_t seed) {
  SeedResult result;
  result.seed = seed;
  // The app may quit (its quit dialog is a screen like any other): the rest of
  // the seed's events run on a fresh copy with a stream of their own.
  for (int run = 0; result.events < options_.events && !result.failed; ++run) {
    const int budget = options_.events - result.events;
    const std::uint64_t runSeed = seed * 1000003u + static_cast<std::uint64_t>(run);
    ChildEnd end = inChild(
        [&](int fd) {
          // Its trips head for the screens this seed has not reached yet.
          Generator gen(runner_, runSeed, options_.shotEvery, {result.screens, result.sets, result.companions});
          // Screens are seen each frame, as the runner prints them: a stand-in
          // screen that turns straight back lasts one frame. So are the set the
          // tutorials show and a tap on a shown panel's or game's button.
          std::string screen;
          std::vector<std::string> entered, shown;
          std::shared_ptr<DisplayObject> watched;  // the companion button listened to
          auto& doc = runner_.app().document();
          runner_.services().runtime.clock.addHook(platform::Scheduler::Phase::Render, [&] {
            if (auto now = screenOf(runner_); !now.empty() && now != screen) {
              screen = now;
              entered.push_back(now);
            }
            if (auto* b = doc.tutorialBrowser(); b && screen == app::kTutorials && b->tutorialVisualAll)
              shown.push_back("#set " + b->mcNameTutorial);
            const auto* row = screenRow(screen);
            if (!row || !row->companion().hosted || !doc.slot(row->companion().slot)) return;
            auto button = doc.getChildByName(row->companion().button);
            if (!button || button == watched) return;
            watched = button;
            for (const char* type : {platform::TouchEvents::TOUCH_TAP, platform::MouseEvents::CLICK})
              button->addEventListener(type, &watched, "monkeyCompanion", [&, label = screen](platform::Event&) {
                shown.push_back("#companion " + label);
              });
          });
          for (int done = 0; done < budget;) {
            for (const Step& s : gen.next()) {
              // The line as written is what runs, so a failure replays exactly.
              auto parsed = desktop::parseScript(scriptLine(s));
              writeAll(fd, scriptLine(s) + "\n");
              if (parsed.error) {
                writeAll(fd, "#bad " + parsed.error->message() + "\n");
                return kBadStep;
              }
              if (auto e = runner_.run(parsed.steps)) {
                bool app = e->reason.rfind("the app failed", 0) == 0;
                writeAll(fd, (app ? "#failed " : "#bad ") + e->reason + "\n");
                return app ? kAppFailed : kBadStep;
              }
              ++done;
              for (const auto& name : entered) {
                gen.saw(name);
                writeAll(fd, "#screen " + name + "\n");
              }
              entered.clear();
              std::sort(shown.begin(), shown.end());
              shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
              for (const auto& line : shown) {
                if (line.starts_with("#set ")) gen.sawSet(line.substr(5));
                else gen.sawCompanion(line.substr(11));
                writeAll(fd, line + "\n");
              }
              shown.clear();
              if (runner_.quit()) {
                writeAll(fd, "#quit\n");
                return kFine;
              }
            }
          }
          return kFine;
        },
        options_.stall);
    int steps = 0;
    for (const auto& l : end.lines) {
      if (l.rfind("#screen ", 0) == 0) result.screens.insert(l.substr(8)), reached_.insert(l.substr(8));
      if (l.rfind("#set ", 0) == 0) result.sets.insert(l.substr(5));
      if (l.rfind("#companion ", 0) == 0) result.companions.insert(l.substr(11));
      if (!l.empty() && l[0] != '#') ++steps;
    }
    if (options_.keepStreams) {
      auto steps_ = stepsOf(end.lines);
      result.stream.insert(result.stream.end(), steps_.begin(), steps_.end());
    }
    if (!end.failure.empty()) {
      result.failed = true;
      result.failure = end.failure;
      result.stream = stepsOf(end.lines);
      result.events += std::max(0, steps - 1);
      break;
    }
    result.events += steps;
    if (steps == 0) break;  // nothing ran: do not spin
    if (result.events < options_.events) ++result.restarts;
  }
  return result;
}

bool Monkey::fails(const std::vector<Step>& steps, std::string* how) {
  ++trials_;
  ChildEnd end = inChild(
      [&](int fd) {
        auto e = runner_.run(steps);
        if (e && e->reason.rfind("the app failed", 0) == 0) {
          writeAll(fd, "#failed " + e->reason + "\n");
          return kAppFailed;
        }
        return kFine;  // a stream the runner refuses is not the failure looked for
      },
      options_.stall);
  if (how) *how = end.failure;
  return !end.failure.empty();
}

std::vector<Step> Monkey::shrink(std::vector<Step> steps) {
  const int limit = trials_ + options_.shrinkTrials;
  auto fails = [&](const std::vector<Step>& s) { return trials_ < limit && this->fails(s); };
  // Whole kinds of step first (most of a stream is waits, keys and tilts that
  // have nothing to do with the fault): one trial each.
  for (Kind k : {Kind::Shot, Kind::Tilt, Kind::Shake, Kind::Key, Kind::Background, Kind::Foreground, Kind::Wait,
                 Kind::Move, Kind::Tap}) {
    std::vector<Step> rest;
    std::copy_if(steps.begin(), steps.end(), std::back_inserter(rest), [&](const Step& s) { return s.kind != k; });
    if (rest.size() < steps.size() && !rest.empty() && fails(rest)) steps = std::move(rest);
  }
  // One long gesture in place of many short ones: a drag alone, held longer
  // and longer (once for each object dragged).
  std::set<std::string> tried;
  for (const Step& d : std::vector<Step>(steps)) {
    if (d.kind != Kind::Drag || !tried.insert(d.path).second || steps.size() == 1) continue;
    for (double ms = std::max(d.ms, 250.0); ms <= 60000; ms *= 2) {
      Step longer = d;
      longer.ms = ms;
      if (fails({longer})) {
        steps = {longer};
        break;
      }
    }
  }
  // The same gesture on each named object standing on the stage as every
  // replay starts: a fault that counts touches on one part needs no way to it,
  // whatever objects the stream reached it through.
  for (const auto& child : runner_.services().runtime.stage->children()) {
    if (steps.size() == 1) break;
    if (child->name.empty() || !child->visible) continue;
    Step d;
    d.kind = Kind::Drag;
    d.id = 1;
    d.path = child->name;
    d.x = 40;
    for (d.ms = 250; d.ms <= 60000; d.ms *= 2)
      if (fails({d})) {
        steps = {d};
        break;
      }
  }
  // Delta debugging: drop ever smaller chunks while the stream still fails.
  std::size_t chunks = 2;
  while (steps.size() >= 2 && trials_ < limit) {
    const std::size_t size = (steps.size() + chunks - 1) / chunks;
    bool dropped = false;
    for (std::size_t start = 0; start < steps.size(); start += size) {
      std::vector<Step> rest(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(start));
      rest.insert(rest.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, steps.size())),
                  steps.end());
      if (!rest.empty() && fails(rest)) {
        steps = std::move(rest);
        chunks = std::max<std::size_t>(chunks - 1, 2);
        dropped = true;
        break;
      }
    }
    if (dropped) continue;
    if (size == 1) break;
    chunks = std::min(chunks * 2, steps.size());
  }
  // The shortest waits and drags that still fail, by bisection.
  for (auto& s : steps) {
    if (s.kind != Kind::Wait && s.kind != Kind::Drag) continue;
    double failing = s.ms, passing = 0;
    while (failing - passing > 16) {
      s.ms = std::round((failing + passing) / 2);
      (fails(steps) ? failing : passing) = s.ms;
    }
    s.ms = failing;
  }
  return steps;
}

}  // namespace tarvels::monkey
