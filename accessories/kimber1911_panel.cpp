/*
 * Describes the grip, compensator and light as one static table for the base panel, and adds an
 * engraved text with its own colour. A press or focus on the field raises the panel and sets
 * editing_. Lost focus, a closed soft keyboard or the engraving button leads to commit, which
 * filters the text, draws it on the slide, stores it and schedules the lowering. slideText holds
 * what is engraved, while slideTextInput holds what the field shows, which may be the hint.
 */
#include "kimber1911_panel.hpp"

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/device/device_services.hpp"

namespace tarvels::accessories {

namespace {
// The first name is the field setUpEngravingColor tints; the other two take the text but keep
// their own colours.
constexpr const char* kTextFields[] = {"txt_Slide_Engraving_Main", "txt_Slide_Engraving_Highlight",
                                       "txt_Slide_Engraving_Shadow"};
// A swatch's place here plus one is the stored colour code, which also indexes kEngravingColours,
// so both lists must keep the same order and length.
constexpr const char* kEngravingSwatches[] = {"acc_Btn_Gray", "acc_Btn_Black", "acc_Btn_White", "acc_Btn_Brown",
                                              "acc_Btn_Pink"};
// Keys of the two delayed calls, by which a later step can cancel them.
constexpr const char* kSelectCall = "selectWholeText";
constexpr const char* kLowerCall = "tweenGameAllBackToInitialLocation";

// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x900A73 gives 144/255, 10/255 and
// 115/255.
platform::Color colourOf(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, 1};
}
}  // namespace

void registerKimber1911Panel(screens::CompanionRegistry& registry) {
  registry.addCompanion(Kimber1911Panel::kClassName, panelClassOf<Kimber1911Panel>());
}

const PanelRows& kimber1911PanelRows() {
  static const PanelRows rows{
      .className = Kimber1911Panel::kClassName,
      .clipSlot = "stage_1911Kimber",
      .style = {.fades = false, .quietPeriod = false, .reapply = StartReapply::AtTenthOfASecond},
      .choices = {{.codeField = "gripEquiped",
                   .storeKey = "gripEquipedKim1911Data",
                   .part = "pistol1911LowerSeeThrough",
                   .buttons = {"acc_Grip_Black", "acc_Grip_Brown", "acc_Grip_Green", "acc_Grip_Pink",
                               "acc_Grip_White", "acc_Grip_Wood"},
                   .selectBox = "acc_Swatch_Select_Box"}},
      .fitted =
          {
              {.name = "Compensator", .codeField = "compensatorEquiped",
               .storeKey = "compensatorEquipedKim1911Data", .part = "mc_ChargingHandle.acc_Compensator",
               .button = "acc_Btn_Compensator", .stagingOffset = 600, .screws = true,
               .effects = {.holdsGrip = true},
               .colour = ColourRow{.codeField = "compensatorColorEquiped",
                                   .storeKey = "compensatorColorEquipedKim1911Data",
                                   .board = "acc_ColorBoxes_Comp",
                                   .swatches = {"acc_Btn_Black", "acc_Btn_Silver"}}},
              {.name = "Light", .codeField = "light01Equiped", .storeKey = "light01EquipedKim1911Data",
               .part = "acc_Flashlight01_All", .button = "acc_Btn_Light", .stagingOffset = 600,
               .effects = {.light = "acc_Flashlight01_All"}, .reappliedAtStart = false},
          },
  };
  return rows;
}

Kimber1911Panel::Kimber1911Panel(platform::Runtime& rt) : AccessoryPanel(rt, kimber1911PanelRows()) {
  enter_Slide_txt = part<platform::TextField>("enter_Slide_txt");
  acc_Btn_Engraving = part<platform::MovieClip>("acc_Btn_Engraving");
  acc_ColorBoxes_Engraving = part("acc_ColorBoxes_Engraving");
  engravingSelectBox = part("acc_ColorBoxes_Engraving.acc_Swatch_Select_Box");
  for (const char* s : kEngravingSwatches) engravingSwatches.push_back(part(std::string("acc_ColorBoxes_Engraving.") + s));
}

