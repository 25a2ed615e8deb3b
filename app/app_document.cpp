/*
 * Runs the program as one movie clip whose frames are its screens: 1 and 2 start up, 3 to 5 are
 * home, weapon selection and tutorials, and each weapon screen has the frame its row names.
 * Entering a frame runs its script, which builds the screen; gotoScreen drops the old controller
 * before it moves the playhead. Weapon frames also record their parts in slots_ and weaponParts_,
 * which leaveWeaponScreen takes down again. Settings come from the store that frame 1 opens, so
 * frame 1 has to run first.
 */
#include "app_document.hpp"

#include "document_screen_host.hpp"

#include <algorithm>
#include <stdexcept>

#include "home_screen.hpp"
#include "platform/base/log.hpp"
#include "platform/store/default_read.hpp"
#include "selection_screen.hpp"
#include "stand_in_screen.hpp"
#include "store_keys.hpp"
#include "tutorial_browser.hpp"

namespace tarvels::app {

using platform::DisplayObject;
using platform::trace;

platform::SymbolDef defaultDocumentSymbol() {
  platform::SymbolDef def;
  def.name = "AppDocument";
  def.frames.resize(static_cast<std::size_t>(frameCount()));
  // Frames are numbered from 1 but this vector from 0: index 2 is frame 3. The rows below subtract
  // 1 for the same reason.
  def.frames[2].label = std::string(kHome);
  def.frames[3].label = std::string(kWeaponSelect);
  def.frames[4].label = std::string(kTutorials);
  for (const auto* row : weaponScreens())
    def.frames[static_cast<std::size_t>(row->frame - 1)].label = row->label;
  return def;
}

// Scales `o` evenly to fit `box` and centres what it shows there. With `scaleOf`, the size is
// measured on that object and `o` takes the resulting scale. The final shift is measured in
// `space` but added to o.x and o.y, so `space` must have the same axes and scale as o's parent. If
// either measured area is empty, `o` is left as it was.
void fitByWhatItShows(DisplayObject& o, const DisplayObject& space, const platform::Rect& box,
                      const DisplayObject* scaleOf) {
  // A part hidden, transparent or outside its mask takes no room.
  auto b = platform::visibleBounds(o, &space);
  auto s = scaleOf ? platform::visibleBounds(*scaleOf, scaleOf->parent()) : b;
  if (b.empty || b.w <= 0 || b.h <= 0 || s.empty || s.w <= 0 || s.h <= 0) return;
  // The smaller ratio wins, so both sides fit: 200 x 200 in a 100 x 50 box gives min(0.5, 0.25) =
  // 0.25, shown as 50 x 50.
  double k = std::min(box.w / s.w, box.h / s.h);
  // Set from the placed scale of the one measured, so fitting again changes nothing.
  o.scaleX = (scaleOf ? scaleOf->scaleX : o.scaleX) * k;
  o.scaleY = (scaleOf ? scaleOf->scaleY : o.scaleY) * k;
  // Measured again because scaling works about the object's origin, which can move the centre of
  // what it shows.
  b = platform::visibleBounds(o, &space);
  o.x += box.x + box.w / 2 - (b.x + b.w / 2);
  o.y += box.y + box.h / 2 - (b.y + b.h / 2);
}

namespace {
std::shared_ptr<const platform::SymbolDef> documentSymbol(const platform::Runtime& rt) {
  auto def = rt.symbols.findShared("AppDocument");
  // Scripts and weapon rows address frames by number, so a drawing with another frame count cannot
  // be used. A missing drawing falls back silently, a wrong count is logged.
  if (def && def->frames.size() == static_cast<std::size_t>(frameCount())) return def;
  if (def) trace("AppDocument drawing has the wrong number of frames; using empty frames");
  return std::make_shared<const platform::SymbolDef>(defaultDocumentSymbol());
}
}  // namespace

std::shared_ptr<AppDocument> AppDocument::create(AppContext ctx) {
  // Checked before construction, since the constructor dereferences the runtime at once. Links may
  // be empty.
  if (!ctx.runtime || !ctx.device || !ctx.deviceEvents || !ctx.registry || !ctx.openStore)
    throw std::invalid_argument("AppDocument needs a runtime, a device and its events, a registry and a store");
  auto def = documentSymbol(*ctx.runtime);
  std::shared_ptr<AppDocument> doc(new AppDocument(std::move(def), std::move(ctx)));
  doc->registerFrameScripts();
  return doc;
}

// The base is initialised before ctx_, so ctx.runtime is read before ctx is moved from. The clip
// stays stopped until its owner plays it.
AppDocument::AppDocument(std::shared_ptr<const platform::SymbolDef> def, AppContext ctx)
    : platform::MovieClip(*ctx.runtime, std::move(def)), ctx_(std::move(ctx)) {
  name = "AppDocument";
  stop();
}

AppDocument::~AppDocument() {
  // Replaces the notices with empty ones, so the device layer no longer calls into a document that
  // is going away.
  if (ctx_.device) ctx_.device->subscribe({});
  // The one flush that waits on the disk: at exit, for the writes since the
  // last flush and any a failed background write left.
  if (store_ && store_->hasUnflushedChanges()) store_->flush();
}

void AppDocument::registerFrameScripts() {
  auto& s = scope_;
  addFrameScript(1, s.guard([this] { frame1(); }));
  addFrameScript(2, s.guard([this] { frame2(); }));
  addFrameScript(3, s.guard([this] {
    stop();
    setFrameRate(maxFPSLimit);
    screen_ = HomeScreen::build(*this);
  }));
  addFrameScript(4, s.guard([this] {
    stop();
    setFrameRate(maxFPSLimit);
    checkRotation();
    screen_ = SelectionScreen::build(*this);
  }));
  addFrameScript(5, s.guard([this] {
    stop();
    setFrameRate(30);
    checkRotation();
    screen_ = TutorialBrowser::build(*this);
  }));
  for (const WeaponScreenRow* r : weaponScreens()) {
    // The script keeps the row's pointer, so the rows must live as long as the document.
    addFrameScript(r->frame, s.guard([this, r] { enterWeaponFrame(*r); }));
  }
  // Drawings turned in three dimensions are projected from here, once on the display.
  s.listen(*this, platform::DisplayEvents::ADDED_TO_STAGE, "perspective", [this] {
    // The document can be added to the stage more than once; the flag keeps the first projection
    // from being set again.
    if (perspectiveSet_) return;
    perspectiveSet_ = true;
    perspectiveProjection = platform::PerspectiveProjectionData{88.207905, {275, 200}};
  });
}

// ---------------------------------------------------------------- start-up

void AppDocument::frame1() {
  store_ = ctx_.openStore();
  // Borrowed from store_, which keeps ownership. The null checks on this pointer cover the time
  // before this frame has run.
  mySharedObject = store_.get();
  defaultYForWarningSymbol = 540;
  systemVersion = 2;
  maxSmokePuffsShells = 10;
  maxBulletsSpawned = 4;
  maxFPSLimit = 60;
  mollrakeSupported = true;
  // Without a factory the link object stays empty, and the link calls further down then do
  // nothing.
  if (mollrakeSupported && registry().linkFactory()) MollrakeConstructor = registry().linkFactory()();

  // First registered, so it runs before any screen's key handler.
  scope_.listen<platform::KeyboardEvent>(runtime().stage, platform::KeyboardEvent::KEY_DOWN, "onBackKeyDown",
                                         [this](platform::KeyboardEvent& k) { onBackKeyDown(k); });
  play();
}

void AppDocument::frame2() {
  // Frame 1 plays on into this one; without the stop the playhead would run into the home frame
  // before the splash delay ends.
  stop();
  device().keepAwake(true);
  setFrameRate(maxFPSLimit);

  delayFunctionActive = true;
  splashTimer_ = scope_.every(2500, 0, "delayBeforeProperLaunch", [this] { delayBeforeProperLaunch(); });
  splashTimer_->start();

  checkRotation();
  cameraFlashIsSupported = true;
  // While this is false the torch calls return early and coming back from the background does not
  // acquire the camera.
  cameraAccessNeeded = false;
  initializeCamera();
  device().setAutoOrients(false);
  DeviceNotices n;
  n.activated = scope_.guard([this] { stage_activateFlashHandler(); });
  n.deactivated = scope_.guard([this] { stage_deactivateFlashHandler(); });
  n.orientationChanging = scope_.guard<platform::Event&>([this](platform::Event& e) { onOrientationChanging(e); });
  n.orientationChange = scope_.guard<platform::Event&>([this](platform::Event& e) { onOrientationChange(e); });
  n.softKeyboardClosed = scope_.guard([this] {
    platform::Event e(kSoftKeyboardDeactivate);
    dispatchEvent(e);
  });
  device().subscribe(std::move(n));
}

void AppDocument::delayBeforeProperLaunch() {
  // The flag lets the first tick go home; a later tick finds it false and does nothing.
  if (delayFunctionActive) gotoScreen(std::string(kHome));
  delayFunctionActive = false;
}

// On frames 1 to 5 Back is consumed even if nothing follows from it, as on the home screen or
// while a screen's functions are not yet allowed. On later frames it passes untouched to the
// weapon screen's handlers. The target frame is stored before the reverse tweens start.
void AppDocument::onBackKeyDown(platform::KeyboardEvent& e) {
  if (e.key == platform::Key::Home) {
    trace("home button pressed");
    return;
  }
  if (e.key != platform::Key::Back || currentFrame() > 5) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  std::string label = currentFrameLabel();
  if (label == kWeaponSelect && canExecuteFunctionsSelection) {
    gotoThisFrameFromSelectionMenu = std::string(kHome);
    if (auto* s = selectionScreen()) s->reverseSelectionTweens();
  } else if (label == kTutorials && canExecuteFunctionsTutorial) {
    gotoThisFrameFromTutorial = std::string(kWeaponSelect);
    if (auto* t = tutorialBrowser()) t->reverseTutorialTweens();
  }
}

void AppDocument::flushStore() {
  if (mySharedObject) mySharedObject->flushInBackground();
}

void AppDocument::setFrameRate(double fps) {
  // Zero, negative and unchanged rates leave the clock alone.
  if (fps > 0 && runtime().clock.frameRate() != fps) runtime().clock.setFrameRate(fps);
}

// ---------------------------------------------------------------- device services

void AppDocument::guardCamera(const char* prefix, const std::function<void()>& call) {
  // A camera failure is logged and dropped here, so it cannot break off the screen change or
  // notice that made the call.
  try {
    call();
  } catch (const std::exception& e) {
    trace(std::string(prefix) + platform::escapeForLog(e.what()));
  }
}

void AppDocument::initializeCamera() {
  try {
    // Either outcome overwrites the `true` set in frame 2. Release follows only after a start that
    // succeeded.
    bool torch = device().cameraInit();
    cameraFlashIsSupported = torch;
  } catch (const std::exception& e) {
    // No dead torch option: a camera that cannot start offers no torch.
    cameraFlashIsSupported = false;
    trace(std::string("camera did not initialize") + platform::escapeForLog(e.what()));
    return;
  }
  // The query needs the camera only for a moment; screens acquire it when they need it.
  guardCamera("ERROR: ", [this] { device().cameraRelease(); });
}

void AppDocument::turnOnFlash() {
  if (!cameraAccessNeeded) return;
  guardCamera("ERROR: ", [this] { device().setTorch(true); });
}

void AppDocument::turnOffFlash() {
  if (!cameraAccessNeeded) return;
  guardCamera("ERROR: ", [this] { device().setTorch(false); });
}

void AppDocument::fl_makeFlashCall() {
  guardCamera("ERROR: ", [this] { device().cameraAcquire(); });
}

void AppDocument::fl_killFlashCall() {
  guardCamera("ERROR: ", [this] { device().cameraRelease(); });
}

// Going to the background releases the camera whether or not a screen needs it, so coming back
// acquires it again only for a screen that does. The stored orientation is applied again as well.
void AppDocument::stage_activateFlashHandler() {
  if (cameraAccessNeeded) fl_makeFlashCall();
  checkRotation();
}

void AppDocument::stage_deactivateFlashHandler() { fl_killFlashCall(); }

void AppDocument::checkRotation() {
  if (!mySharedObject) return;
  applyOrientation(static_cast<int>(platform::read(*mySharedObject, keys::rotate180Data)));
}

void AppDocument::applyOrientation(int code) {
  // Only 1 to 4 are cast to Orientation; a stored 0 or 5 leaves the device as it stands.
  if (code < 1 || code > 4) return;
  device().setOrientation(static_cast<Orientation>(code));
}

// Both orientation notices are cancelled, leaving the orientation to the stored code.
void AppDocument::onOrientationChanging(platform::Event& e) { e.preventDefault(); }
void AppDocument::onOrientationChange(platform::Event& e) { e.preventDefault(); }

void AppDocument::openLink(const std::string& url) {
  // Two checks must pass: this one, then the device layer's own, which reports a refusal by
  // returning false.
  if (!isOpenableLink(url)) {
    trace("link not opened: " + platform::escapeForLog(url));
    return;
  }
  if (!device().openLink(url)) trace("link refused: " + platform::escapeForLog(url));
}

void AppDocument::quitApp() { device().quit(); }

// ---------------------------------------------------------------- slots

std::shared_ptr<DisplayObject> AppDocument::slot(const std::string& n) const {
  auto it = slots_.find(n);
  return it == slots_.end() ? nullptr : it->second;
}

// Storing null erases the entry, so slots_ holds no null pointers and anySlotFilled need only ask
// whether the map is empty.
void AppDocument::setSlot(const std::string& n, std::shared_ptr<DisplayObject> o) {
  if (o)
    slots_[n] = std::move(o);
  else
    slots_.erase(n);
}

void AppDocument::emptySlot(const std::string& n) { slots_.erase(n); }

bool AppDocument::anySlotFilled() const { return !slots_.empty(); }

// This and the two getters below give null when another kind of screen, or none, is current;
// callers test for that.
HomeScreen* AppDocument::homeScreen() const { return dynamic_cast<HomeScreen*>(screen_.get()); }
SelectionScreen* AppDocument::selectionScreen() const {
  return dynamic_cast<SelectionScreen*>(screen_.get());
}
TutorialBrowser* AppDocument::tutorialBrowser() const {
  return dynamic_cast<TutorialBrowser*>(screen_.get());
}

// ---------------------------------------------------------------- screen changes

void AppDocument::removeAllDisplayChildren() {
  while (numChildren() > 0) removeChildAt(0);
}

// An unknown label is logged and the current screen stays whole, since the check comes before
// anything is dropped.
void AppDocument::gotoScreen(const std::string& label) {
  if (frameOfScreenLabel(label) == 0) {
    trace("no screen labelled '" + platform::escapeForLog(label) + "'");
    return;
  }
  // The old controller goes first, so nothing of the old screen acts in the new one.
  auto old = std::move(screen_);
  // The pointer was moved out first, so screen_ is already null while the old controller is
  // destroyed.
  old.reset();
  gotoAndStop(label);
}

std::shared_ptr<DisplayObject> AppDocument::makePart(const PartFactory* f, std::string_view className,
                                                     bool& known) const {
  std::string cls(className);
  // A factory's create comes before a class or drawing of the same name. With none of the three,
  // `known` is false and the result null, which the caller treats as a part not available.
  known = (f && f->create) || runtime().classes.hasClass(cls) || runtime().symbols.has(cls);
  if (!known) return nullptr;
  if (f && f->create) return f->create();
  return runtime().classes.create(cls);
}

void AppDocument::setUpPart(const PartFactory* f, DisplayObject& o) const {
  if (f && f->setUp) f->setUp(o);
}

void AppDocument::placeLayout(const std::string& label) {
  // A later screen's placed objects (settings menu, status row, buttons) come
  // from the drawing "layout_<label>", so they stand in the frame before its clip.
  auto def = runtime().symbols.findShared("layout_" + label);
  if (!def) return;
  // The holder serves only to build the drawing's children. Taking them from index 0 and adding
  // each on top keeps their stacking order.
  auto holder = std::make_shared<platform::MovieClip>(runtime(), def);
  while (holder->numChildren() > 0) addChild(holder->removeChildAt(0));
}

// Builds a weapon screen from its row, and the order counts: layout first, then the clip at index
// 0 beneath it, then the companions, placed by the menu's or the previous part's index. Each part
// is in its slot and on the display before its setUp runs, so setUp can reach the parts made
// before it. The link and the screen's builder come last, when the parts stand.
void AppDocument::enterWeaponFrame(const WeaponScreenRow& row) {
  stop();
  // A row's rate other than 30 gives maxFPSLimit.
  setFrameRate(row.fps == 30 ? 30 : maxFPSLimit);
  placeLayout(std::string(row.label));
  weaponParts_.clear();

  bool known = false;
  const PartFactory* clipF = registry().clip(row.clipClass);
  auto clip = makePart(clipF, row.clipClass, known);
  if (!clip) {
    trace(std::string("weapon screen ") + std::string(row.label) + " (" + std::string(row.weapon) +
          "): no clip " + std::string(row.clipClass) + " yet; back to weapon selection");
    // No slot has been filled yet, so the layout's objects are all that must go before the screen
    // changes.
    removeAllDisplayChildren();
    gotoScreen(std::string(kWeaponSelect));
    return;
  }
  clip->name = std::string(row.clipSlot);
  setSlot(std::string(row.clipSlot), clip);
  weaponParts_.push_back({std::string(row.clipSlot), clipF});
  addChildAt(clip, 0);
  if (row.clipY) clip->y = *row.clipY;
  setUpPart(clipF, *clip);

  std::shared_ptr<DisplayObject> previous = clip;
  for (const auto& c : row.companions) {
    const PartFactory* f = registry().companion(c.className);
    bool cknown = false;
    auto comp = makePart(f, c.className, cknown);
    if (!comp) {
      trace(std::string("weapon screen ") + std::string(row.label) + ": no companion " +
            std::string(c.className) + " yet");
      // `previous` is unchanged here, so the next companion stacks on the last part that was made.
      continue;
    }
    comp->name = std::string(c.slot);
    setSlot(std::string(c.slot), comp);
    weaponParts_.push_back({std::string(c.slot), f});
    if (c.x) comp->x = *c.x;
    if (c.y) comp->y = *c.y;
    if (c.width) comp->setWidth(*c.width);
    if (c.height) comp->setHeight(*c.height);
    if (c.hidden) comp->visible = false;
    if (c.transparent) comp->alpha = 0;
    switch (c.placement) {
      case CompanionPlacement::BelowSettingsMenu: {
        auto menu = getChildByName(std::string(row.settingsMenu));
        // Inserting at the menu's index pushes the menu up: with the menu at 4, the companion
        // takes 4 and the menu moves to 5. Without a menu the companion goes on top.
        indexOfMenu = menu ? getChildIndex(menu.get()) : numChildren();
        addChildAt(comp, indexOfMenu);
        break;
      }
      case CompanionPlacement::AboveClip:
      case CompanionPlacement::AbovePrevious:
        // Both cases insert directly above `previous`, which is the clip for the first companion
        // and then the last companion made.
        addChildAt(comp, getChildIndex(previous.get()) + 1);
        break;
    }
    previous = comp;
    setUpPart(f, *comp);
  }

  if (!row.linkCommands.empty() && mollrakeSupported && MollrakeConstructor && MollrakeConstructor.pointAt)
    MollrakeConstructor.pointAt(clip, row);

  // An empty builder is a screen not built: its weapon stands in.
  if (const auto* build = registry().builder(row.label); build && *build) {
    (*build)(*this);
    // screen_ is not set on this path; a builder can hand over its controller through holdScreen.
    return;
  }
  screen_ = StandInScreen::build(*this, row);
}

void AppDocument::tearDownWeaponParts() {
  // Companions first (they reach into the clip), then the clip.
  for (auto it = weaponParts_.rbegin(); it != weaponParts_.rend(); ++it) {
    // Parts are found by slot name, so one whose slot was emptied earlier is skipped, and one
    // replaced in its slot is taken down in its place.
    auto o = slot(it->slot);
    if (!o) continue;
    // The factory's cleanup runs while the part still has its children and its parent; only then
    // are they taken away.
    if (it->factory && it->factory->cleanup) it->factory->cleanup(*o);
    if (auto* c = o->asContainer()) c->removeChildren();
    o->removeFromParent();
    emptySlot(it->slot);
  }
  weaponParts_.clear();
}

// Like the two calls below, it does nothing if no link was made or the link lacks this function.
void AppDocument::applyLinkOption(bool on) {
  if (MollrakeConstructor && MollrakeConstructor.applyOption) MollrakeConstructor.applyOption(on);
}

void AppDocument::linkScreenLeft() {
  if (MollrakeConstructor && MollrakeConstructor.screenLeft) MollrakeConstructor.screenLeft();
}

void AppDocument::postLinkCommand(weapons::LinkCommand c) {
  if (MollrakeConstructor && MollrakeConstructor.send) MollrakeConstructor.send(c);
}

void AppDocument::leaveWeaponScreen(const std::function<void()>& removeScreenListeners) {
  // Tweens stop first, so none writes to a part while it is being taken down.
  runtime().tweens.killAll();
  // The link lets go of the clip and stops before the clip goes.
  linkScreenLeft();
  if (removeScreenListeners) removeScreenListeners();
  tearDownWeaponParts();
  if (cameraAccessNeeded) {
    fl_killFlashCall();
    // Cleared so that a later return from the background does not acquire the camera for a screen
    // that has gone.
    cameraAccessNeeded = false;
  }
  removeAllDisplayChildren();
  // This drops the document's hold on the controller, so a controller that called
  // leaveWeaponScreen may be destroyed before the call returns and must not use its own members
  // afterwards.
  gotoScreen(std::string(kWeaponSelect));
}

}  // namespace tarvels::app

namespace tarvels::app {

namespace {
// Lets screen_ own a controller of a type unrelated to ScreenController: the shared pointer to
// void still destroys it as its real type. The typed getters return null while one is held.
struct HeldScreen : ScreenController {
  explicit HeldScreen(std::shared_ptr<void> c) : controller(std::move(c)) {}
  std::shared_ptr<void> controller;
};
}  // namespace

void AppDocument::holdScreen(std::shared_ptr<void> controller) {
  screen_ = std::make_shared<HeldScreen>(std::move(controller));
}

DocumentScreenHost& AppDocument::screenHost() {
  // Made on first use and then reused, so the returned reference stays valid while the document
  // keeps it.
  if (!screenHost_) screenHost_ = std::make_unique<DocumentScreenHost>(*this);
  return *screenHost_;
}

}  // namespace tarvels::app
