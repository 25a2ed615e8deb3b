#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app_document.hpp"
#include "platform/tween/owner_scope.hpp"

namespace tarvels::app {

// The weapon selection carousel with its length tabs, hints and the user's
// weapon names: one weapon at a time, stepped by arrows or swipes (wrapping),
// opened by a tap on its picture.
class SelectionScreen : public ScreenController, public std::enable_shared_from_this<SelectionScreen> {
 public:
  using Clip = std::shared_ptr<platform::MovieClip>;
  using Obj = std::shared_ptr<platform::DisplayObject>;

  static std::shared_ptr<SelectionScreen> build(AppDocument& doc);
  ~SelectionScreen() override;

  // Placed parts.
  Obj homeBkgdWeapSelect, selectionBack, selecitonShadow01, selectionLeftBracket, selectionRightBracket;
  Clip selectionDescriptionAll, selectionWeaponImgAll;
  Obj selecitonLeftArrow, selecitonRightArrow;
  Clip viewTutorial, selectionLengthFull, selectionLengthShort;
  Obj sizeTabMaskFull, sizeTabMaskShort;
  std::shared_ptr<platform::TextField> gun_Title;
  Obj selectionYellowLine, selectionSave, selectionCancel, weapSelectBlackOut;

  // Screen state.
  double closeSpeedSelection = 0.3;
  double tweenArrowsFrom = 0;
  bool userIsSwiping = false;
  bool trackSwipeMouseMovements = false;
  double initialUserFingerLocationX = 0, initialUserFingerLocationY = 0;
  double swipeXthreshold = 0;
  double fingerMoveUnselect = 25;
  int frameToGoToOnLaunch = 1;
  int tarvelSize = 1;
  double tarvelSizeTabVisibleY = 0, tarvelSizeTabHiddenY = 0;
  std::shared_ptr<platform::Sprite> hint01MC, hint02MC;
  Obj hint01Graphic, hint02Graphic;
  bool hint01Added = false, hint02Added = false;
  int displayHint01 = 1, displayHint02 = 1;
  // Names.
  double gunTitleInitialY = 0, yellowStripeInitialY = 0;
  double gunTitleFocusY = 66, yellowStripeFocusY = 119;
  double selectionSaveButtonVisibleX = 0, selectionCancelButtonVisibleX = 0;
  double selectionButtonsHiddenX = 1200;
  bool userInteractingWithGunName = false;

  int position() const { return selectionWeaponImgAll->currentFrame(); }
  bool hasVariants() const;
  Clip weaponImg() const;

  void gotoNextWeaponRight();
  void gotoPrevWeaponLeft();
  void toggleActiveTarvelSizeTab();
  void toggleWeaponSizeTabVisibility();
  // Shows the weapon's own drawing in place of the simple picture once it exists.
  void dressWeaponImg();
  // Where every weapon's picture is fitted by what it shows, in the picture's units.
  static constexpr platform::Rect kPictureBand{-270, -115, 540, 250, false};
  void fl_selectFullSizeTarvel();
  void fl_selectShortSizeTarvel();
  void checkForGunNameHint();
  void checkForVariantHint();
  void dismissHint(int which);
  void dismissHintAtOnce(int which);
  void reverseSelectionTweens();
  void moveToDesignatedFrame();
  // Names.
  void updateTextBox();
  void textInputHandler();
  void fl_SaveNameChange();
  void fl_CancelNameChange();
  void userDeactivatedSoftKeyboard();
  void unTweenCancelAndSaveButtons();
  void saveGunNameData();

 private:
  explicit SelectionScreen(AppDocument& doc) : doc_(doc) {}
  void bindParts();
  void enter();
  void loadNames();
  void afterStep();
  void bindWeaponImg();
  void onWeaponImgRelease();
  void tweenInSelectionControls();
  void killAllEventsOfWeaponSelectScreen();
  void onStagePress(const platform::TouchEvent& e);
  void onStageMove(const platform::TouchEvent& e);
  void onStageRelease();

  // A copy of the picture img showing its full length.
  Clip fullLengthPicture(const platform::MovieClip& img) const;
  // Cleans up the weapon's clip shown as the picture and takes it away.
  void dropWeaponArt();
  // The row whose weapon the picture img shows at a carousel place (its short
  // length where that shows), and that weapon's drawing.
  const WeaponScreenRow* rowShownBy(const platform::MovieClip& img, int place) const;
  std::shared_ptr<const platform::SymbolDef> artSymbol(const platform::MovieClip& img, int place) const;
  // Shows in img the weapon's own clip in place of the simple picture where it has one; the clip, or null.
  Obj dress(platform::MovieClip& img, int place, const PartFactory*& factory);
  // The pictures either side of this one, hidden and drawn ahead.
  struct Neighbour {
    int place;
    std::string length;
    Clip pictures;
    Obj art;
    const PartFactory* factory;
  };
  std::vector<Neighbour> neighbours_;
  void prepareNeighbours();
  void dropNeighbour(Neighbour& n);
  void dropNeighbours();

  AppDocument& doc_;
  std::weak_ptr<platform::DisplayObject> weaponArt_;
  const PartFactory* weaponArtFactory_ = nullptr;
  // Everything the screen starts; its callbacks may use the screen directly.
  platform::OwnerScope scope_{this, &doc_.runtime().tweens};
  platform::OwnerScope::Tweens tw() { return scope_.tweens(); }
  bool left_ = false;
};

}  // namespace tarvels::app
