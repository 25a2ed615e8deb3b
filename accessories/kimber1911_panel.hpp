#pragma once
#include "accessory_panel.hpp"
#include "platform/core/display.hpp"

namespace tarvels::accessories {

// The Kimber 1911's panel: six grip colours, a compensator in two colours
// that steadies the pistol, a light, and a text engraved on the slide in one
// of five colours, typed with the soft keyboard while the panel stands raised
// clear of it. Parts slide without fading; there is no quiet period, and the
// compensator's change runs again silently at 0.1 s.
class Kimber1911Panel : public AccessoryPanel {
 public:
  static constexpr const char* kClassName = "acc_Kim1911_Bkgd";
  static constexpr const char* kHint = "ENTER TEXT";
  static constexpr const char* kTextKey = "slideTextInputKim1911Data";
  static constexpr const char* kColourKey = "engravingColorEquipedKim1911Data";
  static constexpr int kMaxTextChars = 24;
  static constexpr std::uint32_t kEngravingColours[5] = {0x3B3E43, 0x1B1C24, 0xCACACA, 0x362C27, 0x900A73};
  explicit Kimber1911Panel(platform::Runtime& rt);

  std::shared_ptr<platform::TextField> enter_Slide_txt;
  std::shared_ptr<platform::MovieClip> acc_Btn_Engraving;
  std::shared_ptr<platform::DisplayObject> acc_ColorBoxes_Engraving, engravingSelectBox;
  std::vector<std::shared_ptr<platform::DisplayObject>> engravingSwatches;

  std::string slideTextInput, slideText;
  int engravingColorEquiped = 1;
  double gameMenuStageY = 0, gameMenuStageTextFocusY = 0;
  bool editing() const { return editing_; }

  // The field's handlers and the engraving's steps.
  void tweenUpChallengeInputBox();
  void userInputingChallengerNumber();
  void userNotInteractingWithChallngerNumber();
  void userNotInteractingWithChallngerSoftKeyboard();
  void fl_acc_Btn_Engraving();
  void matchSlideTextToInput();
  void tweenGameAllBackToInitialLocation();
  void updateSlideText();
  void setUpEngravingColor();

  // Leaving the screen mid-edit: the keyboard goes, nothing is committed.
  void cleanup() override;

  // A text as the engraving keeps it: no control characters or line breaks,
  // at most kMaxTextChars characters.
  static std::string engravable(const std::string& text);

 protected:
  void setUpOwnFirst() override;

 private:
  void rise();
  void commit(bool dropFocus);
  std::shared_ptr<platform::DisplayObject> slideTextAll() const;
  bool editing_ = false;
  bool showingHint_ = false;
};

const PanelRows& kimber1911PanelRows();
void registerKimber1911Panel(screens::CompanionRegistry& registry);

}  // namespace tarvels::accessories
