/*
 * Drives a weapon screen's accessory panel from a table of rows: the constructor binds the drawn
 * buttons and boards, and setUp binds the clip's parts, reads the stored codes and registers the
 * taps. A tap on a fitted slot flips its code, toggleFitted starts a 1 s slide towards that code
 * and stores it, and stopActivity settles the part and the clip's flags when the slide ends.
 * Choices and colours apply at once. Couplings let a choice or a newly fitted slot clear other
 * slots through the same toggle. setUp comes first, since it supplies the host.
 */
#include "accessory_panel.hpp"

#include <algorithm>
#include <stdexcept>

#include "platform/core/runtime.hpp"
#include "platform/core/stage.hpp"
#include "platform/store/default_read.hpp"
#include "screens/screen_keys.hpp"
#include "weapons/parts/accessory_widget.hpp"
#include "weapons/parts/grip_widget.hpp"
#include "weapons/parts/m203_all.hpp"

namespace tarvels::accessories {

using platform::DisplayObject;
using platform::Ease;
using platform::MovieClip;

namespace {
// The colour and readout boards that slide out beside the board.
bool isSideBoard(const DisplayObject& o) {
  return o.name.starts_with("acc_ColorBoxes_") || o.name.starts_with("acc_Readout");
}
}  // namespace

// The table is kept by reference and the slots point into its rows, so it must outlive the panel;
// the row functions return function-local statics for this.
AccessoryPanel::AccessoryPanel(platform::Runtime& rt, const PanelRows& rows)
    : MovieClip(rt, rows.className), rows_(rows) {
  acc_Btn_Equip = part("acc_Btn_Equip");
  acc_Bkgd = findByPath("acc_Bkgd");
  for (const auto& r : rows_.choices) {
    Choice c;
    c.row = &r;
    for (const auto& b : r.buttons) c.buttons.push_back(part(b));
    c.selectBox = part(r.selectBox);
    choices_.push_back(std::move(c));
  }
  for (const auto& r : rows_.fitted) {
    Fitted s;
    s.row = &r;
    s.button = part<MovieClip>(r.button);
    if (r.colour) {
      s.board = part(r.colour->board);
      auto* board = s.board->asContainer();
      if (!board) throw std::runtime_error(rows_.className + ": " + r.colour->board + " holds no swatches");
      for (const auto& w : r.colour->swatches) s.swatches.push_back(part(r.colour->board + "." + w));
      s.selectBox = part(r.colour->board + "." + r.colour->selectBox);
    }
    fitted_.push_back(std::move(s));
  }
  // The side boards' widths as drawn, before any select frame moves.
  for (const auto& c : children())
    if (isSideBoard(*c)) sideBoardOutX(*c);
  standBoardForHand();
}

AccessoryPanel::~AccessoryPanel() = default;

std::shared_ptr<DisplayObject> AccessoryPanel::display() const {
  return std::const_pointer_cast<AccessoryPanel>(
      std::static_pointer_cast<const AccessoryPanel>(shared_from_this()));
}

// Throws on an unknown name instead of returning null. fitted_ grows only in the constructor, so
// the reference stays valid for the panel's life; the tap and tween callbacks that capture one
// depend on that.
AccessoryPanel::Fitted& AccessoryPanel::fitted(const std::string& name) {
  for (auto& s : fitted_)
    if (s.row->name == name) return s;
  throw std::out_of_range(rows_.className + ": no fitted slot " + name);
}

const AccessoryPanel::Fitted& AccessoryPanel::fitted(const std::string& name) const {
  return const_cast<AccessoryPanel*>(this)->fitted(name);
}

AccessoryPanel::Choice& AccessoryPanel::choice(const std::string& codeField) {
  for (auto& c : choices_)
    if (c.row->codeField == codeField) return c;
  throw std::out_of_range(rows_.className + ": no choice " + codeField);
}

weapons::WeaponClip* AccessoryPanel::clip() const {
  if (!host_) return nullptr;
  return dynamic_cast<weapons::WeaponClip*>(host_->slot(rows_.clipSlot).get());
}

weapons::GripWidget* AccessoryPanel::gripWidget() const {
  if (!rows_.holding || rows_.holding->gripSlot.empty()) return nullptr;
  for (const auto& s : fitted_)
    if (s.row->name == rows_.holding->gripSlot) return dynamic_cast<weapons::GripWidget*>(s.part.get());
  return nullptr;
}

// ---------------------------------------------------------------- store and sound

int AccessoryPanel::readCode(const std::string& key, int max) const {
  return static_cast<int>(platform::readInt(host_->store(), key, 1, 1, max));
}

std::string AccessoryPanel::readStoredText(const std::string& key) const {
  return platform::readText(host_->store(), key, "");
}

void AccessoryPanel::writeKey(const std::string& key, std::int64_t value) {
  host_->store().setInt(key, value);
  host_->flushStore();
}

void AccessoryPanel::writeText(const std::string& key, const std::string& value) {
  host_->store().setText(key, value);
  host_->flushStore();
}

void AccessoryPanel::playSound(const std::string& name) { SoundChannel1 = sounds_.play(name); }

void AccessoryPanel::killSoundChannel1Audio() {
  if (SoundChannel1) SoundChannel1->stop();
}

// A tap of any finger: a hand that holds the trigger or the grip works the panel with another.
void AccessoryPanel::onClick(const std::shared_ptr<DisplayObject>& target, const std::string& name,
                             std::function<void()> fn) {
  scope_.listen(target, platform::TouchEvents::TOUCH_TAP, name, std::move(fn));
}

void AccessoryPanel::killAllEventsOfAccys() { scope_.listeners().removeAll(); }

void AccessoryPanel::killPending(platform::TweenEngine& engine) { engine.killAllOf(scope_.owner()); }

// ---------------------------------------------------------------- side boards

// Measured once as drawn, so a select frame moved onto an end swatch does not shift the board.
double AccessoryPanel::sideBoardOutX(const DisplayObject& board) const {
  auto [it, fresh] = boardWidths_.try_emplace(&board, 0.0);
  if (fresh) it->second = board.width();
  const auto& style = rows_.style;
  // With a 400 wide background, a 100 wide side board, a gap of 10 and a shift of 20, d is 200 +
  // 10 + 50 - 20 = 240 beside the board, or 200 - 50 - 20 = 130 above it. Without a background
  // half is 0.
  const double half = (acc_Bkgd ? acc_Bkgd->width() : 0) / 2;
  // From the board's inner end, which its shift brings nearer the panel's x.
  double d = (style.sideBoardsAbove ? half - it->second / 2 : half + style.sideBoardsGap + it->second / 2) -
             style.boardShift;
  return leftyFlip ? d : -d;
}

// The board and its buttons to the hand's side, and the side boards at rest under it.
void AccessoryPanel::standBoardForHand() {
  // The step is taken from the present shift, not from the drawn place, so a repeated call moves
  // nothing. With a boardShift of 20, the constructor moves the children by 20 and a change to the
  // left hand by -20 - 20 = -40.
  const double by = (leftyFlip ? -rows_.style.boardShift : rows_.style.boardShift) - boardShifted_;
  if (by == 0) return;
  boardShifted_ += by;
  for (const auto& c : children()) {
    if (!isSideBoard(*c)) {
      c->x += by;
    } else if (std::find(boardsOut_.begin(), boardsOut_.end(), c) == boardsOut_.end() && !c->visible) {
      c->x = boardShifted_;
    }
  }
}

void AccessoryPanel::slideBoardOut(const std::shared_ptr<DisplayObject>& board, std::function<void()> out) {
  // Listed as out when the slide starts, so boards() and a change of hand count the board before
  // it has arrived. The find keeps a board from being listed twice.
  if (std::find(boardsOut_.begin(), boardsOut_.end(), board) == boardsOut_.end()) boardsOut_.push_back(board);
  board->visible = true;
  scope_.tweens().to(board, 1, {{"x", sideBoardOutX(*board)}, {"alpha", 1}}, {.onComplete = std::move(out)});
  boardsMoved();
}

void AccessoryPanel::slideBoardBack(const std::shared_ptr<DisplayObject>& board, std::function<void()> hidden,
                                    double delay) {
  // Taken off the list at once, even when the slide waits for delay, so boards() stops reporting
  // it while it is still fading. It stays visible until the tween completes.
  std::erase(boardsOut_, board);
  boardsMoved();
  scope_.tweens().to(board, 1, {{"x", boardShifted_}, {"alpha", 0}},
                     {.delay = delay, .onComplete = [board, hidden = std::move(hidden)] {
                        board->visible = false;
                        if (hidden) hidden();
                      }});
}

void AccessoryPanel::boardAtRest(const std::shared_ptr<DisplayObject>& board) {
  std::erase(boardsOut_, board);
  scope_.tweens().killTweensOf(board.get());
  board->x = boardShifted_;
  board->alpha = 0;
  board->visible = false;
  boardsMoved();
}

// A board that is out (or going out) moves to the side the new hand gives.
void AccessoryPanel::setLeftyFlip(bool lefty) {
  if (lefty == leftyFlip) return;
  leftyFlip = lefty;
  standBoardForHand();
  for (const auto& b : boardsOut_) {
    scope_.tweens().killTweensOf(b.get());
    b->x = sideBoardOutX(*b);
    b->alpha = 1;
    b->visible = true;
  }
  boardsMoved();
}

std::vector<platform::Rect> AccessoryPanel::boards() const {
  if (shownFlag() != screens::keys::kShown || !visible) return {};
  std::vector<platform::Rect> out;
  for (const auto& c : children()) {
    if (!isSideBoard(*c)) {
      if (auto b = platform::visibleBounds(*c, nullptr); !b.empty) out.push_back(b);
      continue;
    }
    if (std::find(boardsOut_.begin(), boardsOut_.end(), c) == boardsOut_.end()) continue;
    // Where its slide ends, at full alpha.
    auto& board = *c;
    // visibleBounds is asked about the object as it stands, so x and alpha take their end values
    // for the call and are put back afterwards, leaving a running slide where it was.
    const double was[2] = {board.x, board.alpha};
    board.x = sideBoardOutX(board), board.alpha = 1;
    if (auto b = platform::visibleBounds(board, nullptr); !b.empty) out.push_back(b);
    board.x = was[0], board.alpha = was[1];
  }
  return out;
}

// ---------------------------------------------------------------- fitted slots

void AccessoryPanel::showButton(Fitted& s, bool active) { s.button->gotoAndStop(active ? "active" : "deactive"); }

void AccessoryPanel::lightOff(Fitted& s) {
  if (s.row->effects.light.empty()) return;
  auto* c = clip();
  if (!c) return;
  if (auto* light = dynamic_cast<weapons::LightWidget*>(c->findByPath(s.row->effects.light).get())) {
    light->lightOn = false;
    light->switchLightOnOrOff();
  }
}

void AccessoryPanel::clickFitted(Fitted& s) {
  if (!s.animating && canExecuteAccyFunctions && clickAllowed(s)) {
    // Code 2 is fitted and 1 is off. The flip comes before toggleFitted, which flips nothing
    // itself but moves the part to the state the code names; a re-apply can therefore call it with
    // the code unchanged.
    s.code = s.code == 2 ? 1 : 2;
    beforeClickedToggle(s);
    toggleFitted(s);
  }
  afterFittedClick(s);
}

void AccessoryPanel::toggleFitted(Fitted& s) {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  const auto& fx = s.row->effects;
  const bool fades = rows_.style.fades;
  // A slot already sliding gets no second slide: only its new code is stored, and stopActivity
  // acts on it when the running slide ends. If a coupling clears a slot still sliding in, code 2
  // becomes 1, the part finishes its way in and is then hidden as removed.
  const bool starts = !s.animating;
  if (starts) {
    const bool fit = s.code == 2;
    if (!initialSetUp) playSound(fit ? (s.row->screws ? kScrewOn : kSlideOn) : (s.row->screws ? kScrewOff : kSlideOff));
    s.animating = true;
    if (fit) {
      s.part->visible = true;
      if (s.second) s.second->visible = true;
    }
    // A tap area goes with the first move either way: none is left to start a change as the part leaves.
    if (s.tapArea) s.tapArea->visible = fit;
    const auto ease = fit ? Ease::CircOut : Ease::CircIn;
    // x must stay the first entry: the second part reuses this list with to[0] replaced by its own
    // x. Only the main part's tween carries the completion, so stopActivity runs once for the
    // pair.
    platform::TweenProps to{{"x", fit ? fittedX(s) : s.stagingX}};
    if (fades) to.emplace_back("alpha", fit ? 1.0 : 0.0);
    scope_.tweens().to(s.part, 1, to, {.ease = ease, .onComplete = [this, &s] { stopActivity(s); }});
    if (s.second) {
      to[0].value = fit ? s.secondEquipedX : s.secondStagingX;
      scope_.tweens().to(s.second, 1, std::move(to), {.ease = ease});
    }
    if (fx.playsOwnFrames && s.partClip) s.partClip->play();
    if (fit) {
      if (s.board) slideBoardOut(s.board);
      if (fx.stopsSmokeOnFit) c->stopBarrelSmokeAnimation();
      runFitCouplings(s);
    } else {
      if (s.board) slideBoardBack(s.board);
      lightOff(s);
      if (fx.closesLauncherTube)
        if (auto* launcher = dynamic_cast<weapons::M203All*>(s.part.get()); launcher && launcher->tubeIsOpen())
          launcher->closeTubeAutoReload();
    }
  }
  writeKey(s.row->storeKey, s.code);
  if (starts) afterToggle(s);
}

void AccessoryPanel::stopActivity(Fitted& s) {
  auto* c = clip();
  if (!c || !canExecuteAccyFunctions) return;
  const auto& fx = s.row->effects;
  s.animating = false;
  if (fx.playsOwnFrames && s.partClip) s.partClip->stop();
  const bool on = s.code == 2;
  if (fx.silencer) c->silencerEquiped = on;
  if (fx.holdsGrip) c->holdingGrip = on;
  if (on) {
    showButton(s, true);
  } else {
    // A slide that met a coupling ends as a removal: nothing of the part stays out.
    s.part->x = s.stagingX;
    if (rows_.style.fades) s.part->alpha = 0;
    s.part->visible = false;
    if (s.second) {
      scope_.tweens().killTweensOf(s.second.get());
      s.second->x = s.secondStagingX;
      if (rows_.style.fades) s.second->alpha = 0;
      s.second->visible = false;
    }
    // When a coupling clears a busy slot, toggleFitted does not send its side board back, so the
    // board can still be out here and is put to rest without a slide.
    if (s.board && (s.board->visible || s.board->alpha > 0)) boardAtRest(s.board);
    lightOff(s);
    // Cleared so that a finger last seen on the departing grip does not count as a hold once the
    // slot is fitted again.
    if (auto* grip = dynamic_cast<weapons::GripWidget*>(s.part.get())) grip->holdingGrip = false;
    showButton(s, false);
  }
  // Last, since the check reads the code, animating and the grip's flag as settled above. In a
  // panel with a holding rule, its result replaces the value holdsGrip wrote.
  if (fx.checksHold) checkForStageHoldingGrip();
}

// Puts the slot in its stored state at once, without sound, tween, store write or fit couplings. A
// colour board is not brought out here; toggleFitted does that when the slot is fitted or
// re-applied.
void AccessoryPanel::setUpFitted(Fitted& s) {
  auto* c = clip();
  if (!c) return;
  const bool on = s.code == 2;
  showButton(s, on);
  if (rows_.style.fades) s.part->alpha = on ? 1 : 0;
  s.part->visible = on;
  s.part->x = on ? fittedX(s) : s.stagingX;
  if (s.second) {
    if (rows_.style.fades) s.second->alpha = on ? 1 : 0;
    s.second->visible = on;
    s.second->x = on ? s.secondEquipedX : s.secondStagingX;
  }
  if (s.tapArea) s.tapArea->visible = on;
  if (s.row->effects.silencer) c->silencerEquiped = on;
  if (s.row->effects.holdsGrip) c->holdingGrip = on;
  if (s.row->effects.checksHold) checkForStageHoldingGrip();
}

void AccessoryPanel::chooseColour(Fitted& s, int n) {
  s.colour = n;
  setUpColour(s);
  colourChosen(s);
}

void AccessoryPanel::setUpColour(Fitted& s) {
  if (!s.row->colour) return;
  // Colours count from 1 and serve as frame numbers directly, while swatches count from 0: colour
  // 2 shows frame 2 and moves the select box to swatches[1]. The colour must lie between 1 and the
  // number of swatches.
  if (s.partClip) s.partClip->gotoAndStop(s.colour);
  writeKey(s.row->colour->storeKey, s.colour);
  const auto& w = s.swatches[static_cast<std::size_t>(s.colour - 1)];
  s.selectBox->x = w->x;
  s.selectBox->y = w->y;
}

// ---------------------------------------------------------------- choices

void AccessoryPanel::choose(Choice& c, int n) {
  c.code = n;
  setUpChoice(c);
}

void AccessoryPanel::setUpChoice(Choice& c) {
  // A row that sets the short version has no part bound in setUp, so c.part is null and the clip
  // is told directly, with code 2 meaning short.
  if (c.row->setsShortVersion) {
    if (auto* w = clip()) w->setShortVersion(c.code == 2);
  } else {
    c.part->gotoAndStop(c.code);
  }
  for (const auto& p : c.alsoParts) p->gotoAndStop(c.code);
  writeKey(c.row->storeKey, c.code);
  const auto& b = c.buttons[static_cast<std::size_t>(c.code - 1)];
  c.selectBox->x = b->x;
  c.selectBox->y = b->y;
  runCouplings(c);
}

void AccessoryPanel::runCouplings(const Choice& c) {
  for (const auto& k : rows_.couplings) {
    if (k.choice != c.row->codeField || k.value != c.code) continue;
    for (const auto& name : k.forcesOff) clearSlot(fitted(name));
  }
}

// Only fitted slots are cleared: a slot that is off is never "removed" again.
void AccessoryPanel::runFitCouplings(const Fitted& s) {
  for (const auto& k : rows_.fitCouplings) {
    if (k.slot != s.row->name) continue;
    for (const auto& cleared : k.clears) {
      // reapplySilently raises initialSetUp too, so a start's re-apply clears only the slots
      // marked inQuietPeriod, whatever the panel's style says.
      if (initialSetUp && !cleared.inQuietPeriod) continue;
      clearSlot(fitted(cleared.slot));
    }
  }
}

void AccessoryPanel::clearSlot(Fitted& s) {
  // Besides skipping slots already off, this covers setUp's pass over the choices: the fitted
  // slots still hold their default code 1 and have no part bound yet, so a choice's coupling stops
  // here before toggleFitted could use a null part.
  if (s.code != 2) return;
  s.code = 1;
  toggleFitted(s);
}

// ---------------------------------------------------------------- holding check

bool AccessoryPanel::partTermHolds(const PartTerm& t) {
  auto* c = clip();
  if (fitted(t.slot).code != 2 || !c) return false;
  auto p = c->findByPath(t.part);
  // Strictly greater: with a minRotation of 10, a part at 10 does not hold and one at 10.5 does.
  return p && p->rotation() > t.minRotation;
}

// The panel's own terms hold the clip and tell the grip so; a finger on the
// fitted grip holds it as well, but never latches: its lift, or the grip
// going, lets go.
void AccessoryPanel::checkForStageHoldingGrip() {
  auto* c = clip();
  if (!c || !rows_.holding) return;
  bool panelHolds = false;
  for (const auto& t : rows_.holding->fittedTerms) panelHolds = panelHolds || fitted(t).code == 2;
  for (const auto& t : rows_.holding->partTerms) panelHolds = panelHolds || partTermHolds(t);
  if (auto* grip = gripWidget()) {
    grip->gripAlreadyHeld = panelHolds;
    const auto& g = fitted(rows_.holding->gripSlot);
    const bool finger = g.code == 2 && !g.animating && grip->visible && grip->holdingGrip;
    c->holdingGrip = panelHolds || finger;
  } else {
    c->holdFromPanel(panelHolds);
  }
  c->updateLeftFlipState();
}

// ---------------------------------------------------------------- set-up

void AccessoryPanel::setUp(screens::ScreenHost& host) {
  host_ = &host;
  auto* c = clip();
  if (!c) throw std::runtime_error(rows_.className + ": no weapon clip in " + rows_.clipSlot);
  stop();
  sounds_.create({kScrewOn, kScrewOff, kSlideOn, kSlideOff, kShuffle});
  initialSetUp = rows_.style.quietPeriod;
  canExecuteAccyFunctions = true;
  leftyFlip = false;
  standBoardForHand();
  setUpOwnFirst();

  settingUp_ = true;
  // Choices come before the fitted slots, so a choice that moves parts of the clip has taken
  // effect before their placed x is read below.
  for (auto& ch : choices_) {
    if (!ch.row->setsShortVersion) ch.part = c->part<MovieClip>(ch.row->part);
    ch.alsoParts.clear();
    for (const auto& p : ch.row->alsoParts) ch.alsoParts.push_back(c->part<MovieClip>(p));
    ch.code = readCode(ch.row->storeKey, static_cast<int>(ch.buttons.size()));
    setUpChoice(ch);
    for (std::size_t i = 0; i < ch.buttons.size(); ++i)
      onClick(ch.buttons[i], "fl_" + ch.row->buttons[i], [this, &ch, n = static_cast<int>(i) + 1] { choose(ch, n); });
  }
  const bool reapply = rows_.style.reapply == StartReapply::AtTenthOfASecond;
  for (auto& s : fitted_) {
    s.animating = false;
    s.part = c->part(s.row->part);
    s.partClip = std::dynamic_pointer_cast<MovieClip>(s.part);
    if (s.partClip) s.partClip->stop();
    // Read before setUpFitted moves the part. Because a removed part stands at stagingX, a second
    // setUp would take that for the fitted place. With a part placed at 450 and an offset of -600,
    // stagingX is -150.
    s.equipedX = s.part->x;
    s.stagingX = s.equipedX + s.row->stagingOffset;
    s.second = s.row->secondPart.empty() ? nullptr : c->part(s.row->secondPart);
    if (s.second) {
      s.secondEquipedX = s.second->x;
      s.secondStagingX = s.secondEquipedX + s.row->secondStagingOffset;
    }
    s.tapArea = s.row->effects.tapArea.empty() ? nullptr : c->part(s.row->effects.tapArea);
    s.code = readCode(s.row->storeKey, 2);
    if (s.row->colour) s.colour = readCode(s.row->colour->storeKey, static_cast<int>(s.swatches.size()));
    setUpFitted(s);
    setUpColour(s);
    onClick(s.button, "fl_acc_Btn_" + s.row->name + "_OnAndOff", [this, &s] { clickFitted(s); });
    // The stored state is already shown; the re-apply runs the toggle on top of it for what
    // setUpFitted leaves out, such as the colour board and the fit couplings.
    if (s.row->reappliedAtOnce)
      reapplySilently(s);
    else if (reapply && s.row->reappliedAtStart)
      scope_.later(0.1, [this, &s] { reapplySilently(s); });
    for (std::size_t i = 0; i < s.swatches.size(); ++i)
      onClick(s.swatches[i], "fl_" + s.row->name + "_" + s.row->colour->swatches[i],
              [this, &s, n = static_cast<int>(i) + 1] { chooseColour(s, n); });
  }
  killSoundChannel1Audio();
  // The checks made inside the loop saw later slots at their default code 1; this one sees all the
  // stored codes.
  if (rows_.holding) checkForStageHoldingGrip();
  if (rows_.style.quietPeriod) scope_.later(0.12, [this] { setInitialSetupFalse(); });
  setUpOwnLast();
  // Cleared after the slots and the panel's own steps: AUGPanel::fittedX reads the flag to place
  // the optic before the sights' code is loaded.
  settingUp_ = false;
}

// The start's re-apply is silent in every panel: nothing sounds on entering a screen.
void AccessoryPanel::reapplySilently(Fitted& s) {
  // toggleFitted reads the flag before it returns, so restoring it right after is enough although
  // the slide goes on for 1 s. The earlier value is put back because a panel without a quiet
  // period has it false.
  bool quiet = initialSetUp;
  initialSetUp = true;
  toggleFitted(s);
  initialSetUp = quiet;
}

}  // namespace tarvels::accessories
