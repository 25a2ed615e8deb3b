#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "accessories/panel_companion.hpp"
#include "accessories/panel_rows.hpp"
#include "platform/core/display.hpp"
#include "platform/sound/sound_channel.hpp"
#include "platform/tween/owner_scope.hpp"
#include "screens/companion_registry.hpp"
#include "screens/screen_host.hpp"
#include "weapons/automatic/two_stage_trigger_clip.hpp"
#include "weapons/core/clip_sounds.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::weapons {
class LightWidget;
class GripWidget;
}  // namespace tarvels::weapons

namespace tarvels::accessories {

// A weapon screen's accessory panel: a drawn board whose buttons fit, remove
// and colour the parts of the screen's weapon clip, set the clip's
// suppressed-fire and holding flags, and store every choice at once (a flush
// after each write). The screen places, shows, hides and tears it down; the
// panel reaches the clip only through the clip's slot and the store only
// through its host.
//
// The steps are written once here and read the panel's rows: a fitted slot's
// click, its 1 s slide and its end step, the instant apply of the set-up,
// colour rows, choice slots, couplings, the side boards and the holding check.
// A panel's own class adds only what is its own.
class AccessoryPanel : public platform::MovieClip, public PanelCompanion, public weapons::GripCheckingPanel {
 public:
  static constexpr const char* kScrewOn = "accys_Sound_Silencer_Screw_On";
  static constexpr const char* kScrewOff = "accys_Sound_Silencer_Screw_Off";
  static constexpr const char* kSlideOn = "accys_Sound_Accy_Slide_On";
  static constexpr const char* kSlideOff = "accys_Sound_Accy_Slide_Off";
  static constexpr const char* kShuffle = "accys_Sound_Shuffle";

  AccessoryPanel(platform::Runtime& rt, const PanelRows& rows);
  ~AccessoryPanel() override;

  // The panel's first-frame script: run once, after the weapon clip's set-up,
  // with the host whose store and slots it works with.
  void setUp(screens::ScreenHost& host);

  // ---- the companion's side
  std::shared_ptr<platform::DisplayObject> display() const override;
  std::shared_ptr<platform::DisplayObject> closeButton() const override { return acc_Btn_Equip; }
  void setLeftyFlip(bool lefty) override;
  // The board, and each side board out (or sliding out) where its slide ends.
  std::vector<platform::Rect> boards() const override;

  // ---- fields the host and the clips use
  bool leftyFlip = false;
  bool initialSetUp = false;
  bool canExecuteAccyFunctions = false;
  // The channel of the last sound the panel started; earlier ones play out.
  std::shared_ptr<platform::SoundChannel> SoundChannel1;
  std::shared_ptr<platform::DisplayObject> acc_Bkgd, acc_Btn_Equip;

  // Removes every click listener the set-up registered. Idempotent.
  void killAllEventsOfAccys();
  // The clip's holdingGrip from the panel's holding rule.
  void checkForStageHoldingGrip() override;
  void killSoundChannel1Audio();
  void setInitialSetupFalse() { initialSetUp = false; }

  // ---- a fitted slot as it stands
  struct Fitted {
    const FittedSlot* row = nullptr;
    int code = 1;
    bool animating = false;
    double equipedX = 0, stagingX = 0;
    std::shared_ptr<platform::DisplayObject> part;
    std::shared_ptr<platform::MovieClip> partClip;  // the part as a clip, where it has frames
    std::shared_ptr<platform::DisplayObject> second, tapArea;
    double secondEquipedX = 0, secondStagingX = 0;
    std::shared_ptr<platform::MovieClip> button;
    int colour = 1;
    std::shared_ptr<platform::DisplayObject> board, selectBox;
    std::vector<std::shared_ptr<platform::DisplayObject>> swatches;
  };
  struct Choice {
    const ChoiceSlot* row = nullptr;
    int code = 1;
    std::shared_ptr<platform::MovieClip> part;
    std::vector<std::shared_ptr<platform::MovieClip>> alsoParts;
    std::vector<std::shared_ptr<platform::DisplayObject>> buttons;
    std::shared_ptr<platform::DisplayObject> selectBox;
  };
  Fitted& fitted(const std::string& name);
  const Fitted& fitted(const std::string& name) const;
  Choice& choice(const std::string& codeField);
  const std::vector<Fitted>& fittedSlots() const { return fitted_; }

