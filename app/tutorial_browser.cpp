/*
 * Runs the tutorial screen from entry to exit. On entry it picks up the objects placed on the
 * document, creates the picture set and the text set of the weapon chosen last, and starts the
 * opening tweens and the listeners. Arrows and swipes end in the same two step methods, which move
 * both sets together and then refresh the arrows. Back plays closing tweens, and the end of one of
 * them removes the sets and opens the next screen. Listeners and tweens go through scope_, which
 * is cleared on the way out.
 */
#include "tutorial_browser.hpp"

#include "platform/base/log.hpp"
#include "platform/store/default_read.hpp"
#include "store_keys.hpp"

namespace tarvels::app {

using platform::DisplayObject;
using platform::Ease;
using platform::MovieClip;
using platform::TweenOptions;

std::shared_ptr<TutorialBrowser> TutorialBrowser::build(AppDocument& doc) {
  std::shared_ptr<TutorialBrowser> t(new TutorialBrowser(doc));
  // Kept out of the constructor because enable_shared_from_this works only once a shared_ptr owns
  // the object.
  t->enter();
  return t;
}

// Covers a browser dropped without the Back path; after a normal exit the scope has already been
// cleared once.
TutorialBrowser::~TutorialBrowser() { killAllEventsOfTutorialScreen(); }

// Returns a stopped clip and never null, so callers use the result untested. An unknown name and
// an object that is not a MovieClip both end in the fallback below.
TutorialBrowser::Clip TutorialBrowser::createSet(const std::string& className, const char* what) {
  auto& rt = doc_.runtime();
  Clip clip;
  if (rt.classes.hasClass(className) || rt.symbols.has(className))
    clip = std::dynamic_pointer_cast<MovieClip>(rt.classes.create(className));
  if (!clip) {
    // A set that failed to load shows one empty frame rather than nothing at all.
    platform::trace(std::string("tutorials: no ") + what + " " + className);
    platform::SymbolDef empty;
    empty.name = className;
    empty.frames.resize(1);
    // checkArrowVisibility() goes by this label; with a single frame it hides both arrows.
    empty.frames[0].label = "firstFrame";
    clip = std::make_shared<MovieClip>(rt, std::make_shared<const platform::SymbolDef>(std::move(empty)));
  }
  clip->stop();
  return clip;
}

void TutorialBrowser::enter() {
  auto& rt = doc_.runtime();
  homeBkgd = doc_.placed("homeBkgd");
  tutorialBack = doc_.placed("tutorialBack");
  tutorialShadow01 = doc_.placed("tutorialShadow01");
  tutorialLeftBracket = doc_.placed("tutorialLeftBracket");
  tutorialRightBracket = doc_.placed("tutorialRightBracket");
  tutorialLeftArrow = doc_.placed("tutorialLeftArrow");
  tutorialRightArrow = doc_.placed("tutorialRightArrow");
  trackTutorialSwipeMouseMovements = false;
  // The travel that counts as one swipe step: 170 on a stage 1020 wide.
  swipeTutorialXthreshold = rt.stage->stageWidth / 6;

  // The stored position counts from 1 and this index from 0, hence the + 1 in the lookup: a stored
  // 3 becomes 2 here and asks for carouselAt(3).
  selectedTutorial = static_cast<int>(platform::read(*doc_.mySharedObject, keys::lastGunSelected())) - 1;
  const weapons::CarouselPlace& place = carouselAt(selectedTutorial + 1).carousel;
  mcNameTutorial = std::string(place.tutorialSet);
  mcNameDescription = std::string(place.tutorialText);
  tutorialVisualAll = createSet(mcNameTutorial, "demonstration set");
  tutorialVisualAll->name = "tutorialVisualAll";
  tutorialDescriptionAll = createSet(mcNameDescription, "step texts");
  tutorialDescriptionAll->name = "tutorialDescriptionAll";

  // The pictures go directly above the background and so below whatever already stood over it; the
  // texts are added on top of everything.
  bkgdIndex = doc_.getChildIndex(homeBkgd.get());
  doc_.addChildAt(tutorialVisualAll, bkgdIndex + 1);
  double w = tutorialVisualAll->width();
  // A set without width, such as the empty fallback, keeps its scale.
  if (w > 0) {
    // Uniformly to 0.415 of its width.
    tutorialVisualAll->scaleX *= 0.415;
    tutorialVisualAll->scaleY *= 0.415;
  }
  tutorialVisualAll->x = 547.8;
  tutorialVisualAll->y = 207.5;
  doc_.addChild(tutorialDescriptionAll);
  tutorialDescriptionAll->x = 507;
  tutorialDescriptionAll->y = 480;

  doc_.canExecuteFunctionsTutorial = true;
  closeSpeedTutorial = 0.3;
  checkArrowVisibility();
  // Held still during the opening; beginPlayingVideo() starts it.
  if (auto step = stepClip()) step->stop();
  if (auto d = std::dynamic_pointer_cast<MovieClip>(tutorialDescriptionAll->getChildByName("induvidualDescriptions")))
    d->stop();

  scope_.on(*this, tutorialBack, platform::MouseEvents::CLICK, "fl_tutorialBack",
            [](TutorialBrowser& t, platform::Event&) { t.fl_tutorialBack(); });

  // These tweens run from the given values to the ones the objects hold now, so the positions and
  // scale above must be set first.
  tw().from(tutorialBack, 1, {{"x", -tutorialBack->width()}});
  // The demonstration starts when this one-second slide ends. The delayed fades are over by then,
  // at 0.3 + 0.5 = 0.8 s.
  tw().from(tutorialShadow01, 1, {{"x", -tutorialShadow01->width()}},
            TweenOptions{.onComplete = [this] { beginPlayingVideo(); }});
  tw().from(tutorialLeftBracket, 0.5, {{"x", 512}, {"alpha", 0}});
  tw().from(tutorialRightBracket, 0.5, {{"x", 512}, {"alpha", 0}});
  tw().from(tutorialDescriptionAll, 0.5, {{"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(tutorialVisualAll, 0.5, {{"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(tutorialLeftArrow, 0.5, {{"x", 512}, {"alpha", 0}}, TweenOptions{.delay = 0.3});
  tw().from(tutorialRightArrow, 0.5, {{"x", 512}, {"alpha", 0}}, TweenOptions{.delay = 0.3});

  scope_.on(*this, tutorialRightArrow, platform::TouchEvents::TOUCH_BEGIN, "fl_AdvanceToNextVideo",
            [](TutorialBrowser& t, platform::Event&) { t.gotoNextTutorialRight(); });
  scope_.on(*this, tutorialLeftArrow, platform::TouchEvents::TOUCH_BEGIN, "fl_AdvanceToPrevVideo",
            [](TutorialBrowser& t, platform::Event&) { t.gotoPrevTutorialLeft(); });
  auto stage = std::static_pointer_cast<DisplayObject>(rt.stage);
  using platform::TouchEvent;
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_BEGIN, "tutorial_UserInitiatesStageClick",
                        [](TutorialBrowser& t, TouchEvent& te) {
                          if (!te.isPrimaryTouchPoint) return;
                          t.initialTutorialUserFingerLocationX = te.stageX;
                          t.initialTutorialUserFingerLocationY = te.stageY;
                          t.trackTutorialSwipeMouseMovements = true;
                        });
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_MOVE, "tutorial_UserSwipingOnStage",
                        [](TutorialBrowser& t, TouchEvent& te) {
                          if (!te.isPrimaryTouchPoint || !t.trackTutorialSwipeMouseMovements) return;
                          // Each step moves the start point by one threshold, so a long drag steps
                          // repeatedly. With a threshold of 170 and a press at 500, passing 670
                          // goes back one step and passing 840 another. One move event makes one
                          // step at most, however far it jumps.
                          if (te.stageX > t.initialTutorialUserFingerLocationX + t.swipeTutorialXthreshold) {
                            t.gotoPrevTutorialLeft();
                            t.initialTutorialUserFingerLocationX += t.swipeTutorialXthreshold;
                          } else if (te.stageX < t.initialTutorialUserFingerLocationX - t.swipeTutorialXthreshold) {
                            t.gotoNextTutorialRight();
                            t.initialTutorialUserFingerLocationX -= t.swipeTutorialXthreshold;
                          }
                        });
  scope_.on<TouchEvent>(*this, stage, platform::TouchEvents::TOUCH_END, "tutorial_UserEndsStageClick",
                        [](TutorialBrowser& t, TouchEvent& te) {
                          if (!te.isPrimaryTouchPoint) return;
                          t.trackTutorialSwipeMouseMovements = false;
                          t.initialTutorialUserFingerLocationX = t.initialTutorialUserFingerLocationY = 0;
                        });
}

// Looked up at every call because each frame of the set may hold a clip of its own. The result is
// null when the frame has no such child or it is not a MovieClip, so callers test it. The set
// itself must still exist.
TutorialBrowser::Clip TutorialBrowser::stepClip() const {
  return std::dynamic_pointer_cast<MovieClip>(tutorialVisualAll->getChildByName("induvidualMovies"));
}

// The ends are recognised by frame label. The "firstFrame" test comes last so that it overrides
// the general case, which would show both arrows.
void TutorialBrowser::checkArrowVisibility() {
  const std::string label = tutorialVisualAll->currentFrameLabel();
  if (label != "lastFrame") {
    tutorialLeftArrow->visible = true;
    tutorialRightArrow->visible = true;
  } else {
    tutorialRightArrow->visible = false;
    tutorialLeftArrow->visible = true;
  }
  if (label == "firstFrame") {
    tutorialRightArrow->visible = tutorialVisualAll->totalFrames() > 1;
    tutorialLeftArrow->visible = false;
  }
}

// The picture set alone decides whether there is a next step, and the texts follow it, so both
// sets need their frames in the same order. The frame count stops a set that lacks the "lastFrame"
// label. At the end a swipe changes nothing.
void TutorialBrowser::gotoNextTutorialRight() {
  if (tutorialVisualAll->currentFrameLabel() != "lastFrame" &&
      tutorialVisualAll->currentFrame() < tutorialVisualAll->totalFrames()) {
    tutorialVisualAll->nextFrame();
    tutorialDescriptionAll->nextFrame();
  }
  checkArrowVisibility();
}

void TutorialBrowser::gotoPrevTutorialLeft() {
  if (tutorialVisualAll->currentFrameLabel() != "firstFrame" && tutorialVisualAll->currentFrame() > 1) {
    tutorialVisualAll->prevFrame();
    tutorialDescriptionAll->prevFrame();
  }
  checkArrowVisibility();
}

void TutorialBrowser::beginPlayingVideo() {
  if (auto step = stepClip()) step->play();
}

void TutorialBrowser::fl_tutorialBack() {
  // Set in enter() and dropped when the closing starts, so a second click during the closing
  // tweens does nothing.
  if (!doc_.canExecuteFunctionsTutorial) return;
  if (auto step = stepClip()) step->stop();
  tutorialDescriptionAll->stop();
  if (auto d = std::dynamic_pointer_cast<MovieClip>(tutorialDescriptionAll->getChildByName("induvidualDescriptions")))
    d->stop();
  // Kept on the document until moveToDesignatedFrameTutorials() reads it after the tweens.
  doc_.gotoThisFrameFromTutorial = std::string(kWeaponSelect);
  reverseTutorialTweens();
}

void TutorialBrowser::reverseTutorialTweens() {
  // Guards the closing itself, since this method can also be called without passing the check in
  // fl_tutorialBack().
  if (left_) return;
  left_ = true;
  doc_.canExecuteFunctionsTutorial = false;
  const double s = closeSpeedTutorial;
  const TweenOptions backIn{.ease = Ease::BackIn};
  tw().to(tutorialBack, s, {{"x", -tutorialBack->width()}});
  tw().to(tutorialShadow01, s, {{"x", -tutorialShadow01->width()}});
  for (const auto& o : {tutorialLeftBracket, tutorialRightBracket, tutorialLeftArrow, tutorialRightArrow})
    tw().to(o, s, {{"x", 512}, {"alpha", 0}}, backIn);
  tw().to(tutorialDescriptionAll, s, {{"alpha", 0}});
  // Takes 0.5 s, while the background tween below ends the screen after 0.3 s, so the shrinking is
  // cut short.
  tw().to(tutorialVisualAll, 0.5, {{"scaleX", 0}, {"scaleY", 0}});
  tw().to(homeBkgd, 0.3, {{"alpha", 1}}, TweenOptions{.onComplete = [this] { moveToDesignatedFrameTutorials(); }});
}

// Ends the screen: the sets go first, then the listeners, then the document's children, and the
// next screen is opened last. Afterwards both set pointers are null, so the step methods and
// stepClip(), which use them untested, must not be called again.
void TutorialBrowser::moveToDesignatedFrameTutorials() {
  if (tutorialVisualAll) {
    // The shrink tween still has about 0.2 s to run at this point and must not go on driving a
    // removed clip.
    tw().killTweensOf(tutorialVisualAll.get());
    tutorialVisualAll->removeFromParent();
  }
  if (tutorialDescriptionAll) tutorialDescriptionAll->removeFromParent();
  tutorialVisualAll = nullptr;
  tutorialDescriptionAll = nullptr;
  killAllEventsOfTutorialScreen();
  doc_.removeAllDisplayChildren();
  // An empty destination falls back to the weapon selection.
  doc_.gotoScreen(doc_.gotoThisFrameFromTutorial.empty() ? std::string(kWeaponSelect)
                                                         : doc_.gotoThisFrameFromTutorial);
}

void TutorialBrowser::killAllEventsOfTutorialScreen() {
  scope_.clear();
}

}  // namespace tarvels::app
