// What every registered weapon keeps, worked through the whole app as a user
// works it: touches at the drawn places, strokes along the real path, the
// screen's MENU key. The parts come from each weapon's row (WeaponControls),
// so a weapon is covered here the moment it registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/screen_registry.hpp"
#include "app/screen_table.hpp"
#include "platform/device/device_services.hpp"
#include "screens/screen_keys.hpp"
#include "tests/app/app_fixture.hpp"
#include "tests/weapons/support/weapon_rig.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_registry.hpp"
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

// Every weapon with a screen, by its row; one whose clip class is not registered
// fails the test that asks, so no check passes on fewer weapons without a word.
std::vector<const WeaponRow*> screenWeapons(platform::Runtime& rt) {
  std::vector<const WeaponRow*> out;
  for (const auto* row : weaponRows()) {
    if (!row->hasScreen()) continue;
    if (rt.classes.hasClass(row->clipClass))
      out.push_back(row);
    else
      ADD_FAILURE() << row->label << " has a screen but its class " << row->clipClass << " is not registered";
  }
  return out;
}

class WeaponContract : public app::testing::AppTest {
 protected:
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
};

TEST_F(WeaponContract, EveryWeaponNamesTheControlsItsScreenShows) {
  start();
  auto weapons = screenWeapons(h->runtime());
  ASSERT_FALSE(weapons.empty());
  for (const auto* w : weapons) {
    SCOPED_TRACE(str(w->clipClass));
    EXPECT_FALSE(w->controls.touchAreas.empty());
    EXPECT_FALSE(w->controls.trigger.empty());
    EXPECT_EQ(w->controls.handle.empty(), w->controls.handleDrawing.empty());
  }
}

// A touch at the centre of each listed area, and at the centre of the drawing
// it answers for, reaches that area: no drawing laid over it takes the touch.
TEST_F(WeaponContract, EveryTouchAreaTakesATouchAtItsDrawnCentre) {
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
    SCOPED_TRACE(str(w->clipClass));
    auto clip = enter(*w);
    ASSERT_TRUE(clip);
    auto reaches = [&](const DisplayObject& at, const DisplayObject& area, std::string_view what) {
      auto c = centre(at);
      auto target = h->stage().touchTarget(c.x, c.y);
      EXPECT_TRUE(within(target.get(), &area))
          << "a touch at the centre of " << what << " reaches " << (target ? target->name : "nothing");
    };
    for (const auto& a : w->controls.touchAreas) {
      auto area = part(*clip, a.area);
      ASSERT_TRUE(area);
      EXPECT_TRUE(shown(*area)) << a.area << " is hidden";
      reaches(*area, *area, a.area);
      if (!a.drawing.empty())
        if (auto d = part(*clip, a.drawing)) reaches(*d, *area, a.drawing);
    }
  }
}

// The handgun areas not yet enlarged to a fingertip, by clip class. An area
// leaves this list when its drawing makes room for it; one that has grown
// to size while still listed fails, so the list only shrinks.
const std::vector<std::pair<std::string_view, std::string_view>> kNotYetAFingertip = {};

// A finger's width around the centre of each listed area, at the zoom the
// screen opens with, reaches that area: it is big enough for a fingertip and
// no other control is laid over it.
TEST_F(WeaponContract, EveryTouchAreaTakesAFingertipAtTheOpeningZoom) {
  constexpr double kFinger = 40;
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
    SCOPED_TRACE(str(w->clipClass));
    auto clip = enter(*w);
    ASSERT_TRUE(clip);
    for (const auto& a : w->controls.touchAreas) {
      auto area = part(*clip, a.area);
      ASSERT_TRUE(area);
      auto b = area->getBounds(nullptr);
      std::vector<std::string> faults;
      if (std::min(b.w, b.h) < kFinger)
        faults.push_back(testing::PrintToString(b.w) + " x " + testing::PrintToString(b.h) + " stage units");
      auto c = centre(*area);
      for (double fx : {-0.5, 0.0, 0.5})
        for (double fy : {-0.5, 0.0, 0.5}) {
          // Just inside the fingertip's square, so areas that meet edge to edge pass.
          Point p{c.x + fx * (kFinger - 2), c.y + fy * (kFinger - 2)};
          auto target = h->stage().touchTarget(p.x, p.y);
          if (!within(target.get(), area.get()))
            faults.push_back("a touch at " + testing::PrintToString(p.x) + ", " + testing::PrintToString(p.y) +
                             " reaches " + (target ? target->name : "nothing"));
        }
      bool listed = std::any_of(kNotYetAFingertip.begin(), kNotYetAFingertip.end(),
                                [&](const auto& e) { return e.first == w->clipClass && e.second == a.area; });
      if (listed)
        EXPECT_FALSE(faults.empty()) << a.area << " now takes a fingertip: take it off the list";
      else
        EXPECT_EQ(faults, std::vector<std::string>{}) << a.area;
    }
  }
}

// The trigger's drawing stays pulled while its own finger holds it, whatever
// another finger does meanwhile: a tap beside the weapon, or a finger that
// began elsewhere sliding onto the trigger and lifting there.
TEST_F(WeaponContract, TriggerStaysPulledWhileItsOwnFingerIsDown) {
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
    const auto& c = w->controls;
    std::string_view drawingPath;
    for (const auto& a : c.touchAreas)
      if (a.area == c.trigger) drawingPath = a.drawing;
    if (drawingPath.empty()) continue;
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
TEST_F(WeaponContract, TextOnTheWeaponReadsTheRightWayInBothHands) {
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
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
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
TEST_F(WeaponContract, HandleTakenAnywhereOnItsSurfaceFeedsOneRound) {
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
    const auto& c = w->controls;
    if (c.handle.empty()) continue;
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
TEST_F(WeaponContract, HeldControlsAreLetGoByMenuBackgroundAndLeave) {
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
  start();
  for (const auto* w : screenWeapons(h->runtime())) {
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
class WeaponCleanup : public ::testing::Test {
 protected:
  WeaponCleanup() {
    app::addModuleRows(registry, h.services());
    // The special weapons have no screens yet: their clips are made here.
    registerSpecialClips(h.runtime().classes);
  }
  std::vector<const WeaponRow*> builtRows() {
    std::vector<const WeaponRow*> out;
    for (const auto* row : weaponRows())
      if (h.runtime().classes.hasClass(str(row->clipClass))) out.push_back(row);
    return out;
  }
  platform::Harness h;
  app::ScreenRegistry registry;
};

TEST_F(WeaponCleanup, TwiceLeavesNothingThatReachesTheClip) {
  int checked = 0;
  for (const auto* row : builtRows()) {
    const auto& w = *row;
    SCOPED_TRACE(str(w.clipClass));
    ++checked;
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
  EXPECT_GT(checked, 0);
}

// A cleanup while the clip's parts are on their way (the handle running home
// after a stroke, the magazine dropping out or going in) ends the runs the
// clip owns where they stand, whichever part of the clip started them. Tweens
// made without an owner (a falling round, say) are the engine's and go on.
TEST_F(WeaponCleanup, EndsThePartsRunsWhereTheyStand) {
  int checked = 0;
  for (const auto* row : builtRows()) {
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

}  // namespace
}  // namespace tarvels::weapons::test
