/*
 * Runs the weapon picker from entrance to exit. build binds the placed parts, notes their laid-out
 * positions, attaches the listeners and starts the entrance tweens. The current frame of
 * selectionWeaponImgAll is the one-based carousel place, and the rows, names, tap target and
 * length picture are looked up from it after a step. Arrows and swipes end in afterStep, which
 * brings the other parts into line with the new frame. Leaving goes through
 * reverseSelectionTweens, which shuts off input, stores the choice and plays the exit; its
 * background tween then calls moveToDesignatedFrame to change screens.
 */
#include "selection_screen.hpp"

#include <algorithm>
#include <cmath>

#include "platform/base/log.hpp"
#include "platform/store/default_read.hpp"
#include "store_keys.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::app {

using platform::DisplayObject;
using platform::Ease;
using platform::MovieClip;
using platform::TweenOptions;

namespace {
constexpr const char* kPress = platform::TouchEvents::TOUCH_BEGIN;
constexpr const char* kClick = platform::MouseEvents::CLICK;
// Takes out the hidden objects kept to be drawn ahead (they take no room, so
// the picture's bounds stay).
void dropDrawnAhead(DisplayObject& o) {
  auto* c = o.asContainer();
  if (!c) return;
  // Removal waits until the loop is done, because taking a child out while walking children()
  // would upset the iteration. An object that is to be removed is not searched further; the others
  // are searched recursively.
  std::vector<DisplayObject*> ahead;
  for (const auto& k : c->children()) {
    if (k->drawAhead && !k->visible) ahead.push_back(k.get());
    else dropDrawnAhead(*k);
  }
  for (auto* k : ahead) c->removeChild(k);
}
}  // namespace

std::shared_ptr<SelectionScreen> SelectionScreen::build(AppDocument& doc) {
  // The constructor is private, so make_shared cannot be used here. bindParts must come before
  // enter, which reads and moves the bound parts.
  std::shared_ptr<SelectionScreen> s(new SelectionScreen(doc));
  s->bindParts();
  s->enter();
  return s;
}

SelectionScreen::~SelectionScreen() {
  // Clearing the scope comes first so that no listener or tween callback runs on a screen whose
  // clips are being taken apart.
  killAllEventsOfWeaponSelectScreen();
  dropNeighbours();
  dropWeaponArt();
}

void SelectionScreen::bindParts() {
  auto& d = doc_;
  homeBkgdWeapSelect = d.placed("homeBkgdWeapSelect");
  selectionBack = d.placed("selectionBack");
  selecitonShadow01 = d.placed("selecitonShadow01");
  selectionLeftBracket = d.placed("selectionLeftBracket");
  selectionRightBracket = d.placed("selectionRightBracket");
  selectionDescriptionAll = d.placed<MovieClip>("selectionDescriptionAll");
  selecitonLeftArrow = d.placed("selecitonLeftArrow");
  selecitonRightArrow = d.placed("selecitonRightArrow");
  selectionWeaponImgAll = d.placed<MovieClip>("selectionWeaponImgAll");
  viewTutorial = d.placed<MovieClip>("viewTutorial");
  selectionLengthFull = d.placed<MovieClip>("selectionLengthFull");
  selectionLengthShort = d.placed<MovieClip>("selectionLengthShort");
  sizeTabMaskFull = d.placed("sizeTabMaskFull");
  sizeTabMaskShort = d.placed("sizeTabMaskShort");
  gun_Title = d.placed<platform::TextField>("gun_Title");
  selectionYellowLine = d.placed("selectionYellowLine");
  selectionSave = d.placed("selectionSave");
  selectionCancel = d.placed("selectionCancel");
  weapSelectBlackOut = d.placed("weapSelectBlackOut");
  // One frame of each for every place on the carousel.
  const int places = static_cast<int>(carousel().size());
  // Frame numbers serve as carousel places, so a clip with a different number of frames would pair
  // a picture with another weapon's row or lead to an index outside gunNameArray.
  if (selectionWeaponImgAll->totalFrames() != places || selectionDescriptionAll->totalFrames() != places)
    throw std::runtime_error("weaponSelect: the picture and description clips need " + std::to_string(places) +
                             " frames, one for each carousel place");
}

