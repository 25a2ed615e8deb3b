#pragma once
#include <memory>
#include <string>

#include "app_document.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::app {

// Plays the demonstration set of the weapon last shown on the selection
// screen: one step a frame of the set clip, its text beside it; arrows and
// swipes step without wrapping.
class TutorialBrowser : public ScreenController, public std::enable_shared_from_this<TutorialBrowser> {
 public:
  using Clip = std::shared_ptr<platform::MovieClip>;
  using Obj = std::shared_ptr<platform::DisplayObject>;

  static std::shared_ptr<TutorialBrowser> build(AppDocument& doc);
  ~TutorialBrowser() override;

  Obj homeBkgd, tutorialBack, tutorialShadow01, tutorialLeftBracket, tutorialRightBracket;
  Obj tutorialLeftArrow, tutorialRightArrow;
  Clip tutorialVisualAll, tutorialDescriptionAll;

  int selectedTutorial = 0;
  std::string mcNameTutorial, mcNameDescription;
  int bkgdIndex = 0;
  double closeSpeedTutorial = 0.3;
  bool trackTutorialSwipeMouseMovements = false;
  double initialTutorialUserFingerLocationX = 0, initialTutorialUserFingerLocationY = 0;
  double swipeTutorialXthreshold = 0;

  void gotoNextTutorialRight();
  void gotoPrevTutorialLeft();
  void checkArrowVisibility();
  void beginPlayingVideo();
  void fl_tutorialBack();
  void reverseTutorialTweens();
  void moveToDesignatedFrameTutorials();

 private:
  explicit TutorialBrowser(AppDocument& doc) : doc_(doc) {}
  void enter();
  Clip createSet(const std::string& className, const char* what);
  Clip stepClip() const;
  void killAllEventsOfTutorialScreen();

  AppDocument& doc_;
  // Everything the browser starts; its callbacks may use the browser directly.
  platform::OwnerScope scope_{this, &doc_.runtime().tweens};
  platform::OwnerScope::Tweens tw() { return scope_.tweens(); }
  bool left_ = false;
};

}  // namespace tarvels::app