// Walks the UTF-8 text one character at a time, so the limit counts characters, not bytes: 24
// three-byte characters pass as 72 bytes. Control characters are skipped without counting towards
// it.
std::string Kimber1911Panel::engravable(const std::string& text) {
  std::string out;
  int chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so
    // three; 0xF0 >> 3 is 30, so four. Any other byte of 0x80 or more is taken alone, so the loop
    // still moves on.
    std::size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut short by the end of the text is dropped rather than copied in part.
    if (i + len > text.size()) break;
    const bool control = len == 1 && (c < 0x20 || c == 0x7f);
    if (!control) {
      if (chars == kMaxTextChars) break;
      out.append(text, i, len);
      ++chars;
    }
    i += len;
  }
  return out;
}

// Null when there is no clip or the path finds nothing, so callers test the result before use.
std::shared_ptr<platform::DisplayObject> Kimber1911Panel::slideTextAll() const {
  auto* c = clip();
  return c ? c->findByPath("mc_ChargingHandle.mc_Slide_Text_All") : nullptr;
}

void Kimber1911Panel::setUpOwnFirst() {
  enter_Slide_txt->maxChars = kMaxTextChars;
  enter_Slide_txt->multiline = false;
  // The resting height has to be read before anything raises the panel, since the lowering tween
  // returns to this value.
  gameMenuStageY = y;
  gameMenuStageTextFocusY = runtimeOrNull()->stage->stageHeight / 2;
  editing_ = false;

  // The stored text; without one the field offers a hint that is never engraved.
  slideText = engravable(readStoredText(kTextKey));
  showingHint_ = slideText.empty();
  slideTextInput = showingHint_ ? kHint : slideText;
  enter_Slide_txt->setText(slideTextInput);
  if (auto all = slideTextAll()) all->visible = !slideText.empty();
  updateSlideText();

  // The code is used as an index after subtracting one, so it has to stay within 1 to 5.
  engravingColorEquiped = readCode(kColourKey, 5);
  setUpEngravingColor();

  using platform::TextField;
  scope_.listen(enter_Slide_txt, platform::MouseEvents::MOUSE_DOWN, "tweenUpChallengeInputBox",
                [this] { tweenUpChallengeInputBox(); });
  scope_.listen(enter_Slide_txt, TextField::FOCUS_IN, "userInputingChallengerNumber",
                [this] { userInputingChallengerNumber(); });
  scope_.listen(enter_Slide_txt, TextField::FOCUS_OUT, "userNotInteractingWithChallngerNumber",
                [this] { userNotInteractingWithChallngerNumber(); });
  scope_.listen(host().deviceEvents(), platform::DeviceEvents::SOFT_KEYBOARD_DEACTIVATE,
                "userNotInteractingWithChallngerSoftKeyboard",
                [this] { userNotInteractingWithChallngerSoftKeyboard(); });
  onClick(acc_Btn_Engraving, "fl_acc_Btn_Engraving", [this] { fl_acc_Btn_Engraving(); });
  // Each handler copies its own n, as i is gone by the time of a click; the first swatch gives 1,
  // the fifth 5.
  for (std::size_t i = 0; i < engravingSwatches.size(); ++i)
    onClick(engravingSwatches[i], std::string("fl_") + kEngravingSwatches[i] + "_Engrave",
            [this, n = static_cast<int>(i) + 1] {
              engravingColorEquiped = n;
              setUpEngravingColor();
            });
}

void Kimber1911Panel::updateSlideText() {
  auto all = slideTextAll();
  auto* box = all ? all->asContainer() : nullptr;
  if (!box) return;
  for (const char* name : kTextFields)
    if (auto t = std::dynamic_pointer_cast<platform::TextField>(box->getChildByName(name))) t->setText(slideText);
}

// Stores the code, tints the main text and moves the select box. Code 3 picks
// kEngravingColours[2], 0xCACACA, and puts the box on the third swatch, acc_Btn_White. Without a
// clip the code is still stored and the box still moves.
void Kimber1911Panel::setUpEngravingColor() {
  writeKey(kColourKey, engravingColorEquiped);
  if (auto all = slideTextAll())
    if (auto* box = all->asContainer())
      if (auto t = std::dynamic_pointer_cast<platform::TextField>(box->getChildByName(kTextFields[0]))) {
        t->format.color = colourOf(kEngravingColours[engravingColorEquiped - 1]);
        t->touchDrawing();
      }
  const auto& w = engravingSwatches[static_cast<std::size_t>(engravingColorEquiped - 1)];
  engravingSelectBox->x = w->x;
  engravingSelectBox->y = w->y;
}