void SelectionScreen::enter() {
  auto& rt = doc_.runtime();
  auto& store = *doc_.mySharedObject;
  viewTutorial->stop();

  doc_.canExecuteFunctionsSelection = true;
  // The brackets and arrows slide out from the description's x on entry and back to it on exit.
  tweenArrowsFrom = selectionDescriptionAll->x;
  // The finger travel that makes one carousel step: on a stage 1200 units wide it is 200.
  swipeXthreshold = rt.stage->stageWidth / 6;
  // These resting positions have to be read before Save and Cancel are moved away below and before
  // the entrance tweens shift the title and the line. Starting and ending a rename tween back to
  // them.
  gunTitleInitialY = gun_Title->y;
  yellowStripeInitialY = selectionYellowLine->y;
  selectionSaveButtonVisibleX = selectionSave->x;
  selectionCancelButtonVisibleX = selectionCancel->x;

  scope_.on(*this, viewTutorial, kPress, "fl_ViewTutorial", [](SelectionScreen& s, platform::Event&) {
    if (!s.doc_.canExecuteFunctionsSelection) return;
    // The destination is set before the exit starts, since reverseSelectionTweens reads it to
    // choose how the background fades.
    s.doc_.gotoThisFrameFromSelectionMenu = std::string(kTutorials);
    s.reverseSelectionTweens();
  });
  // The hint holders start empty and get their listeners once, here. Their graphics are added only
  // when checkForGunNameHint or checkForVariantHint finds the hint due, and a graphic that could
  // not be created is skipped there.
  hint01MC = std::make_shared<platform::Sprite>();
  hint01MC->name = "hint01MC";
  hint02MC = std::make_shared<platform::Sprite>();
  hint02MC->name = "hint02MC";
  hint01Graphic = rt.classes.create("popup_ChangeName");
  hint02Graphic = rt.classes.create("popup_WeaponVariants");
  doc_.addChild(hint01MC);
  doc_.addChild(hint02MC);
  scope_.on(*this, hint01MC, kPress, "fl_checkedThatIGotIt01",
            [](SelectionScreen& s, platform::Event&) { s.dismissHint(1); });
  scope_.on(*this, hint02MC, kPress, "fl_checkedThatIGotIt02",
            [](SelectionScreen& s, platform::Event&) { s.dismissHint(2); });

  tarvelSize = 1;
  tarvelSizeTabVisibleY = selectionLengthFull->y;
  // The tabs hide by sliding down their own height plus 2 units, out of their masks: a tab at y
  // 600 that is 50 high hides at y 652.
  tarvelSizeTabHiddenY = tarvelSizeTabVisibleY + selectionLengthFull->height() + 2;
  frameToGoToOnLaunch = static_cast<int>(platform::read(store, keys::lastGunSelected()));

  selectionSave->x = selectionButtonsHiddenX;
  selectionCancel->x = selectionButtonsHiddenX;
  selectionSave->visible = false;
  selectionCancel->visible = false;
  selectionLengthFull->y = tarvelSizeTabHiddenY;
  selectionLengthShort->y = tarvelSizeTabHiddenY;
  // Both clips go to the same frame, and the steps keep them together. reverseSelectionTweens
  // stores the choice only while they agree.
  selectionDescriptionAll->gotoAndStop(frameToGoToOnLaunch);
  selectionWeaponImgAll->gotoAndStop(frameToGoToOnLaunch);
  // This follows the frame change because it looks up the weaponImg child of the picture now
  // showing.
  bindWeaponImg();

  // The stored length must be in place before toggleActiveTarvelSizeTab, which turns the tabs and
  // the picture to it.
  tarvelSize = static_cast<int>(platform::read(store, keys::tarvelSizeData));
  toggleActiveTarvelSizeTab();

  weapSelectBlackOut->visible = false;
  gun_Title->input = true;
  selectionLengthFull->setMask(sizeTabMaskFull);
  selectionLengthShort->setMask(sizeTabMaskShort);

  // Names load after the clips have reached their frame, because filling the text box uses
  // position().
  loadNames();

  scope_.on(*this, gun_Title, kPress, "textInputHandler",
            [](SelectionScreen& s, platform::Event&) { s.textInputHandler(); });
  scope_.on(*this, selectionSave, kPress, "fl_SaveNameChange",
            [](SelectionScreen& s, platform::Event&) { s.fl_SaveNameChange(); });
  scope_.on(*this, selectionCancel, kPress, "fl_CancelNameChange",
            [](SelectionScreen& s, platform::Event&) { s.fl_CancelNameChange(); });
  scope_.on(*this, doc_.self(), kSoftKeyboardDeactivate, "userDeactivatedSoftKeyboard",
            [](SelectionScreen& s, platform::Event&) { s.userDeactivatedSoftKeyboard(); });
  auto stage = std::static_pointer_cast<DisplayObject>(rt.stage);
  using platform::TouchEvent;
  // The three stage listeners take the primary touch only, so a second finger can neither restart
  // a swipe nor end it.
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_BEGIN, "weapSelect_UserInitiatesStageClick",
                        [](SelectionScreen& s, TouchEvent& t) {
                          if (t.isPrimaryTouchPoint) s.onStagePress(t);
                        });
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_MOVE, "weapSelect_UserSwipingOnStage",
                        [](SelectionScreen& s, TouchEvent& t) {
                          if (t.isPrimaryTouchPoint) s.onStageMove(t);
                        });
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_END, "weapSelect_UserEndsStageClick",
                        [](SelectionScreen& s, TouchEvent& t) {
                          if (t.isPrimaryTouchPoint) s.onStageRelease();
                        });
  scope_.on(*this, selectionBack, kClick, "fl_selectionBack", [](SelectionScreen& s, platform::Event&) {
    if (!s.doc_.canExecuteFunctionsSelection) return;
    s.doc_.gotoThisFrameFromSelectionMenu = std::string(kHome);
    s.reverseSelectionTweens();
  });
  scope_.on(*this, selecitonRightArrow, kPress, "fl_AdvanceToNextWeapon",
            [](SelectionScreen& s, platform::Event&) { s.gotoNextWeaponRight(); });
  scope_.on(*this, selecitonLeftArrow, kPress, "fl_AdvanceToPrevWeapon",
            [](SelectionScreen& s, platform::Event&) { s.gotoPrevWeaponLeft(); });
  scope_.on(*this, selectionLengthFull, kPress, "fl_selectFullSizeTarvel",
            [](SelectionScreen& s, platform::Event&) { s.fl_selectFullSizeTarvel(); });
  scope_.on(*this, selectionLengthShort, kPress, "fl_selectShortSizeTarvel",
            [](SelectionScreen& s, platform::Event&) { s.fl_selectShortSizeTarvel(); });

  // The entrance comes last because its from tweens end at the values the parts hold when the
  // tweens are made.
  tweenInSelectionControls();
}

