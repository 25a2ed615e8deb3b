// What every registered weapon keeps, worked through the whole app as a user
// works it: touches at the drawn places, strokes along the real path, the
// screen's MENU key. The parts come from each weapon's row (WeaponControls),
// so a weapon is covered here the moment it registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "app/screen_table.hpp"
#include "platform/core/runtime.hpp"
#include "platform/device/device_services.hpp"
#include "screens/screen_keys.hpp"
#include "tests/app/app_fixture.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
#include "weapons/families/register_weapon_families.hpp"
#include "weapons/special/register_special.hpp"

namespace tarvels::weapons::test {
namespace {

using platform::DisplayObject;
using platform::Point;

bool shown(const DisplayObject& o) {
  for (const DisplayObject* p = &o; p; p = p->parent())
    if (!p->visible) return false;
  return true;
}

// Every named part of o, depth first.
void eachPart(DisplayObject& o, const std::function<void(DisplayObject&)>& f) {
  auto* c = o.asContainer();
  if (!c) return;
  for (const auto& k : c->children()) {
    if (!k->name.empty()) f(*k);
    eachPart(*k, f);
  }
}

// A case name from a row's label or class: letters, digits and '_' only.
std::string caseName(std::string_view s) {
  std::string out(s);
  for (auto& ch : out)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return out;
}

// The registered rows as the app registers them, read before any app starts:
// the cases are made one per row from these lists, so ctest runs them apart.
std::vector<const WeaponRow*> registeredRows() {
  platform::Runtime bare;  // no stage, drawings or sounds: only the rows are wanted
  registerWeaponFamilies(bare.classes);
  return weaponRows();
}
std::vector<const WeaponRow*> rowsWithAScreen() {
  std::vector<const WeaponRow*> out;
  for (const auto* row : registeredRows())
    if (row->hasScreen()) out.push_back(row);
  return out;
}
std::vector<const WeaponRow*> rowsWithAClip() {
  std::vector<const WeaponRow*> out;
  for (const auto* row : registeredRows())
    if (row->make) out.push_back(row);
  return out;
}

// The four layouts a user may choose: the opening zoom and the other (the
// SEARCH key), each in either hand.
struct Layout {
  bool opening, left;
};
class WeaponContract : public app::testing::AppTest, public ::testing::WithParamInterface<const WeaponRow*> {
 protected:
  // The app started, its row's clip class registered (a row with a screen
  // whose class is not fails here, by its name).
  bool started() {
    start();
    const auto& w = *GetParam();
    if (h->runtime().classes.hasClass(w.clipClass)) return true;
    ADD_FAILURE() << w.label << " has a screen but its class " << w.clipClass << " is not registered";
    return false;
  }
  // The app from its start to the weapon's screen, settled (the start's
  // magazine drop is over). prepare writes the store first.
  std::shared_ptr<WeaponClip> enter(const WeaponRow& w,
                                    std::function<void(platform::SettingsStore&)> prepare = {}) {
    restart();
    // The parts that carry controls (the launchers, the MP9's stock) fitted by their panels' keys.
    toSelection([prepare = std::move(prepare)](platform::SettingsStore& st) {
      for (const char* k : {"grenadeLauncherEquipedAUGData", "grenadeLauncherEquipedM4Data", "stockEquipedMP9Data"})
        st.setInt(k, 2);
      if (prepare) prepare(st);
    });
    // Left as the selection leaves for a weapon: its own objects (the hints) go first.
    doc().removeAllDisplayChildren();
    doc().gotoScreen(str(w.label));
    h->advance(1500);
    EXPECT_EQ(label(), w.label);
    auto clip = std::dynamic_pointer_cast<WeaponClip>(doc().slot(str(w.clipSlot)));
    if (!clip) ADD_FAILURE() << "no clip in " << w.clipSlot;
    return clip;
  }
  // The store with unlimited rounds and the camera's torch on, for a weapon's tag.
  static std::function<void(platform::SettingsStore&)> armed(const WeaponRow& w) {
    const auto* screen = app::weaponScreenByLabel(w.label);
    std::string tag = screen ? std::string(screen->weaponTag) : std::string();
    return [tag](platform::SettingsStore& st) {
      st.setInt(screens::keys::perWeapon("unlimitedAmmo", tag), screens::keys::kOn);
      st.setInt(screens::keys::perWeapon("enableCameraFlash", tag), screens::keys::kOn);
    };
  }
  std::shared_ptr<DisplayObject> part(WeaponClip& clip, std::string_view path) {
    auto p = clip.findByPath(str(path));
    if (!p) ADD_FAILURE() << "no part " << path;
    return p;
  }
  void tapAt(Point p, int id = 1) {
    h->touchDown(id, p.x, p.y);
    h->touchUp(id, p.x, p.y);
  }
  // Slides a finger from the area of the selector's current mode onto the
  // last stop's, where the weapon fires most.
  void selectLastMode(WeaponClip& clip, const WeaponControls& c) {
    if (c.selector.empty()) return;
    std::shared_ptr<DisplayObject> from;
    for (const auto& s : c.selector)
      if (s.mode == clip.firingMode) from = part(clip, s.area);
    if (!from) from = part(clip, c.selector.front().area);
    auto a = centre(*from), b = centre(*part(clip, c.selector.back().area));
    h->touchDown(7, a.x, a.y);
    h->touchMove(7, b.x, b.y);
    h->touchUp(7, b.x, b.y);
    h->advance(200);
  }
  // The handle's stroke in stage units: from home to a little past fully open.
  double strokeDx(WeaponClip& clip) {
    return clip.localToGlobal({clip.chargingHandleOpen - 20, 0}).x -
           clip.localToGlobal({clip.chargingHandleClosed, 0}).x;
  }
  // Takes the handle at from, draws it through its whole stroke and lets go
  // there. With a detour, the finger steps sideways onto that control where
  // the stroke crosses it, and back: the handle follows only the stroke, so
  // the rounds fed stay those of one stroke. Returns whether it stepped on.
  bool stroke(WeaponClip& clip, Point from, const DisplayObject* detour = nullptr) {
    double dx = strokeDx(clip);
    bool stepped = false;
    h->touchDown(3, from.x, from.y);
    for (int i = 1; i <= 12; ++i) {
      double x = from.x + dx * i / 12;
      if (detour && !stepped) {
        auto b = detour->getBounds(nullptr);
        if (x >= b.x && x <= b.x + b.w) {
          h->touchMove(3, x, b.y + b.h / 2);
          h->advance(16);
          stepped = true;
        }
      }
      h->touchMove(3, x, from.y);
      h->advance(16);
    }
    h->touchUp(3, from.x + dx, from.y);
    h->advance(600);
    return stepped;
  }
  // A live round stands in the chamber.
  static bool chambered(const WeaponClip& clip) {
    const auto& r = clip.mc_ChamberRound;
    return r && r->visible && r->currentFrameLabel() == kLiveRound && r->y == clip.chamberBulletY;
  }
  // Seats a magazine and works the action once, so the trigger has a round.
  // A magazine with rounds in: a screen may start with none, or with an empty
  // one seated (the first touch drops it, the second seats a full one).
  void seatLoadedMagazine(WeaponClip& clip, const WeaponControls& c) {
    if (c.reload.empty() && !c.belt.empty()) loadBelt(clip, c);
    if (c.reload.empty()) return;
    for (int i = 0; i < 2 && !(clip.magazineInGun && clip.bulletCount > 0); ++i) {
      tapAt(centre(*part(clip, c.reload)));
      h->advance(1000);
    }
  }
  // A belt-fed gun as its start leaves it: a shake lifts the box, the belt is
  // taken where it shows above the box and drawn up into the tray, a shake
  // shuts the cover over it.
  void loadBelt(WeaponClip& clip, const WeaponControls& c) {
    h->shake();
    h->advance(800);
    auto b = part(clip, c.belt)->getBounds(nullptr);
    Point from{b.x + b.w / 2, b.y + 10};
    h->touchDown(4, from.x, from.y);
    for (int i = 1; i <= 8; ++i) {
      h->touchMove(4, from.x, from.y - b.h * i / 8);
      h->advance(16);
    }
    h->touchUp(4, from.x, from.y - b.h);
    h->advance(800);
    h->shake();
    h->advance(1000);
  }
  // An open-bolt gun fires from a bolt held back: a full stroke leaves it on the sear, feeding nothing.
  static bool boltCaughtBack(const WeaponClip& clip) {
    auto v = clip.statusFacts().beltFed;
    return v && v->boltX <= v->boltOpenX + 50;
  }
  // The handle taken at its drawing where it stands and pushed forward through its whole stroke.
  void pushHandleHome(WeaponClip& clip, const DisplayObject& drawing) {
    auto from = centre(drawing);
    double dx = -strokeDx(clip);
    h->touchDown(3, from.x, from.y);
    for (int i = 1; i <= 12; ++i) {
      h->touchMove(3, from.x + dx * i / 12, from.y);
      h->advance(16);
    }
    h->touchUp(3, from.x + dx, from.y);
    h->advance(600);
  }
  void ready(WeaponClip& clip, const WeaponControls& c) {
    seatLoadedMagazine(clip, c);
    if (!c.handle.empty()) stroke(clip, centre(*part(clip, c.handle)));
  }
  void atEveryLayout(const std::function<void(WeaponClip&, const Layout&)>& at,
                     std::function<void(platform::SettingsStore&)> prepare = {}, bool bothZooms = true);
};

class WeaponContractRows : public app::testing::AppTest {};

// The app registers the rows the cases are made from, each with its class.
TEST_F(WeaponContractRows, EveryRowWithAScreenHasItsCase) {
  start();
  std::vector<std::string> app, cases;
  for (const auto* row : weaponRows())
    if (row->hasScreen()) {
      app.push_back(row->label);
      EXPECT_TRUE(h->runtime().classes.hasClass(row->clipClass))
          << row->label << " has a screen but its class " << row->clipClass << " is not registered";
    }
  for (const auto* row : rowsWithAScreen()) cases.push_back(row->label);
  EXPECT_FALSE(cases.empty());
  EXPECT_EQ(cases, app);
}

TEST_P(WeaponContract, NamesTheControlsItsScreenShows) {
  ASSERT_TRUE(started());
  const auto* w = GetParam();
  EXPECT_FALSE(w->controls.touchAreas.empty());
  EXPECT_FALSE(w->controls.trigger.empty());
  EXPECT_EQ(w->controls.handle.empty(), w->controls.handleDrawing.empty());
}

// ---------------------------------------------------------------- what the user touches and sees

// What still fails a check below on a row, by the row's label, the check and
// the control (or drawing), with why. An entry leaves when its drawing or
// layout is mended; one that passes while still listed fails ("take it off
// the list"), so the list only shrinks.
struct NotYetMended {
  std::string_view label, check, control, why;
};
const std::vector<NotYetMended> kNotYetMended = {};

// The checks' faults of one case, by check and control, each naming the layout
// and what was measured.
class Faults {
 public:
  void add(std::string_view check, std::string_view control, std::string what) {
    faults_[{str(check), str(control)}].push_back(std::move(what));
  }
  // Every fault not on the list fails, and every entry of these checks on the
  // list for this row that found none.
  void judge(const WeaponRow& w, std::initializer_list<std::string_view> checks) const {
    for (const auto& [key, what] : faults_) {
      bool listed = std::any_of(kNotYetMended.begin(), kNotYetMended.end(), [&](const NotYetMended& e) {
        return e.label == w.label && e.check == key.first && e.control == key.second;
      });
      if (listed) continue;
      std::string all;
      for (const auto& s : what) all += "\n  " + s;
      ADD_FAILURE() << w.label << " (" << w.clipClass << "), " << key.first << ", " << key.second << ":" << all;
    }
    for (const auto& e : kNotYetMended)
      if (e.label == w.label && std::find(checks.begin(), checks.end(), e.check) != checks.end() &&
          !faults_.count({str(e.check), str(e.control)}))
        ADD_FAILURE() << w.label << ", " << e.check << ", " << e.control << " now passes: take it off the list";
  }