  // The framework's operations on a slot (fl_acc_Btn_<Part>_OnAndOff,
  // toggle<Part>, stop<Part>Activity, setUp<Part>, setUp<Part>Color, and a
  // choice's setUp<Part>).
  void clickFitted(Fitted& s);
  void toggleFitted(Fitted& s);
  void stopActivity(Fitted& s);
  void setUpFitted(Fitted& s);
  void chooseColour(Fitted& s, int n);
  void setUpColour(Fitted& s);
  void choose(Choice& c, int n);
  void setUpChoice(Choice& c);
  // A coupling's act: a fitted slot goes off by its own toggle (an idle one
  // slides away with its sound, a busy one ends its slide as a removal).
  void clearSlot(Fitted& s);

  // Where a side board stands when out, on the side leftyFlip gives.
  double sideBoardOutX(const platform::DisplayObject& board) const;

 protected:
  // A fitted slot's click may run only under the panel's own conditions.
  virtual bool clickAllowed(Fitted&) { return true; }
  // After every click on a fitted slot's button, whether or not it changed anything.
  virtual void afterFittedClick(Fitted&) {}
  // A click has flipped the slot's code; its toggle runs next.
  virtual void beforeClickedToggle(Fitted&) {}
  // A toggle that started its slide, after the slide and the slot's couplings began.
  virtual void afterToggle(Fitted&) {}
  // A swatch tap has applied its colour.
  virtual void colourChosen(Fitted&) {}
  // Where the slot's part stands fitted: where it was placed, unless the panel says otherwise.
  virtual double fittedX(const Fitted& s) const { return s.equipedX; }
  // True while setUp runs (before any scheduled re-apply).
  bool settingUp() const { return settingUp_; }
  // The panel's own steps of its set-up: before the slots, and after them.
  virtual void setUpOwnFirst() {}
  virtual void setUpOwnLast() {}
  // Listening for clicks on a panel child, removed by killAllEventsOfAccys.
  void onClick(const std::shared_ptr<platform::DisplayObject>& target, const std::string& name,
               std::function<void()> fn);
  void playSound(const std::string& name);
  void writeKey(const std::string& key, std::int64_t value);
  void writeText(const std::string& key, const std::string& value);
  // The reading rule of every panel key: 1..max, anything else reads 1.
  int readCode(const std::string& key, int max) const;
  std::string readStoredText(const std::string& key) const;
  // A side board's 1 s slides out beside the board and back to rest (then hidden).
  void slideBoardOut(const std::shared_ptr<platform::DisplayObject>& board, std::function<void()> out = {});
  void slideBoardBack(const std::shared_ptr<platform::DisplayObject>& board, std::function<void()> hidden = {},
                      double delay = 0);
  void boardAtRest(const std::shared_ptr<platform::DisplayObject>& board);
  weapons::WeaponClip* clip() const;
  screens::ScreenHost& host() const { return *host_; }
  void setGuard(bool on) override { canExecuteAccyFunctions = on; }
  void killPending(platform::TweenEngine& engine) override;
  void cleanup() override { killAllEventsOfAccys(); }

  const PanelRows& rows_;
  platform::OwnerScope scope_{this, &runtimeOrNull()->tweens};
  weapons::ClipSounds sounds_{*this};

 private:
  void lightOff(Fitted& s);
  weapons::GripWidget* gripWidget() const;
  void runCouplings(const Choice& c);
  void runFitCouplings(const Fitted& s);
  bool partTermHolds(const PartTerm& t);
  void reapplySilently(Fitted& s);
  void showButton(Fitted& s, bool active);
  void standBoardForHand();

  screens::ScreenHost* host_ = nullptr;
  bool settingUp_ = false;
  std::vector<Fitted> fitted_;
  std::vector<Choice> choices_;
  std::vector<std::shared_ptr<platform::DisplayObject>> boardsOut_;
  double boardShifted_ = 0;  // how far the board's children stand from where they were drawn
  mutable std::map<const platform::DisplayObject*, double> boardWidths_;
};

// The class of a panel P(rt) for the shell: set up with the screen's view of
// its document, its listeners taken away at the shell's teardown.
template <class P>
screens::CompanionClass panelClassOf() {
  return {
      [](platform::Runtime& rt) { return std::make_shared<P>(rt); },
      [](screens::Companion& c, screens::ScreenHost& host, const screens::CompanionDevices&) {
        static_cast<P&>(c).setUp(host);
      },
      [](screens::Companion& c) { static_cast<P&>(c).killAllEventsOfAccys(); },
  };
}

}  // namespace tarvels::accessories