void SelectionScreen::tweenInSelectionControls() {
  for (const auto& o : {viewTutorial->self(), selectionBack, selecitonShadow01, selectionLeftBracket,
                        selectionRightBracket, selectionDescriptionAll->self(), selecitonLeftArrow,
                        selecitonRightArrow})
    o->visible = true;
  viewTutorial->gotoAndPlay(1);
  tw().from(selectionBack, 1, {{"x", -selectionBack->width()}});
  tw().from(selecitonShadow01, 1, {{"x", -selecitonShadow01->width()}});
  tw().from(selectionLeftBracket, 0.5, {{"x", tweenArrowsFrom}, {"alpha", 0}});
  tw().from(selectionRightBracket, 0.5, {{"x", tweenArrowsFrom}, {"alpha", 0}});
  tw().from(selectionDescriptionAll, 0.5, {{"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(selecitonLeftArrow, 0.5, {{"x", tweenArrowsFrom}, {"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(selecitonRightArrow, 0.5, {{"x", tweenArrowsFrom}, {"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(selectionWeaponImgAll, 0.5, {{"alpha", 0}, {"rotation", -180}},
            TweenOptions{.delay = 0.3, .onComplete = [this] {
                           // Input is already open during the entrance, so a step taken while the
                           // picture still turns makes neighbour copies at that passing rotation.
                           // This call, made once the picture is at rest, replaces copies that no
                           // longer match it.
                           checkForGunNameHint();
                           prepareNeighbours();
                         }});
  tw().from(gun_Title, 0.5, {{"alpha", 0}, {"y", 680}}, TweenOptions{.delay = 0.3});
  // The line arrives 0.7 s after the start, 0.2 of delay and 0.5 of travel, and only then may the
  // length tabs slide up.
  tw().from(selectionYellowLine, 0.5, {{"alpha", 0}, {"y", 680}},
            TweenOptions{.delay = 0.2, .onComplete = [this] { toggleWeaponSizeTabVisibility(); }});
}

// ---------------------------------------------------------------- carousel

SelectionScreen::Clip SelectionScreen::weaponImg() const {
  // Gives null where the frame has no such child or it is not a movie clip, so callers test the
  // result.
  return std::dynamic_pointer_cast<MovieClip>(selectionWeaponImgAll->getChildByName("weaponImg"));
}

bool SelectionScreen::hasVariants() const {
  auto img = weaponImg();
  // A picture with more than one frame has a full and a short length; a single frame means there
  // is no length to choose.
  return img && img->totalFrames() > 1;
}

void SelectionScreen::bindWeaponImg() {
  auto img = selectionWeaponImgAll->getChildByName("weaponImg");
  if (!img) return;
  // The handler name takes the row's label from its seventh character on. A label of fewer than
  // six characters would make substr throw.
  const std::string handler = "fl_weaponImg" + carouselAt(position()).label.substr(6);
  // The tap is taken on release rather than on press, so that by then a drag can be told from a
  // tap.
  scope_.on(*this, img, platform::TouchEvents::TOUCH_END, handler,
            [](SelectionScreen& s, platform::Event&) { s.onWeaponImgRelease(); });
}

void SelectionScreen::onWeaponImgRelease() {
  // A drag leaves userIsSwiping set until onStageRelease clears it, so this handler has to run
  // before the stage's own release handler; otherwise a swipe ending on the picture would open the
  // weapon.
  if (userIsSwiping || !doc_.canExecuteFunctionsSelection) return;
  const WeaponScreenRow& row = carouselAt(position());
  const auto shortLabel = row.carousel.shortLabel;
  auto img = weaponImg();
  // Frame 2 is the short length. A row with a short label opens that label's screen while frame 2
  // shows, and its own label otherwise.
  bool shortShown = !shortLabel.empty() && img && img->currentFrame() == 2;
  doc_.gotoThisFrameFromSelectionMenu = shortShown ? std::string(shortLabel) : row.label;
  reverseSelectionTweens();
}

void SelectionScreen::gotoNextWeaponRight() {
  if (!doc_.canExecuteFunctionsSelection) return;
  // The picture clip's frame label decides for both clips whether to wrap. From lastFrame a step
  // goes to firstFrame, and gotoPrevWeaponLeft does the reverse.
  if (selectionWeaponImgAll->currentFrameLabel() != "lastFrame") {
    selectionDescriptionAll->nextFrame();
    selectionWeaponImgAll->nextFrame();
  } else {
    selectionDescriptionAll->gotoAndStop("firstFrame");
    selectionWeaponImgAll->gotoAndStop("firstFrame");
  }
  afterStep();
}

void SelectionScreen::gotoPrevWeaponLeft() {
  if (!doc_.canExecuteFunctionsSelection) return;
  if (selectionWeaponImgAll->currentFrameLabel() != "firstFrame") {
    selectionDescriptionAll->prevFrame();
    selectionWeaponImgAll->prevFrame();
  } else {
    selectionDescriptionAll->gotoAndStop("lastFrame");
    selectionWeaponImgAll->gotoAndStop("lastFrame");
  }
  afterStep();
}

void SelectionScreen::afterStep() {
  // The new frame has its own weaponImg, so its tap listener is attached first. The length is
  // applied next to the new picture, then the tabs and the variant hint follow from whether it has
  // variants.
  bindWeaponImg();
  updateTextBox();
  toggleActiveTarvelSizeTab();
  toggleWeaponSizeTabVisibility();
  checkForVariantHint();
}

void SelectionScreen::onStagePress(const platform::TouchEvent& e) {
  // No swipe starts during a rename, because saving writes the typed text to the name at the
  // current place, and that place must not move under it.
  if (!doc_.canExecuteFunctionsSelection || userInteractingWithGunName) return;
  userIsSwiping = false;
  initialUserFingerLocationX = e.stageX;
  initialUserFingerLocationY = e.stageY;
  trackSwipeMouseMovements = true;
}

void SelectionScreen::onStageMove(const platform::TouchEvent& e) {
  if (!doc_.canExecuteFunctionsSelection || !trackSwipeMouseMovements || userInteractingWithGunName) return;
  // Moving more than 25 units along either axis rules out a tap, well before the travel is enough
  // for a step. The flag stays set until release, even if the finger comes back.
  if (std::abs(e.stageX - initialUserFingerLocationX) > fingerMoveUnselect ||
      std::abs(e.stageY - initialUserFingerLocationY) > fingerMoveUnselect)
    userIsSwiping = true;
  // Dragging right shows the previous weapon. With a threshold of 200 and a press at x 500,
  // passing 700 steps once and moves the origin to 700, so the next step comes past 900. One move
  // event makes at most one step; travel left over counts at the next event.
  if (e.stageX > initialUserFingerLocationX + swipeXthreshold) {
    gotoPrevWeaponLeft();
    initialUserFingerLocationX += swipeXthreshold;
  } else if (e.stageX < initialUserFingerLocationX - swipeXthreshold) {
    gotoNextWeaponRight();
    initialUserFingerLocationX -= swipeXthreshold;
  }
}

void SelectionScreen::onStageRelease() {
  if (!doc_.canExecuteFunctionsSelection) return;
  userIsSwiping = false;
  initialUserFingerLocationX = initialUserFingerLocationY = 0;
  trackSwipeMouseMovements = false;
}

// ---------------------------------------------------------------- length tabs

void SelectionScreen::toggleActiveTarvelSizeTab() {
  // Any size other than 2 counts as full, so an unexpected stored value still gives a valid tab.
  bool full = tarvelSize != 2;
  selectionLengthFull->gotoAndStop(full ? "Active" : "Deactive");
  selectionLengthShort->gotoAndStop(full ? "Deactive" : "Active");
  // The picture takes its length frame before dressWeaponImg, which reads that frame to find the
  // weapon to draw. A weapon without variants keeps its single frame, and tarvelSize carries over
  // to the next weapon that has them.
  if (hasVariants()) weaponImg()->gotoAndStop(full ? "full" : "short");
  dressWeaponImg();
}

void SelectionScreen::dressWeaponImg() {
  auto img = weaponImg();
  if (!img) return;
  auto old = img->getChildByName("weaponArt");
  // The clip shown last stays while this picture shows the same weapon.
  auto def = artSymbol(*img, position());
  // The clip is kept only if it is the one weaponArt_ tracks, still sits in this picture and was
  // made from the symbol needed now. Choosing the same length again therefore rebuilds nothing.
  bool keep = old && def && old == weaponArt_.lock() && old->asMovieClip() && old->asMovieClip()->symbol() == def.get();
  if (!keep) {
    // The old clip is cleaned up through the factory that made it, so this must happen before
    // weaponArtFactory_ is replaced below.
    dropWeaponArt();
    // A weaponArt child that weaponArt_ does not track is not reached by dropWeaponArt, so it is
    // taken out here.
    if (old) old->removeFromParent();
    const PartFactory* factory = nullptr;
    weaponArt_ = dress(*img, position(), factory);
    weaponArtFactory_ = factory;
  }
  prepareNeighbours();
}

const WeaponScreenRow* SelectionScreen::rowShownBy(const MovieClip& img, int place) const {
  const WeaponScreenRow& row = carouselAt(place);
  // While the full length shows, the result is the carousel row itself; dress compares the
  // pointers to tell the two lengths apart. The result can be null if no row carries the short
  // label, and artSymbol allows for that.
  bool shortShown = !row.carousel.shortLabel.empty() && img.currentFrame() == 2;
  return shortShown ? weaponScreenByLabel(row.carousel.shortLabel) : &row;
}

std::shared_ptr<const platform::SymbolDef> SelectionScreen::artSymbol(const MovieClip& img, int place) const {
  const WeaponScreenRow* screen = rowShownBy(img, place);
  // A null result means the weapon has no drawing of its own, and dress then leaves the simple
  // picture in view.
  return screen ? doc_.runtime().symbols.findShared(std::string(screen->clipClass)) : nullptr;
}

SelectionScreen::Obj SelectionScreen::dress(MovieClip& img, int place, const PartFactory*& factory) {
  const WeaponScreenRow& row = carouselAt(place);
  const WeaponScreenRow* screen = rowShownBy(img, place);
  bool shortShown = screen != &row;
  auto def = artSymbol(img, place);
  auto simple = img.getChildByName("simpleArt");
  // Exactly one of the two shows: the simple picture gives way as soon as a symbol for the weapon
  // exists.
  if (simple) simple->visible = !def;
  // A short length keeps the scale of its full one, so it looks as much shorter as it is.
  if (simple && !def) {
    auto full = shortShown ? fullLengthPicture(img) : nullptr;
    auto fullArt = full ? full->getChildByName("simpleArt") : nullptr;
    fitByWhatItShows(*simple, img, kPictureBand, fullArt.get());
  }
  if (!def) return nullptr;
  // The weapon's own clip, made and set up as its screen makes it, so it shows the
  // weapon at rest (no flash, smoke, loader or loose round); still and untouchable.
  factory = doc_.registry().clip(screen->clipClass);
  // Without a registered factory, or if it makes nothing, a plain clip of the symbol stands in. It
  // then gets no set-up of its own.
  std::shared_ptr<DisplayObject> art = factory && factory->create ? factory->create() : nullptr;
  if (!art) art = std::make_shared<MovieClip>(doc_.runtime(), def);
  art->name = "weaponArt";
  // With the art deaf to touches, they go to the picture itself, whose release listener opens the
  // weapon.
  art->mouseEnabled = false;
  if (auto* c = art->asContainer()) c->mouseChildren = false;
  img.addChild(art);
  if (factory && factory->setUp) factory->setUp(*art);
  // Stopping comes after setUp, so a clip that its set-up left playing is held still too.
  if (auto* clip = art->asMovieClip()) clip->stop();
  // A set-up clip may still hold the round or case of its chamber in view; the
  // picture shows the weapon empty.
  if (auto* w = dynamic_cast<weapons::WeaponClip*>(art.get()); w && w->mc_ChamberRound)
    w->mc_ChamberRound->visible = false;
  // Nor are its hidden muzzle puffs drawn ahead: the picture never fires.
  dropDrawnAhead(*art);
  // A short length keeps the scale its full length's drawing takes.
  std::shared_ptr<MovieClip> fullArt;
  // The full-length drawing is made only as a measure for the scale. It is never added to the
  // stage and is let go when this method returns.
  if (shortShown)
    if (auto fullDef = doc_.runtime().symbols.findShared(row.clipClass))
      fullArt = std::make_shared<MovieClip>(doc_.runtime(), fullDef);
  fitByWhatItShows(*art, img, kPictureBand, fullArt.get());
  return art;
}

// The pictures either side on the carousel, hidden where a step shows them:
// the window's renderer draws their pictures ahead in frames with time to
// spare, so a step shows the next weapon without drawing its parts (a card and
// a weapon's parts take 10-13 ms to draw).
void SelectionScreen::prepareNeighbours() {
  auto parent = selectionWeaponImgAll->parent();
  auto def = selectionWeaponImgAll->symbol() ? doc_.runtime().symbols.findShared(selectionWeaponImgAll->symbol()->name)
                                             : nullptr;
  const int places = static_cast<int>(carousel().size());
  // Once the exit has begun no copies are made, since dropNeighbours has just cleared them. With
  // fewer than two places there is nothing on either side.
  if (left_ || !parent || !def || places < 2) return;
  const int at = position();
  // Next and previous place, wrapping and one-based. With 5 places, place 5 gives 1 and 4, and
  // place 1 gives 2 and 5. With 2 places both come out as the same place, and the loop below makes
  // that copy once.
  const int wanted[] = {at % places + 1, (at + places - 2) % places + 1};
  const std::string length = tarvelSize != 2 ? "full" : "short";
  auto& o = *selectionWeaponImgAll;
  // A copy stays only if it is still a neighbour, shows the chosen length and lies exactly where
  // the picture does; otherwise what was drawn ahead would not match what a step shows. Changing
  // the length therefore replaces both sides.
  std::erase_if(neighbours_, [&](Neighbour& n) {
    bool keep = std::find(std::begin(wanted), std::end(wanted), n.place) != std::end(wanted) && n.place != at &&
                n.length == length && n.pictures->x == o.x && n.pictures->y == o.y && n.pictures->scaleX == o.scaleX &&
                n.pictures->scaleY == o.scaleY && n.pictures->rotation() == o.rotation();
    // Erasing the entry only releases its pointers, so the clip's cleanup and its removal from the
    // parent have to be done here first.
    if (!keep) dropNeighbour(n);
    return !keep;
  });
  for (int place : wanted) {
    if (place == at || std::any_of(neighbours_.begin(), neighbours_.end(), [&](auto& n) { return n.place == place; }))
      continue;
    Neighbour n{place, length, std::make_shared<MovieClip>(doc_.runtime(), def), nullptr, nullptr};
    n.pictures->gotoAndStop(place);
    n.pictures->x = o.x;
    n.pictures->y = o.y;
    n.pictures->scaleX = o.scaleX;
    n.pictures->scaleY = o.scaleY;
    n.pictures->setRotation(o.rotation());
    n.pictures->visible = false;
    n.pictures->drawAhead = true;
    n.pictures->mouseEnabled = false;
    n.pictures->mouseChildren = false;
    // Inserting at the picture's own index puts the copy just beneath it.
    parent->addChildAt(n.pictures, std::max(0, parent->getChildIndex(&o)));
    if (auto img = std::dynamic_pointer_cast<MovieClip>(n.pictures->getChildByName("weaponImg"))) {
      // The length frame is set before dress, which picks the weapon and its scale by that frame.
      if (img->totalFrames() > 1) img->gotoAndStop(length);
      n.art = dress(*img, place, n.factory);
    }
    neighbours_.push_back(std::move(n));
  }
}

void SelectionScreen::dropNeighbour(Neighbour& n) {
  // The art is null where the weapon has no drawing of its own, and the factory is null where a
  // plain clip was used; neither needs a cleanup.
  if (n.art && n.factory && n.factory->cleanup) n.factory->cleanup(*n.art);
  n.pictures->removeFromParent();
}

void SelectionScreen::dropNeighbours() {
  for (auto& n : neighbours_) dropNeighbour(n);
  neighbours_.clear();
}

SelectionScreen::Clip SelectionScreen::fullLengthPicture(const MovieClip& img) const {
  auto def = img.symbol() ? doc_.runtime().symbols.findShared(img.symbol()->name) : nullptr;
  if (!def) return nullptr;
  // A fresh clip is turned to the full length instead of img, which would change the picture on
  // show. Without a symbol the result is null and the fit goes ahead without a reference.
  auto full = std::make_shared<MovieClip>(doc_.runtime(), def);
  full->gotoAndStop("full");
  return full;
}

void SelectionScreen::dropWeaponArt() {
  // weaponArt_ is a weak pointer because the picture owns the clip. If the clip is already gone,
  // only the two fields are reset.
  auto art = weaponArt_.lock();
  if (art && weaponArtFactory_ && weaponArtFactory_->cleanup) weaponArtFactory_->cleanup(*art);
  if (art) art->removeFromParent();
  weaponArt_.reset();
  weaponArtFactory_ = nullptr;
}

void SelectionScreen::toggleWeaponSizeTabVisibility() {
  // The tabs stay in place between weapons that both have variants, and slide below their masks
  // for a weapon that has one length.
  double y = hasVariants() ? tarvelSizeTabVisibleY : tarvelSizeTabHiddenY;
  tw().to(selectionLengthFull, closeSpeedSelection, {{"y", y}});
  tw().to(selectionLengthShort, closeSpeedSelection, {{"y", y}});
}

void SelectionScreen::fl_selectFullSizeTarvel() {
  if (!doc_.canExecuteFunctionsSelection) return;
  // The choice is held in tarvelSize alone until reverseSelectionTweens stores it. Using a tab
  // also settles the variant hint if it is up.
  tarvelSize = 1;
  toggleActiveTarvelSizeTab();
  dismissHintAtOnce(2);
}

void SelectionScreen::fl_selectShortSizeTarvel() {
  if (!doc_.canExecuteFunctionsSelection) return;
  tarvelSize = 2;
  toggleActiveTarvelSizeTab();
  dismissHintAtOnce(2);
}

// ---------------------------------------------------------------- hints

void SelectionScreen::checkForGunNameHint() {
  displayHint01 = static_cast<int>(platform::read(*doc_.mySharedObject, keys::hint01Data));
  // A stored 1 means the hint is still to be shown and 2 that it has been dismissed. hint01Added
  // keeps it from being added twice.
  if (displayHint01 == 1 && hint01Graphic && !hint01Added) {
    hint01MC->addChild(hint01Graphic);
    hint01Added = true;
    hint01MC->x = 833;
    hint01MC->y = 448.5;
    hint01MC->alpha = 0;
    hint01MC->visible = true;
    tw().to(hint01MC, 1, {{"alpha", 1}}, TweenOptions{.delay = 0.5});
  }
  checkForVariantHint();
}

void SelectionScreen::checkForVariantHint() {
  displayHint02 = static_cast<int>(platform::read(*doc_.mySharedObject, keys::hint02Data));
  bool variants = hasVariants();
  // A hint hidden on a weapon without variants, or by a rename, comes back on a step to a weapon
  // that has them.
  if (hint02Added && variants) {
    hint02MC->visible = true;
    tw().to(hint02MC, 0.3, {{"alpha", 1}});
  }
  // The second hint waits until the first has been dismissed, so a new user sees one at a time.
  // Dismissing the first does not bring it up at once; the next step does.
  if (displayHint02 == 1 && displayHint01 == 2 && variants && !hint02Added && hint02Graphic) {
    hint02MC->addChild(hint02Graphic);
    hint02Added = true;
    hint02MC->x = 775;
    hint02MC->y = 410.25;
    hint02MC->alpha = 0;
    hint02MC->visible = true;
    tw().to(hint02MC, 1, {{"alpha", 1}}, TweenOptions{.delay = 0.5});
  }
  if (hint02Added && !variants) {
    tw().killTweensOf(hint02MC.get());
    // A transparent hint must not catch touches meant for the carousel.
    tw().to(hint02MC, 0.3, {{"alpha", 0}}, TweenOptions{.onComplete = [this] {
                                              // A step back to a weapon with variants may have
                                              // begun a fade in meanwhile, so the hint is hidden
                                              // only if it really is transparent.
                                              if (hint02MC->alpha <= 0) hint02MC->visible = false;
                                            }});
  }
}

void SelectionScreen::dismissHint(int which) {
  auto& mc = which == 1 ? hint01MC : hint02MC;
  bool& added = which == 1 ? hint01Added : hint02Added;
  if (!added) return;
  // Set at once rather than after the fade, so a step taken while the hint fades can already bring
  // up the second one.
  if (which == 1) displayHint01 = 2;
  // Runs after the fade, so it looks the hint up again and does nothing if that has been taken
  // away in the meantime. The store is written only here, once the hint is really gone.
  auto finish = [this, which] {
    auto& m = which == 1 ? hint01MC : hint02MC;
    bool& a = which == 1 ? hint01Added : hint02Added;
    if (!a) return;
    doc_.mySharedObject->setInt(which == 1 ? keys::hint01Data.key : keys::hint02Data.key, 2);
    m->removeFromParent();
    doc_.flushStore();
    a = false;
  };
  // A hint that cannot be seen has no fade to wait for.
  if (mc->alpha <= 0 || !mc->visible) {
    finish();
    return;
  }
  // The fade in may still be running and would pull the alpha back up.
  tw().killTweensOf(mc.get());
  tw().to(mc, 0.3, {{"alpha", 0}}, TweenOptions{.onComplete = finish});
}

void SelectionScreen::dismissHintAtOnce(int which) {
  auto& mc = which == 1 ? hint01MC : hint02MC;
  bool& added = which == 1 ? hint01Added : hint02Added;
  if (!added) return;
  // Ends a fade together with its finish callback, since the same work is done here without delay.
  tw().killTweensOf(mc.get());
  doc_.mySharedObject->setInt(which == 1 ? keys::hint01Data.key : keys::hint02Data.key, 2);
  mc->removeFromParent();
  added = false;
  if (which == 1) displayHint01 = 2;
  doc_.flushStore();
}

// ---------------------------------------------------------------- leave

void SelectionScreen::reverseSelectionTweens() {
  // Several handlers can ask to leave; the first one wins and the exit runs once.
  if (left_) return;
  left_ = true;
  doc_.canExecuteFunctionsSelection = false;
  dropNeighbours();
  auto& store = *doc_.mySharedObject;
  // If the two clips are on different frames the place is in doubt, so the last stored choice and
  // names stay as they were.
  if (selectionDescriptionAll->currentFrame() == selectionWeaponImgAll->currentFrame()) {
    store.setInt(keys::lastGunSelected().key, selectionWeaponImgAll->currentFrame());
    store.setInt(keys::tarvelSizeData.key, tarvelSize);
    doc_.flushStore();
    saveGunNameData();
  }
  const double s = closeSpeedSelection;
  const TweenOptions backIn{.ease = Ease::BackIn};
  tw().to(selectionBack, s, {{"x", -selectionBack->width()}});
  tw().to(selecitonShadow01, s, {{"x", -selecitonShadow01->width()}});
  for (const auto& o : {selectionLeftBracket, selectionRightBracket, selecitonLeftArrow, selecitonRightArrow})
    tw().to(o, s, {{"x", tweenArrowsFrom}, {"alpha", 0}}, backIn);
  tw().to(selectionDescriptionAll, s, {{"alpha", 0}});
  tw().to(selectionWeaponImgAll, s, {{"alpha", 0}});
  tw().to(viewTutorial, s, {{"alpha", 0}});
  tw().to(gun_Title, s, {{"y", 680}, {"alpha", 0}}, backIn);
  tw().to(selectionYellowLine, s, {{"y", 680}, {"alpha", 0}}, backIn);
  tw().to(selectionLengthFull, s, {{"y", tarvelSizeTabHiddenY}});
  tw().to(selectionLengthShort, s, {{"y", tarvelSizeTabHiddenY}});
  const std::string& dest = doc_.gotoThisFrameFromSelectionMenu;
  bool toMenu = dest == kHome || dest == kTutorials;
  // This tween ends last, so it carries the screen change. Towards home or the tutorials the
  // background fades in within 0.1 + 0.3 = 0.4 s; towards a weapon it fades out by 0.3 + 0.3 = 0.6
  // s. The other exit tweens are over after 0.3 s.
  tw().to(homeBkgdWeapSelect, 0.3, {{"alpha", toMenu ? 1.0 : 0.0}},
          TweenOptions{.delay = toMenu ? 0.1 : 0.3, .onComplete = [this] { moveToDesignatedFrame(); }});
}

void SelectionScreen::moveToDesignatedFrame() {
  hint01Added = hint02Added = false;
  hint01MC->removeFromParent();
  hint02MC->removeFromParent();
  viewTutorial->stop();
  // Listeners and tweens end before the parts are removed, so none of them acts on a part that has
  // left the document.
  killAllEventsOfWeaponSelectScreen();
  if (doc_.runtime().stage->focus() == gun_Title) doc_.runtime().stage->setFocus(nullptr);
  doc_.removeAllDisplayChildren();
  // This stays the last call: nothing of this screen is used after control passes to the next one.
  doc_.gotoScreen(doc_.gotoThisFrameFromSelectionMenu);
}

void SelectionScreen::killAllEventsOfWeaponSelectScreen() {
  scope_.clear();
}

// ---------------------------------------------------------------- names

void SelectionScreen::loadNames() {
  const auto& store = *doc_.mySharedObject;
  doc_.gunNameArray.clear();
  // The array follows carousel order, while the store key uses the row's nameNumber. A name
  // therefore stays with its weapon even if the carousel order changes.
  for (const auto* row : carousel())
    doc_.gunNameArray.push_back(
        platform::readText(store, keys::gunNameKey(row->carousel.nameNumber), row->carousel.defaultName));
  updateTextBox();
}

void SelectionScreen::updateTextBox() {
  // Places count from 1 and the array from 0, so place 3 reads entry 2.
  gun_Title->setText(doc_.gunNameArray[static_cast<std::size_t>(position() - 1)]);
}

void SelectionScreen::textInputHandler() {
  if (!doc_.canExecuteFunctionsSelection) return;
  userInteractingWithGunName = true;
  weapSelectBlackOut->visible = true;
  selectionSave->visible = true;
  selectionCancel->visible = true;
  tw().to(gun_Title, 1, {{"y", gunTitleFocusY}});
  tw().to(selectionYellowLine, 1, {{"y", yellowStripeFocusY}});
  tw().to(selectionSave, 1, {{"x", selectionSaveButtonVisibleX}, {"alpha", 1}});
  tw().to(selectionCancel, 1, {{"x", selectionCancelButtonVisibleX}, {"alpha", 1}});
  tw().to(weapSelectBlackOut, 1, {{"alpha", 0.7}});
  dismissHintAtOnce(1);
  // The variant hint is only hidden here, not marked as seen, so a later step can show it again.
  if (hint02Added) {
    tw().killTweensOf(hint02MC.get());
    hint02MC->alpha = 0;
    hint02MC->visible = false;
  }
  // The field takes the focus before the keyboard is asked for, so what is typed goes into it.
  doc_.runtime().stage->setFocus(gun_Title);
  doc_.device().requestSoftKeyboard();
}

void SelectionScreen::fl_SaveNameChange() {
  // Save and Cancel stay visible for 0.3 s while they slide away; a second press in that time does
  // nothing.
  if (!userInteractingWithGunName) return;
  doc_.gunNameArray[static_cast<std::size_t>(position() - 1)] = gun_Title->text();
  saveGunNameData();
  unTweenCancelAndSaveButtons();
}

void SelectionScreen::fl_CancelNameChange() {
  if (!userInteractingWithGunName) return;
  // The old name goes back into the box before the rename closes. Closing drops the focus, and a
  // keyboard notice that follows saves whatever the box holds.
  updateTextBox();
  unTweenCancelAndSaveButtons();
}

void SelectionScreen::userDeactivatedSoftKeyboard() {
  if (!doc_.canExecuteFunctionsSelection) return;
  // Closing the keyboard keeps the typed name, just as Save does; only Cancel discards it.
  doc_.gunNameArray[static_cast<std::size_t>(position() - 1)] = gun_Title->text();
  saveGunNameData();
  unTweenCancelAndSaveButtons();
}

void SelectionScreen::unTweenCancelAndSaveButtons() {
  // The flag is cleared before the focus is released at the end, so a keyboard notice arriving
  // from that no longer counts as part of a rename.
  bool wasRenaming = userInteractingWithGunName;
  userInteractingWithGunName = false;
  if (wasRenaming || selectionSave->visible) {
    // The buttons turn invisible only after their slide, so that the movement can be seen.
    tw().to(selectionSave, 0.3, {{"x", selectionButtonsHiddenX}, {"alpha", 0}},
            TweenOptions{.onComplete = [this] { selectionSave->visible = false; }});
    tw().to(selectionCancel, 0.3, {{"x", selectionButtonsHiddenX}, {"alpha", 0}},
            TweenOptions{.onComplete = [this] { selectionCancel->visible = false; }});
    tw().to(weapSelectBlackOut, 0.3, {{"alpha", 0}},
            TweenOptions{.onComplete = [this] { weapSelectBlackOut->visible = false; }});
    tw().to(gun_Title, 0.3, {{"y", gunTitleInitialY}});
    tw().to(selectionYellowLine, 0.3, {{"y", yellowStripeInitialY}});
  }
  // Closing the rename closes the keyboard; its closing notice then finds nothing to do.
  if (doc_.runtime().stage->focus() == gun_Title) doc_.runtime().stage->setFocus(nullptr);
}

void SelectionScreen::saveGunNameData() {
  auto& store = *doc_.mySharedObject;
  const auto rows = carousel();
  // Writes the name of each carousel place, not just the edited one, and flushes once afterwards.
  // It relies on loadNames having filled gunNameArray in the same order as the rows.
  for (std::size_t i = 0; i < rows.size(); ++i)
    store.setText(keys::gunNameKey(rows[i]->carousel.nameNumber), doc_.gunNameArray[i]);
  doc_.flushStore();
}

}  // namespace tarvels::app