 private:
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> faults_;
};

std::string boxText(const platform::Rect& b) {
  if (b.empty) return "nothing drawn";
  std::ostringstream o;
  o << "x " << std::lround(b.x) << "-" << std::lround(b.right()) << ", y " << std::lround(b.y) << "-"
    << std::lround(b.bottom()) << " (" << std::lround(b.w) << " x " << std::lround(b.h) << ")";
  return o.str();
}
platform::Rect overlap(const platform::Rect& a, const platform::Rect& b) {
  if (a.empty || b.empty) return {};
  double x = std::max(a.x, b.x), y = std::max(a.y, b.y);
  double r = std::min(a.right(), b.right()), btm = std::min(a.bottom(), b.bottom());
  if (r <= x || btm <= y) return {};
  return platform::Rect::of(x, y, r - x, btm - y);
}

// One control of a row and the drawing a finger aims at for it (empty: the
// area is its own drawing). A touch area is shown on a fresh screen; another
// control (a trigger seen only in one view) is held to the checks where shown.
struct Control {
  std::string area, drawing;
  bool touchArea = false;
};
// Every control the row lists: its touch areas, handle, trigger, grip,
// magazine and selector stops. The belt is left to the loading checks: it
// shows above its box only once a shake has lifted the box.
std::vector<Control> controlsOf(const WeaponControls& c) {
  std::vector<Control> out;
  auto add = [&](std::string_view area, std::string_view drawing, bool touchArea) {
    if (area.empty()) return;
    for (auto& o : out)
      if (o.area == area) {
        if (o.drawing.empty()) o.drawing = str(drawing);
        return;
      }
    out.push_back({str(area), str(drawing), touchArea});
  };
  for (const auto& a : c.touchAreas) add(a.area, a.drawing, true);
  add(c.handle, c.handleDrawing, false);
  for (auto p : {c.trigger, c.grip, c.reload}) add(p, {}, false);
  for (const auto& s : c.selector) add(s.area, {}, false);
  return out;
}

// The first part named name in o, depth first.
std::shared_ptr<DisplayObject> findNamed(DisplayObject& o, std::string_view name) {
  std::shared_ptr<DisplayObject> found;
  eachPart(o, [&](DisplayObject& k) {
    if (!found && k.name == name) found = k.self();
  });
  return found;
}

constexpr double kFinger = 40;

std::string layoutText(const WeaponRow& w, const Layout& l) {
  bool tight = l.opening == w.zoomTightAtStart;
  return std::string(tight ? "tight" : "wide") + " zoom" + (l.opening ? " (opening)" : "") + ", " +
         (l.left ? "left" : "right") + " hand";
}

// Calls at with the row's screen entered in each hand, at the opening zoom
// and then (bothZooms) at the other, switched by the SEARCH key.
void WeaponContract::atEveryLayout(const std::function<void(WeaponClip&, const Layout&)>& at,
                                   std::function<void(platform::SettingsStore&)> prepare, bool bothZooms) {
  const auto& w = *GetParam();
  for (bool left : {false, true}) {
    if (left && w.handless) continue;  // never mirrored: the right hand's layouts are all it has
    auto clip = enter(w, [left, prepare](platform::SettingsStore& st) {
      if (prepare) prepare(st);
      st.setInt(str(screens::keys::kLeftyFlip), left ? screens::keys::kOn : screens::keys::kOff);
    });
    if (!clip) return;
    at(*clip, {true, left});
    if (!bothZooms) continue;
    h->key(platform::Key::Search);
    h->advance(600);
    at(*clip, {false, left});
  }
}

// Every control the row lists, at both zooms and in both hands: its touch
// area is shown, takes a fingertip on the stage, and is what a touch at the
// centre of its drawing reaches, not another control. A touch at the
// selector's lever reaches none of the other controls.
TEST_P(WeaponContract, EveryControlTakesAFingertipOverItsDrawingAtEveryLayout) {
  ASSERT_TRUE(started());
  const auto& w = *GetParam();
  Faults faults;
  auto controls = controlsOf(w.controls);
  atEveryLayout([&](WeaponClip& clip, const Layout& l) {
    auto stage = platform::Rect::of(0, 0, h->stage().stageWidth, h->stage().stageHeight);
    std::string at = layoutText(w, l);
    auto reached = [&](Point p) {
      auto t = h->stage().touchTarget(p.x, p.y);
      return std::pair{t, std::string(t ? t->name : "nothing")};
    };
    for (const auto& c : controls) {
      auto area = clip.findByPath(c.area);
      if (area && !shown(*area) && !c.touchArea) continue;
      if (!area || !shown(*area)) {
        faults.add("fingertip", c.area, at + ": " + (area ? "hidden" : "no such part"));
        continue;
      }
      auto b = area->getBounds(nullptr);
      auto on = overlap(b, stage);
      if (on.empty || std::min(on.w, on.h) < kFinger) {
        faults.add("fingertip", c.area,
                   at + ": the area " + boxText(b) + " has " + (on.empty ? "nothing" : boxText(on)) + " on the stage");
      } else {
        Point mid{on.x + on.w / 2, on.y + on.h / 2};
        for (double fx : {-0.5, 0.0, 0.5})
          for (double fy : {-0.5, 0.0, 0.5}) {
            // Just inside the fingertip's square, so areas that meet edge to edge pass.
            Point p{mid.x + fx * (kFinger - 2), mid.y + fy * (kFinger - 2)};
            auto [t, name] = reached(p);
            if (!within(t.get(), area.get()))
              faults.add("fingertip", c.area,
                         at + ": a touch at " + std::to_string(std::lround(p.x)) + ", " +
                             std::to_string(std::lround(p.y)) +
                             " in the area " + boxText(b) + " reaches " + name);
          }
      }
      if (c.drawing.empty()) continue;
      auto d = clip.findByPath(c.drawing);
      auto drawn = d ? platform::visibleBounds(*d, nullptr) : platform::Rect{};
      if (drawn.empty) {
        faults.add("over its drawing", c.area, at + ": " + c.drawing + (d ? " is not drawn" : " is no part"));
        continue;
      }
      auto [t, name] = reached({drawn.x + drawn.w / 2, drawn.y + drawn.h / 2});
      if (!within(t.get(), area.get()))
        faults.add("over its drawing", c.area,
                   at + ": a touch at the centre of " + c.drawing + " " + boxText(drawn) + " reaches " + name +
                       ", not the area " + boxText(b));
    }
    // The selector's lever: a touch there may reach one of its stops or the
    // drawing itself, never another control (the handle, say).
    if (w.controls.selector.empty()) return;
    auto lever = findNamed(clip, "mc_FireSelector");
    auto drawn = lever ? platform::visibleBounds(*lever, nullptr) : platform::Rect{};
    if (drawn.empty) return;  // a selector drawn by its areas' own shapes
    auto [t, name] = reached({drawn.x + drawn.w / 2, drawn.y + drawn.h / 2});
    for (const auto& s : w.controls.selector)
      if (auto a = clip.findByPath(str(s.area)); a && within(t.get(), a.get())) return;
    for (const auto& o : controls) {
      bool stop = std::any_of(w.controls.selector.begin(), w.controls.selector.end(),
                              [&](const SelectorStop& s) { return s.area == o.area; });
      auto a = stop ? nullptr : clip.findByPath(o.area);
      if (a && within(t.get(), a.get()))
        faults.add("over its drawing", "mc_FireSelector",
                   at + ": a touch at the centre of the selector " + boxText(drawn) + " reaches " + o.area +
                       ", not one of its stops");
    }
  });
  faults.judge(w, {"fingertip", "over its drawing"});
}

// A weapon with a muzzle flash shows it one frame into a shot: wholly on the
// stage at its wide zoom and at least partly at its opening one, in both hands.
// The handle is worked before each shot, so a pump or slide has fed a round.
// A weapon the row's controls alone do not bring to fire (a cylinder to fill,
// a barrel to spin up, a bolt the row names no handle for) shows its flash as
// a shot shows it.
TEST_P(WeaponContract, AShotShowsItsFlashOnTheStageAtEveryLayout) {
  ASSERT_TRUE(started());
  const auto& w = *GetParam();
  const auto& c = w.controls;
  Faults faults;
  atEveryLayout(
      [&](WeaponClip& clip, const Layout& l) {
        auto flash = std::dynamic_pointer_cast<platform::MovieClip>(findNamed(clip, "mc_FireBurst"));
        if (!flash) return;  // a weapon without a flash (the crossbow, the grenade)
        if (l.opening) {
          seatLoadedMagazine(clip, c);
          selectLastMode(clip, c);  // off safe, where a slide is free to move
        }
        if (!c.handle.empty()) stroke(clip, centre(*part(clip, c.handle)));
        auto stage = platform::Rect::of(0, 0, h->stage().stageWidth, h->stage().stageHeight);
        platform::Rect seen;
        auto on = overlap(part(clip, c.trigger)->getBounds(nullptr), stage);
        if (!on.empty) {
          Point p{on.x + on.w / 2, on.y + on.h / 2};
          h->touchDown(1, p.x, p.y);
          for (int ms = 0; ms < 1500 && seen.empty; ms += 16) {
            h->advance(16);
            seen = platform::visibleBounds(*flash, nullptr);
          }
          h->touchUp(1, p.x, p.y);
        }
        if (seen.empty) {
          flash->gotoAndStop("first");
          flash->alpha = 1;
          flash->visible = true;
          h->advance(16);
          seen = platform::visibleBounds(*flash, nullptr);
        }
        h->advance(600);
        bool wide = l.opening != w.zoomTightAtStart;
        // A tight zoom the weapon does not open with is a close-up of its receiver: its muzzle lies beyond the stage.
        if (!wide && !l.opening) return;
        auto shows = overlap(seen, stage);
        if (wide ? shows.empty || shows.w < seen.w - 0.5 || shows.h < seen.h - 0.5 : shows.empty)
          faults.add("flash", "mc_FireBurst",
                     layoutText(w, l) + ": the flash " + boxText(seen) + " shows " +
                         (shows.empty ? "nothing" : boxText(shows)) + " on the stage" + (wide ? ", not all of it" : ""));
      },
      armed(w));
  faults.judge(w, {"flash"});
}

// What is drawn above the clip on its screen (companion boards, the status
// row, overlays, buttons), by the name of the screen's part it belongs to,
// as the boxes of its drawn pieces on the stage.
std::vector<std::pair<std::string, platform::Rect>> drawnAbove(const DisplayObject& clip) {
  std::vector<std::pair<std::string, platform::Rect>> out;
  std::function<void(const DisplayObject&, const std::string&)> pieces = [&](const DisplayObject& o,
                                                                          const std::string& owner) {
    if (!o.visible || o.alpha <= 4.0 / 255) return;
    const auto* c = o.asContainer();
    const auto* own = o.ownShapes();
    if (!c) {
      auto b = platform::visibleBounds(o, nullptr);
      if (!b.empty) out.emplace_back(owner, b);
      return;
    }
    if (own && !own->empty()) {
      platform::Rect b;
      auto m = o.contentBounds();
      for (Point p : {Point{m.x, m.y}, Point{m.right(), m.y}, Point{m.x, m.bottom()}, Point{m.right(), m.bottom()}})
        b.include(o.localToGlobal(p));
      if (!m.empty) out.emplace_back(owner, b);
    }
    for (const auto& k : c->children()) pieces(*k, owner);
  };
  for (const DisplayObject* o = &clip; o->parent(); o = o->parent()) {
    bool above = false;
    for (const auto& k : o->parent()->children()) {
      if (k.get() == o) above = true;
      else if (above && shown(*k)) pieces(*k, k->name.empty() ? "an unnamed part" : k->name);
    }
  }
  return out;
}

// At the opening layout, in both hands, nothing drawn above the weapon lies
// over a listed control's drawing: the user sees what they touch.
TEST_P(WeaponContract, NothingCoversAControlsDrawingAtTheOpeningLayout) {
  ASSERT_TRUE(started());
  const auto& w = *GetParam();
  Faults faults;
  auto controls = controlsOf(w.controls);
  atEveryLayout(
      [&](WeaponClip& clip, const Layout& l) {
        auto covers = drawnAbove(clip);
        for (const auto& c : controls) {
          auto d = clip.findByPath(c.drawing.empty() ? c.area : c.drawing);
          if (!d || !shown(*d)) continue;
          auto drawn = platform::visibleBounds(*d, nullptr);
          if (drawn.empty) continue;  // a touch area without a drawing of its own
          // The drawing's surface, on a grid over its box.
          std::vector<Point> surface;
          for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 8; ++j) {
              Point p{drawn.x + drawn.w * (i + 0.5) / 8, drawn.y + drawn.h * (j + 0.5) / 8};
              if (d->hitTestPoint(p.x, p.y, true)) surface.push_back(p);
            }
          std::map<std::string, std::pair<int, platform::Rect>> under;
          for (const auto& p : surface)
            for (const auto& [owner, box] : covers)
              if (box.contains(p)) {
                auto& u = under[owner];
                ++u.first;
                u.second.include(overlap(box, drawn));
                break;
              }
          for (const auto& [owner, u] : under)
            faults.add("uncovered", c.area,
                       layoutText(w, l) + ": " + owner + " " + boxText(u.second) + " covers " +
                           std::to_string(u.first) + " of " + std::to_string(surface.size()) + " points of " +
                           (c.drawing.empty() ? c.area : c.drawing) + " " + boxText(drawn));
        }
      },
      {}, false);
  faults.judge(w, {"uncovered"});
}

// Every box of the settings menu a finger works (checkboxes, rotation
// buttons, tabs, the scale, save and cancel buttons) takes a fingertip.
TEST_P(WeaponContract, EverySettingsMenuBoxTakesAFingertip) {
  ASSERT_TRUE(started());
  const auto& w = *GetParam();
  ASSERT_TRUE(enter(w));
  h->key(platform::Key::Menu);
  h->advance(800);
  auto menu = doc().getChildByName(w.settingsMenu);
  ASSERT_TRUE(menu) << "no menu " << w.settingsMenu;
  ASSERT_TRUE(shown(*menu)) << "the MENU key shows no menu";
  Faults faults;
  int boxes = 0;
  eachPart(*menu, [&](DisplayObject& o) {
    if (o.listenerCount() == 0) return;
    ++boxes;
    auto b = o.getBounds(nullptr);
    if (std::min(b.w, b.h) < kFinger) faults.add("menu box", o.name, boxText(b));
  });
  EXPECT_GT(boxes, 5) << "the menu's boxes take no touches";
  faults.judge(w, {"menu box"});
}

// The rows whose trigger has a drawing of its own, and those with a handle.
class WeaponWithTriggerDrawing : public WeaponContract {};
class WeaponWithHandle : public WeaponContract {};
std::vector<const WeaponRow*> rowsWhere(std::vector<const WeaponRow*> rows, bool (*keep)(const WeaponRow&)) {
  std::erase_if(rows, [keep](const WeaponRow* r) { return !keep(*r); });
  return rows;
}
bool drawsItsTrigger(const WeaponRow& w) {
  for (const auto& a : w.controls.touchAreas)
    if (a.area == w.controls.trigger && !a.drawing.empty()) return true;
  return false;
}
bool hasAHandle(const WeaponRow& w) { return !w.controls.handle.empty(); }
bool hasPartsThatRun(const WeaponRow& w) { return !w.controls.handle.empty() || !w.controls.reload.empty(); }

// The trigger's drawing stays pulled while its own finger holds it, whatever
// another finger does meanwhile: a tap beside the weapon, or a finger that
// began elsewhere sliding onto the trigger and lifting there.
TEST_P(WeaponWithTriggerDrawing, TriggerStaysPulledWhileItsOwnFingerIsDown) {
  ASSERT_TRUE(started());
  {
    const auto* w = GetParam();
    const auto& c = w->controls;
    std::string_view drawingPath;
    for (const auto& a : c.touchAreas)
      if (a.area == c.trigger) drawingPath = a.drawing;
    ASSERT_FALSE(drawingPath.empty());
    for (bool ontoTrigger : {false, true}) {
      SCOPED_TRACE(testing::Message() << w->clipClass << (ontoTrigger ? ", a finger slid onto the trigger" : ", a tap elsewhere"));
      auto clip = enter(*w, armed(*w));
      ASSERT_TRUE(clip);
      ready(*clip, c);
      selectLastMode(*clip, c);
      auto trigger = part(*clip, c.trigger);
      auto drawing = part(*clip, drawingPath);
      ASSERT_TRUE(trigger && drawing);
      auto rest = drawing->localMatrix();
      auto at = centre(*trigger);
      h->touchDown(1, at.x, at.y);
      h->advance(400);
      auto pulled = drawing->localMatrix();
      if (pulled.a == rest.a && pulled.b == rest.b && pulled.tx == rest.tx) {
        // Only a safe the row gives no swipe for keeps the trigger from moving.
        EXPECT_EQ(clip->firingMode, "safe") << "the press draws no pull";
        h->touchUp(1, at.x, at.y);
        continue;
      }
      h->advance(100);
      auto later = drawing->localMatrix();
      // A double action's trigger runs back by itself: there is no hold to keep.
      if (later.b != pulled.b || later.tx != pulled.tx) {
        h->touchUp(1, at.x, at.y);
        continue;
      }
      // Beside the weapon, below the stage's middle: the stage's own background.
      Point elsewhere{512, 590};
      h->touchDown(2, elsewhere.x, elsewhere.y);
      h->advance(50);
      if (ontoTrigger) {
        h->touchMove(2, at.x + 3, at.y + 3);
        h->advance(50);
      }
      Point lift = ontoTrigger ? Point{at.x + 3, at.y + 3} : elsewhere;
      h->touchUp(2, lift.x, lift.y);
      // Frame by frame: a burst's next shot must not hide a trigger drawn at rest between shots.
      int letGoAt = -1;
      for (int ms = 16; ms <= 400 && letGoAt < 0; ms += 16) {
        h->advance(16);
        auto held = drawing->localMatrix();
        if (held.b != pulled.b || held.tx != pulled.tx) letGoAt = ms;
      }
      EXPECT_EQ(letGoAt, -1) << "drawn let go " << letGoAt << " ms after the other finger's lift";
      h->touchUp(1, at.x, at.y);
      h->advance(600);
    }
  }
}

// Every text drawn on a weapon reads the right way round in both hands, and
// stays where it is drawn on the weapon: the left hand mirrors the weapon,
// never its lettering.
TEST_P(WeaponContract, TextOnTheWeaponReadsTheRightWayInBothHands) {
  struct Text {
    std::string path;
    bool mirrored;
    platform::Rect onWeapon;
  };
  auto texts = [](WeaponClip& clip) {
    std::vector<Text> out;
    std::function<void(DisplayObject&, const std::string&)> walk = [&](DisplayObject& o, const std::string& path) {
      if (o.asTextField()) {
        auto m = o.transformTo(nullptr);
        out.push_back({path, m.a * m.d - m.b * m.c < 0, o.getBounds(&clip)});
      }
      if (auto* c = o.asContainer()) {
        int i = 0;
        for (const auto& k : c->children()) walk(*k, path + "/" + (k->name.empty() ? std::to_string(i) : k->name)), ++i;
      }
    };
    walk(clip, "");
    return out;
  };
  ASSERT_TRUE(started());
  {
    const auto* w = GetParam();
    SCOPED_TRACE(str(w->clipClass));
    auto right = enter(*w);
    ASSERT_TRUE(right);
    auto rightTexts = texts(*right);
    right.reset();  // the clip dies with its app, before the next one starts
    auto left = enter(*w, [](platform::SettingsStore& st) { st.setInt(str(screens::keys::kLeftyFlip), screens::keys::kOn); });
    ASSERT_TRUE(left);
    // A weapon without a hand (the grenade) is never mirrored: its texts stand as in the right hand.
    if (w->handless)
      EXPECT_GT(left->scaleX, 0) << "a weapon with no hand is mirrored";
    else
      ASSERT_LT(left->scaleX, 0) << "the left hand mirrors the weapon";
    auto leftTexts = texts(*left);
    ASSERT_EQ(leftTexts.size(), rightTexts.size());
    for (std::size_t i = 0; i < leftTexts.size(); ++i) {
      const auto &l = leftTexts[i], &r = rightTexts[i];
      EXPECT_FALSE(r.mirrored) << r.path << " is drawn mirrored in the right hand";
      EXPECT_FALSE(l.mirrored) << l.path << " is drawn mirrored in the left hand";
      // A shadow laid a few units off its lettering may change sides with the hand.
      EXPECT_NEAR(l.onWeapon.x, r.onWeapon.x, 4) << l.path << " moves on the weapon";
      EXPECT_NEAR(l.onWeapon.y, r.onWeapon.y, 0.5) << l.path << " moves on the weapon";
    }
  }
}

// The handle is taken anywhere on its drawing that no other control covers,
// and a full stroke from there feeds one round, also when the finger passes
// over another control on the way.
TEST_P(WeaponWithHandle, HandleTakenAnywhereOnItsSurfaceFeedsOneRound) {
  ASSERT_TRUE(started());
  {
    const auto* w = GetParam();
    const auto& c = w->controls;
    SCOPED_TRACE(str(w->clipClass));
    auto clip = enter(*w, armed(*w));
    ASSERT_TRUE(clip);
    seatLoadedMagazine(*clip, c);
    ASSERT_TRUE(clip->magazineInGun);
    selectLastMode(*clip, c);  // off safe, where a slide is free to move
    // One stroke first: a bolt held open over a fresh magazine shows its top
    // round where the chamber is before the bolt has closed on it.
    stroke(*clip, centre(*part(*clip, c.handle)));
    auto handle = part(*clip, c.handle);
    auto drawing = part(*clip, c.handleDrawing);
    ASSERT_TRUE(handle && drawing && clip->mc_ChargingHandle && clip->mc_ChamberRound);
    std::vector<std::shared_ptr<DisplayObject>> others;
    for (const auto& a : c.touchAreas) {
      auto o = part(*clip, a.area);
      if (o && !within(o.get(), handle.get())) others.push_back(o);
    }
    ASSERT_FALSE(others.empty());

    auto box = drawing->getBounds(drawing.get());
    int strokes = 0, stepped = 0;
    for (double fy : {0.2, 0.5, 0.8}) {
      for (double fx : {0.04, 0.25, 0.5, 0.75, 0.96}) {
        Point p = drawing->localToGlobal({box.x + box.w * fx, box.y + box.h * fy});
        if (!drawing->hitTestPoint(p.x, p.y, true)) continue;  // not on the drawn surface
        auto target = h->stage().touchTarget(p.x, p.y);
        bool covered = false;
        for (const auto& o : others) covered = covered || within(target.get(), o.get());
        if (covered) continue;
        SCOPED_TRACE(testing::Message() << "taken at " << fx << ", " << fy << " of the drawing");
        EXPECT_TRUE(within(target.get(), handle.get()))
            << "a touch on the drawn handle reaches " << (target ? target->name : "nothing");
        bool wasChambered = chambered(*clip);
        double before = clip->bulletCount;
        std::string mode = clip->firingMode;
        // Each stroke steps onto the next control the stroke crosses.
        const DisplayObject* detour = nullptr;
        double lo = std::min(p.x, p.x + strokeDx(*clip)), hi = std::max(p.x, p.x + strokeDx(*clip));
        for (std::size_t k = 0; k < others.size() && !detour; ++k) {
          const auto& o = others[(static_cast<std::size_t>(strokes) + k) % others.size()];
          auto b = o->getBounds(nullptr);
          if (b.x <= hi && b.x + b.w >= lo) detour = o.get();
        }
        stepped += stroke(*clip, p, detour) ? 1 : 0;
        ++strokes;
        EXPECT_EQ(clip->bulletCount, wasChambered ? before - 1 : before) << "one stroke, one round";
        if (clip->statusFacts().beltFed) {
          // An open-bolt gun's handle stays back with its bolt on the sear, until pushed home.
          EXPECT_TRUE(boltCaughtBack(*clip)) << "the stroke leaves the bolt on the sear";
          pushHandleHome(*clip, *drawing);
          EXPECT_DOUBLE_EQ(clip->mc_ChargingHandle->x, clip->chargingHandleClosed) << "the handle pushed home";
        } else {
          EXPECT_DOUBLE_EQ(clip->mc_ChargingHandle->x, clip->chargingHandleClosed) << "the handle runs home";
          EXPECT_TRUE(chambered(*clip)) << "the stroke feeds a round";
        }
        EXPECT_EQ(clip->firingMode, mode) << "the control passed over stays as it was";
      }
    }
    EXPECT_GT(strokes, 5);
    EXPECT_GT(stepped, 0) << "no stroke crossed another control";
  }
}

// A finger holding the trigger, the handle or the grip when the menu opens,
// the app goes to the background or the screen is left: the hold ends there,
// and nothing fires, sounds or lights afterwards, through the lift.
TEST_P(WeaponContract, HeldControlsAreLetGoByMenuBackgroundAndLeave) {
  struct Interruption {
    const char* what;
    std::function<void(platform::Harness&)> run;
  };
  const Interruption interruptions[] = {
      {"menu", [](platform::Harness& h) { h.key(platform::Key::Menu); }},
      {"background", [](platform::Harness& h) { h.services().device.deactivate(); }},
      {"leave", [](platform::Harness& h) {
         h.key(platform::Key::Menu);
         h.advance(300);
         h.key(platform::Key::Back);
       }},
  };
  ASSERT_TRUE(started());
  {
    const auto* w = GetParam();
    const auto& c = w->controls;
    struct Hold {
      const char* what;
      std::string_view path;
      bool drag;
    };
    for (const Hold& hold : {Hold{"trigger", c.trigger, false}, Hold{"handle", c.handle, true},
                             Hold{"grip", c.grip, false}}) {
      if (hold.path.empty()) continue;
      for (const auto& in : interruptions) {
        SCOPED_TRACE(testing::Message() << w->clipClass << ", " << hold.what << " held, " << in.what);
        auto clip = enter(*w, armed(*w));
        ASSERT_TRUE(clip);
        ready(*clip, c);
        selectLastMode(*clip, c);
        auto at = centre(*part(*clip, hold.path));
        h->touchDown(5, at.x, at.y);
        Point finger = at;
        if (hold.drag) {
          double dx = strokeDx(*clip) / 2;
          for (int i = 1; i <= 6; ++i) {
            finger = {at.x + dx * i / 6, at.y};
            h->touchMove(5, finger.x, finger.y);
            h->advance(16);
          }
        }
        h->advance(400);
        in.run(*h);
        // What letting go starts (a slide running home) and the cases of the
        // shots before it (in the air up to a second) are over.
        h->advance(1500);
        h->audio().clear();
        h->torch().clear();
        double rounds = clip->bulletCount;
        h->advance(1500);
        h->touchMove(5, finger.x + 5, finger.y);
        h->advance(100);
        h->touchUp(5, finger.x + 5, finger.y);
        h->advance(1000);
        EXPECT_EQ(h->audio().played(), std::vector<std::string>{});
        EXPECT_TRUE(h->torch().entriesOf(platform::RecordingTorch::Call::SetTorch).empty());
        EXPECT_EQ(clip->bulletCount, rounds);
      }
    }
  }
}

// Cleanup run twice leaves nothing of the clip behind: no listener on its
// parts, the stage or the device, no tween or delayed call it owns (the cases
// already thrown may land); and afterwards
// no touch, tick or accelerometer reading changes or sounds anything.
// The row's clip made by its class, in a document of its own on h's stage,
// set up, placed and loaded as a screen would.
std::shared_ptr<WeaponClip> placeClip(platform::Harness& h, const WeaponRow& w, std::shared_ptr<TestDocument>& doc) {
  doc = std::make_shared<TestDocument>(h.runtime().clock);
  h.stage().addChild(doc);
  auto clip = std::dynamic_pointer_cast<WeaponClip>(h.runtime().classes.create(str(w.clipClass)));
  if (!clip) return nullptr;
  clip->setAccelerometerSource(h.services().accelerometer);
  clip->name = w.clipSlot.empty() ? "puppet" : str(w.clipSlot);
  if (!w.clipSlot.empty()) doc->slots[str(w.clipSlot)] = clip;
  doc->addChild(clip);
  clip->setUp();
  clip->setWidth(720);
  clip->scaleY = clip->scaleX;
  clip->x = 600;
  clip->y = 320;
  clip->updateTarvelStageX();
  clip->magazineCapacity = 7;
  clip->reloadMagazine();
  return clip;
}

// Every weapon whose class is registered, on a bare harness (no screens).
class WeaponCleanup : public ::testing::TestWithParam<const WeaponRow*> {
 protected:
  WeaponCleanup() {
    app::addModuleRows(registry, h.services());
    // The special weapons have no screens yet: their clips are made here.
    registerSpecialClips(h.runtime().classes);
  }
  // The case's row, its class registered.
  const WeaponRow* row() {
    const auto* w = GetParam();
    if (h.runtime().classes.hasClass(str(w->clipClass))) return w;
    ADD_FAILURE() << w->clipClass << " has a clip but is not registered";
    return nullptr;
  }
  platform::Harness h;
  app::ScreenRegistry registry;
};

TEST_P(WeaponCleanup, TwiceLeavesNothingThatReachesTheClip) {
  const auto* row = this->row();
  ASSERT_TRUE(row);
  {
    const auto& w = *row;
    SCOPED_TRACE(str(w.clipClass));
    std::size_t stageListeners = h.stage().listenerCount();
    std::size_t deviceListeners = h.services().device.listenerCount();
    std::shared_ptr<TestDocument> doc;
    auto clip = placeClip(h, w, doc);
    ASSERT_TRUE(clip);

    // Worked a little, so there is something to clean up.
    std::vector<Point> places;
    eachPart(*clip, [&](DisplayObject& o) {
      if (shown(o)) places.push_back(centre(o));
    });
    auto touchEverywhere = [&] {
      for (const auto& p : places) {
        h.touchDown(2, p.x, p.y);
        h.touchMove(2, p.x - 40, p.y);
        h.touchUp(2, p.x - 40, p.y);
      }
      h.shake();
      h.advance(300);
    };
    h.advance(500);
    touchEverywhere();

    clip->runCleanup();
    clip->runCleanup();
    EXPECT_EQ(h.runtime().tweens.countOf(clip->owner()), 0u);
    EXPECT_EQ(h.stage().listenerCount(), stageListeners);
    EXPECT_EQ(h.services().device.listenerCount(), deviceListeners);
    EXPECT_EQ(clip->listenerCount(), 0u);
    eachPart(*clip, [&](DisplayObject& o) { EXPECT_EQ(o.listenerCount(), 0u) << o.name; });

    h.audio().clear();
    double rounds = clip->bulletCount;
    std::string mode = clip->firingMode;
    double handleX = clip->mc_ChargingHandle ? clip->mc_ChargingHandle->x : 0;
    touchEverywhere();
    h.tilt(0.9, -0.4, 0.1);
    h.advance(3000);
    EXPECT_EQ(h.audio().played(), std::vector<std::string>{});
    EXPECT_EQ(clip->bulletCount, rounds);
    EXPECT_EQ(clip->firingMode, mode);
    if (clip->mc_ChargingHandle) {
      EXPECT_EQ(clip->mc_ChargingHandle->x, handleX);
    }
    EXPECT_EQ(h.runtime().tweens.countOf(clip->owner()), 0u);
    doc->removeFromParent();
  }
}

class WeaponCleanupWithRuns : public WeaponCleanup {};

// A cleanup while the clip's parts are on their way (the handle running home
// after a stroke, the magazine dropping out or going in) ends the runs the
// clip owns where they stand, whichever part of the clip started them. Tweens
// made without an owner (a falling round, say) are the engine's and go on.
TEST_P(WeaponCleanupWithRuns, EndsThePartsRunsWhereTheyStand) {
  const auto* row = this->row();
  ASSERT_TRUE(row);
  int checked = 0;
  {
    const auto& w = *row;
    const auto& c = w.controls;
    for (bool handle : {true, false}) {
      if (handle ? c.handle.empty() : c.reload.empty()) continue;
      SCOPED_TRACE(str(w.clipClass) + (handle ? ": the handle's return" : ": the magazine's run"));
      ++checked;
      std::shared_ptr<TestDocument> doc;
      auto clip = placeClip(h, w, doc);
      ASSERT_TRUE(clip);
      h.advance(1500);
      auto area = clip->findByPath(str(handle ? c.handle : c.reload));
      ASSERT_TRUE(area);
      Point from = centre(*area);
      if (handle) {
        // Drawn through its whole stroke and let go: it runs home.
        double dx = clip->localToGlobal({clip->chargingHandleOpen - 20, 0}).x -
                    clip->localToGlobal({clip->chargingHandleClosed, 0}).x;
        h.touchDown(3, from.x, from.y);
        for (int i = 1; i <= 12; ++i) {
          h.touchMove(3, from.x + dx * i / 12, from.y);
          h.advance(16);
        }
        h.touchUp(3, from.x + dx, from.y);
      } else {
        h.touchDown(3, from.x, from.y);
        h.touchUp(3, from.x, from.y);
        // A well that only takes a magazine back (the M700's) runs once the magazine is out.
        if (h.runtime().tweens.countOf(clip->owner()) == 0 && clip->magazineInGun) {
          clip->unloadMagazine();
          h.advance(1500);
          h.touchDown(3, from.x, from.y);
          h.touchUp(3, from.x, from.y);
        }
      }
      h.advance(50);
      ASSERT_GT(h.runtime().tweens.countOf(clip->owner()), 0u) << "nothing of the clip runs";
      clip->runCleanup();
      EXPECT_EQ(h.runtime().tweens.countOf(clip->owner()), 0u);
      h.advance(16);  // the engine's own tweens made in the last tick start
      std::vector<std::pair<DisplayObject*, Point>> poses;
      eachPart(*clip, [&](DisplayObject& o) {
        if (!h.runtime().tweens.isTweening(&o)) poses.emplace_back(&o, Point{o.x, o.y});
      });
      h.advance(2000);
      for (const auto& [o, at] : poses) {
        EXPECT_EQ(o->x, at.x) << o->name;
        EXPECT_EQ(o->y, at.y) << o->name;
      }
      doc->removeFromParent();
    }
  }
  EXPECT_GT(checked, 0);
}

std::string labelOf(const ::testing::TestParamInfo<const WeaponRow*>& i) { return caseName(i.param->label); }
std::string classOf(const ::testing::TestParamInfo<const WeaponRow*>& i) { return caseName(i.param->clipClass); }

INSTANTIATE_TEST_SUITE_P(Rows, WeaponContract, ::testing::ValuesIn(rowsWithAScreen()), labelOf);
INSTANTIATE_TEST_SUITE_P(Rows, WeaponWithTriggerDrawing,
                         ::testing::ValuesIn(rowsWhere(rowsWithAScreen(), drawsItsTrigger)), labelOf);
INSTANTIATE_TEST_SUITE_P(Rows, WeaponWithHandle, ::testing::ValuesIn(rowsWhere(rowsWithAScreen(), hasAHandle)),
                         labelOf);
INSTANTIATE_TEST_SUITE_P(Rows, WeaponCleanup, ::testing::ValuesIn(rowsWithAClip()), classOf);
INSTANTIATE_TEST_SUITE_P(Rows, WeaponCleanupWithRuns, ::testing::ValuesIn(rowsWhere(rowsWithAClip(), hasPartsThatRun)),
                         classOf);

}  // namespace
}  // namespace tarvels::weapons::test