// The panel rises to the middle of the stage, clear of the soft keyboard.
void Kimber1911Panel::rise() {
  scope_.tweens().to(display(), 0.5, {{"y", gameMenuStageTextFocusY}});
  acc_Btn_Engraving->gotoAndStop("deactive");
}

void Kimber1911Panel::tweenUpChallengeInputBox() {
  rise();
  editing_ = true;
  // A commit less than 0.35 s ago may still have its lowering pending, which would pull the panel
  // down during the new edit.
  scope_.cancel(kLowerCall);
  enter_Slide_txt->input = true;
  // The cast gives null when the event source is not a DeviceServices; the edit then goes on
  // without a keyboard request.
  if (auto* device = dynamic_cast<platform::DeviceServices*>(&host().deviceEvents())) device->requestSoftKeyboard();
  runtimeOrNull()->stage->setFocus(enter_Slide_txt);
  slideBoardOut(acc_ColorBoxes_Engraving);
}

void Kimber1911Panel::userInputingChallengerNumber() {
  rise();
  editing_ = true;
  // Typing replaces what the field shows, the hint included.
  scope_.later(0.05, [this] { enter_Slide_txt->selectAll(); }, scope_.key(kSelectCall));
}

// The focus has already gone here, so commit need not drop it. With editing_ false, the edit has
// been closed by another route and nothing is stored again.
void Kimber1911Panel::userNotInteractingWithChallngerNumber() {
  if (editing_) commit(false);
}

void Kimber1911Panel::userNotInteractingWithChallngerSoftKeyboard() {
  if (editing_) commit(true);
}

void Kimber1911Panel::fl_acc_Btn_Engraving() {
  acc_Btn_Engraving->gotoAndStop("active");
  if (editing_) commit(true);
}

void Kimber1911Panel::commit(bool dropFocus) {
  // Cleared before the focus is dropped below, so that a FOCUS_OUT raised by that step finds no
  // edit open and does not commit a second time.
  editing_ = false;
  scope_.cancel(kSelectCall);
  if (dropFocus && runtimeOrNull()->stage->focus() == enter_Slide_txt) runtimeOrNull()->stage->setFocus(nullptr);
  enter_Slide_txt->input = false;
  // The delay leaves time for a new press on the field to cancel the lowering by its key.
  scope_.later(0.35, [this] { tweenGameAllBackToInitialLocation(); }, scope_.key(kLowerCall));
  matchSlideTextToInput();
}

void Kimber1911Panel::matchSlideTextToInput() {
  // The hint left standing commits nothing: it is no text of the user's.
  std::string typed = enter_Slide_txt->text();
  // Both tests are needed: the same words count as a real text when the field was not showing the
  // hint.
  if (showingHint_ && typed == kHint) typed.clear();
  slideText = engravable(typed);
  showingHint_ = slideText.empty();
  slideTextInput = showingHint_ ? kHint : slideText;
  // The field gets the filtered text back, so it shows just what is engraved, or the hint again
  // when nothing is left.
  enter_Slide_txt->setText(slideTextInput);
  updateSlideText();
  writeText(kTextKey, slideText);
  auto all = slideTextAll();
  if (!slideText.empty()) {
    if (all) all->visible = true;
  } else {
    if (all) all->visible = false;
    // With no text there is nothing to colour, so the colour board goes back; after a real text it
    // stays out.
    slideBoardBack(acc_ColorBoxes_Engraving);
  }
}

void Kimber1911Panel::tweenGameAllBackToInitialLocation() {
  // A panel already at rest needs no tween.
  if (y == gameMenuStageY) return;
  scope_.tweens().to(display(), 0.5, {{"y", gameMenuStageY}});
  acc_Btn_Engraving->gotoAndStop("active");
}

void Kimber1911Panel::cleanup() {
  if (editing_) {
    // Cleared before the focus goes, or the FOCUS_OUT handler would commit the half-typed text.
    editing_ = false;
    scope_.cancel(kSelectCall);
    enter_Slide_txt->input = false;
    auto& stage = *runtimeOrNull()->stage;
    if (stage.focus() == enter_Slide_txt) stage.setFocus(nullptr);
    if (auto* device = dynamic_cast<platform::DeviceServices*>(&host().deviceEvents())) device->dismissSoftKeyboard();
  }
  AccessoryPanel::cleanup();
}

}  // namespace tarvels::accessories
