#include "crossbow_game_art_all.hpp"

#include <cmath>

#include "game_keys.hpp"
#include "game_texts.hpp"
#include "platform/core/stage.hpp"
#include "weapons/core/game_reports.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::games {

namespace {
namespace TE = platform::TouchEvents;
using platform::DisplayObject;
using platform::Ease;
using platform::MovieClip;
using platform::TweenOptions;

constexpr double kAimLimit = 43, kFingerSlack = 0.25;
constexpr double kRecoilSeconds = 0.2, kRecoilBack = 20, kRecoilUp = 1.5, kRecoilReturn = 0.75;
constexpr double kArrowTurnPerTick = 0.15, kGravityPerTick = 0.2;
constexpr double kTyreSwing = 25, kTyreSwingSeconds = 3;
constexpr double kBalloonOffsetX = 10, kBalloonOffsetY = -17;
constexpr double kNewBalloonAfterPop = 1;
constexpr double kAppleGrowSeconds = 2, kAppleFallSeconds = 2, kAppleBreakSeconds = 1, kAppleFallToY = 442;
constexpr double kAppleRegrowAfterHit = 1;
constexpr double kHandBackAfter = 1, kReCockAfter = 0.3, kFadeSeconds = 1;
constexpr double kPopUpRise = 100, kPopUpSeconds = 1.25, kPopUpFade = 0.25;
constexpr double kRulesShownY = 112, kRulesHiddenY = -1, kRulesSeconds = 1;
constexpr double kPressedScale = 0.9;

// An integer uniform in a to b.
int uniformInt(platform::Random& r, int a, int b) { return a + static_cast<int>(std::floor(r.next() * (b - a + 1))); }

void takeNoTouches(DisplayObject& o) {
  o.mouseEnabled = false;
  if (auto* c = o.asContainer()) c->mouseChildren = false;
}
}  // namespace

void registerCrossbowGame(screens::CompanionRegistry& registry) {
  registry.addCompanion(crossbow_Game_Art_All::kClassName, gameClassOf<crossbow_Game_Art_All>());
}

crossbow_Game_Art_All::crossbow_Game_Art_All(platform::Runtime& rt) : CrossbowGameBase(rt, kClassName) {
  crossbow_ = part<MovieClip>("mc_Crossbow");
  crossbowArrowMark_ = crossbow_->part("mc_Arrow");
  arrow_ = part<MovieClip>("mc_Arrow");
  arrowTip_ = arrow_->part("mc_ArrowTip");
  fireBtn_ = part<MovieClip>("mc_Fire_Btn");
  angleBtn_ = part<MovieClip>("mc_Angle_Btn");
  tyre_ = part<MovieClip>("coll_Target");
  tyreArt_ = tyre_->part("coll_Target_Art");
  tyreArrows_ = tyre_->part<MovieClip>("mc_ArrowContainer");
  apple_ = part<MovieClip>("coll_Apple");
  ground_ = part<MovieClip>("coll_Ground");
  groundArrows_ = part<MovieClip>("mc_ArrowContainer");
  balloons_ = part<MovieClip>("mc_BalloonContainer");
  box_ = part<MovieClip>("mc_Box");
  scores_ = part<MovieClip>("mc_ScoresContainer");
}

// ---------------------------------------------------------------- set-up

void crossbow_Game_Art_All::onSetUp() {
  gameActive = autoReload = false;
  fireBtnOrigWidth = fireBtn_->width();
  fireBtnOrigHeight = fireBtn_->height();
  fireBtnPressWidth = fireBtnOrigWidth * kPressedScale;
  fireBtnPressHeight = fireBtnOrigHeight * kPressedScale;
  balloonArray.clear();
  canHitApple = appleToFollowArrow = false;
  initialAppleWidth = apple_->width();
  initialAppleHeight = apple_->height();
  initialAppleY = apple_->y;
  isCocked = true;
  crossbowInitialX = crossbow_->x;
  scoreCount = shotCount = 0;
  sounds().create({"crossbow_Fire", "crossbow_Draw_Full", "crossbow_Impact_Wood", "crossbow_Impact_Balloon",
                   "crossbow_Impact_Apple"});
  arrow_->visible = false;
  crossbow_->gotoAndStop(1);
  for (auto* p : {&tyre_, &apple_, &ground_, &groundArrows_, &balloons_, &box_, &scores_}) takeNoTouches(**p);
  takeNoTouches(*arrow_);
  updateArrowDepartureParameters();
  flightTimer = scope_.every(kFlightTickMs, 0, "flightTimer", [this] { flightTick(); });
  listen(fireBtn_, TE::TOUCH_BEGIN, "fireTheCrossbow", [this] { fireArrow(); });
  auto release = [this] {
    fireBtn_->setWidth(fireBtnOrigWidth);
    fireBtn_->setHeight(fireBtnOrigHeight);
  };
  listen(fireBtn_, TE::TOUCH_END, "fireButtonReleased", release);
  listen(fireBtn_, TE::TOUCH_OUT, "fireButtonOut", release);
  listen<platform::TouchEvent>(angleBtn_, TE::TOUCH_BEGIN, "aimBegin",
                               [this](platform::TouchEvent& e) { prevFingerY = e.localIn(*angleBtn_).y; });
  listen<platform::TouchEvent>(angleBtn_, TE::TOUCH_MOVE, "aimMove", [this](platform::TouchEvent& e) {
    const double y = e.localIn(*angleBtn_).y;
    const double r = crossbow_->rotation();
    if (y > prevFingerY + kFingerSlack && r < kAimLimit) {
      crossbow_->setRotation(r + (y - prevFingerY));
      prevFingerY = y;
    } else if (y < prevFingerY - kFingerSlack && r > -kAimLimit) {
      crossbow_->setRotation(r - (prevFingerY - y));
      prevFingerY = y;
    }
  });
}

void crossbow_Game_Art_All::wirePanel() {
  if (panel_) return;
  panel_ = std::dynamic_pointer_cast<MovieClip>(slot(kPanelSlot));
  if (!panel_) return;
  scoreText_ = panel_->part<platform::TextField>("mc_Scoreboard_Readout.scoreReadout_txt");
  shotsText_ = panel_->part<platform::TextField>("mc_Scoreboard_Readout.shotsReadout_txt");
  crossBowGameAutoReload = static_cast<int>(readInt(keys::kCrossbowAutoReload, 1, 1, 2));
  applyAutoReload();
  listen(panel_->part("mc_Clear_Btn"), TE::TOUCH_TAP, "clickToClear", [this] { clickToClear(); });
  listen(panel_->part("mc_Btn_Auto_Reload"), TE::TOUCH_TAP, "toggleAutoReload", [this] { toggleAutoReload(); });
  crossBowGameRulesActive = static_cast<int>(readInt(keys::kCrossbowRulesActive, 2, 1, 2));
  applyRules(kRulesSeconds);
  listen(panel_->part("mc_Screen_Rules.mc_Close_Rules"), TE::TOUCH_TAP, "toggleRules", [this] { toggleRules(); });
  showReadouts();
}

// ---------------------------------------------------------------- the screen's calls

// Switched off, a hand-back or re-cock still pending goes: the screen hands back itself.
void crossbow_Game_Art_All::setGameActive(bool on) {
  gameActive = on;
  if (on) return;
  cancel("switchToBowTopView");
  cancel("reCock");
}

void crossbow_Game_Art_All::setShowHints(bool on) {
  wirePanel();
  showHints = on;
}

void crossbow_Game_Art_All::setControlsShown(bool shown) {
  wirePanel();
  if (panel_) panel_->visible = shown;
}

void crossbow_Game_Art_All::startGame() {
  wirePanel();
  tyre_->setRotation(-kTyreSwing);
  startAppleGrowth();
  swingTyre(kTyreSwing);
  generateBalloon();
}

void crossbow_Game_Art_All::swingTyre(double to) {
  TweenOptions o;
  o.ease = Ease::QuadInOut;
  o.onComplete = [this, to] { swingTyre(-to); };
  tweens().to(tyre_, kTyreSwingSeconds, {{"rotation", to}}, o);
}

void crossbow_Game_Art_All::stopGame() {
  auto& engine = runtime().tweens;
  engine.killTweensOf(this);
  engine.killTweensOf(apple_.get());
  engine.killTweensOf(tyre_.get());
  scores_->removeChildren();
}

void crossbow_Game_Art_All::clearGame() {
  cancel("generateBalloon");
  for (const auto& b : balloonArray) runtime().tweens.killTweensOf(b.get());
  balloons_->removeChildren();
  balloonArray.clear();
  groundArrows_->removeChildren();
  tyreArrows_->removeChildren();
  shotCount = scoreCount = 0;
  showReadouts();
}

void crossbow_Game_Art_All::killAllEvents() {
  if (flightTimer) flightTimer->stop();
  stopGame();
}

void crossbow_Game_Art_All::updateArrowDepartureParameters() {
  arrow_->setRotation(crossbow_->rotation());
  fireAngle = crossbow_->rotation() * degreeToRadRatio;
  xVelocity = std::cos(fireAngle) * fireVelocity;
  yVelocity = std::sin(fireAngle) * fireVelocity;
}

// ---------------------------------------------------------------- shots

void crossbow_Game_Art_All::fireArrow() {
  if (!isCocked) return;
  fireBtn_->setWidth(fireBtnPressWidth);
  fireBtn_->setHeight(fireBtnPressHeight);
  const auto at = globalToLocal(crossbowArrowMark_->localToGlobal({0, 0}));
  arrow_->x = at.x;
  arrow_->y = at.y;
  arrow_->visible = true;
  updateArrowDepartureParameters();
  flightStartMs_ = nowMs();
  flightTimer->start();
  play("crossbow_Fire");
  crossbow_->gotoAndStop(2);
  recoil();
  isCocked = false;
  ++shotCount;
  showReadouts();
}

void crossbow_Game_Art_All::recoil() {
  TweenOptions back;
  back.ease = Ease::QuadIn;
  back.onComplete = [this] {
    TweenOptions home;
    home.ease = Ease::QuadIn;
    tweens().to(crossbow_, kRecoilSeconds,
                {{"x", crossbowInitialX}, {"rotation", crossbow_->rotation() + kRecoilReturn}}, home);
  };
  tweens().to(crossbow_, kRecoilSeconds,
              {{"x", crossbowInitialX - kRecoilBack}, {"rotation", crossbow_->rotation() - kRecoilUp}}, back);
}

bool crossbow_Game_Art_All::boxesMeet(const DisplayObject& a, const DisplayObject& b) const {
  return a.getBounds(this).intersects(b.getBounds(this));
}

bool crossbow_Game_Art_All::arrowMeetsTyre() const {
  if (const auto& overlap = context().overlap) return overlap(*arrow_, *tyreArt_, kTyreAlphaThreshold);
  return boxesMeet(*arrow_, *tyreArt_);
}

// Each tick ends the flight at most once: the first end that holds (right
// edge, ground, tyre, or a flight gone astray) ends it and nothing else runs.
void crossbow_Game_Art_All::flightTick() {
  if (!arrow_->visible) {
    flightTimer->stop();
    return;
  }
  const double fromY = arrow_->y;
  arrow_->x += xVelocity;
  arrow_->y += yVelocity;
  arrow_->setRotation(arrow_->rotation() + kArrowTurnPerTick);
  yVelocity += kGravityPerTick;

  const auto& st = *runtime().stage;
  const auto onStage = arrow_->getBounds(nullptr);
  const double w = arrow_->width();
  if (onStage.x > st.stageWidth + w) {
    endFlight();
    return;
  }
  // Crossing the ground's top within its width in one tick sticks there too.
  const auto g = ground_->getBounds(this);
  const auto a = arrow_->getBounds(this);
  const bool crossedGround = fromY < g.y && arrow_->y >= g.y && a.x + a.w >= g.x && a.x <= g.x + g.w;
  if (boxesMeet(*arrow_, *ground_) || crossedGround) {
    if (crossedGround && !boxesMeet(*arrow_, *ground_)) arrow_->y = g.y;
    stickInGround();
    return;
  }
  if (arrowMeetsTyre()) {
    stickInTyre();
    return;
  }
  if (onStage.x + onStage.w < -w || onStage.y > st.stageHeight + w || nowMs() - flightStartMs_ >= kLongestFlightMs) {
    endFlight();
    return;
  }
  for (const auto& b : balloonArray) {
    if (!b->visible || !boxesMeet(*arrowTip_, *b)) continue;
    if (b->name == "red_Balloon")
      addScore(2, "crossbow_Game_Score_Plus2", b->x, b->y);
    else
      addScore(-1, "crossbow_Game_Score_Minus1", b->x, b->y);
    b->visible = false;
    after(kNewBalloonAfterPop, "generateBalloon", [this] { generateBalloon(); });
    playCue("crossbow_Impact_Balloon");
  }
  if (canHitApple && boxesMeet(*arrowTip_, *apple_)) hitApple();
  if (appleToFollowArrow) {
    apple_->x = arrow_->x + arrow_->width() / 2;
    apple_->y = arrow_->y;
  }
}

void crossbow_Game_Art_All::endFlight() {
  flightTimer->stop();
  arrow_->visible = false;
  endShot();
  if (appleToFollowArrow) startAppleGrowth();
}

void crossbow_Game_Art_All::stickInGround() {
  auto stuck = runtime().classes.create("crossbow_Game_Arrow");
  stuck->x = arrow_->x;
  stuck->y = arrow_->y;
  stuck->setRotation(arrow_->rotation());
  takeNoTouches(*stuck);
  groundArrows_->addChild(stuck);
  if (groundArrows_->numChildren() > kMostGroundArrows) groundArrows_->removeChildAt(0);
  endFlight();
}

void crossbow_Game_Art_All::stickInTyre() {
  auto stuck = runtime().classes.create("crossbow_Game_Arrow");
  const auto at = tyreArrows_->globalToLocal(localToGlobal({arrow_->x, arrow_->y}));
  stuck->x = at.x;
  stuck->y = at.y;
  stuck->setRotation(arrow_->rotation() - tyre_->rotation());
  takeNoTouches(*stuck);
  tyreArrows_->addChild(stuck);
  if (tyreArrows_->numChildren() > kMostTyreArrows) tyreArrows_->removeChildAt(0);
  addScore(1, "crossbow_Game_Score_Plus1", arrow_->x, arrow_->y);
  playCue("crossbow_Impact_Wood");
  endFlight();
}

// After each arrow: a re-cock in the scene, or the turn handed back. Only one
// is pending at a time, and a game switched off schedules neither.
void crossbow_Game_Art_All::endShot() {
  if (!gameActive) return;
  if (autoReload) {
    after(kReCockAfter, "reCock", [this] {
      if (!gameActive) return;
      isCocked = true;
      crossbow_->gotoAndStop(1);
      playCue("crossbow_Draw_Full");
    });
  } else {
    after(kHandBackAfter, "switchToBowTopView", [this] { switchToBowTopView(); });
  }
}

void crossbow_Game_Art_All::switchToBowTopView() {
  auto* bow = dynamic_cast<weapons::CrossbowGameHandBack*>(&site().weapon());
  if (bow) bow->takeTurnBackFromGame();
  TweenOptions o;
  o.onComplete = [this] {
    visible = false;
    crossbow_->gotoAndStop(1);
    isCocked = true;
  };
  tweens().to(std::static_pointer_cast<DisplayObject>(display()), kFadeSeconds, {{"alpha", 0}}, o);
  mouseEnabled = false;
  mouseChildren = false;
  if (showHints)
    if (auto icons = host() ? host()->display().getChildByName(kStatusOverlay) : nullptr) icons->visible = true;
}

// ---------------------------------------------------------------- scoring

void crossbow_Game_Art_All::addScore(int points, const char* symbol, double x, double y) {
  scoreCount += points;
  showReadouts();
  popUp(symbol, x, y);
}

void crossbow_Game_Art_All::popUp(const char* symbol, double x, double y) {
  auto p = runtime().classes.create(symbol);
  p->x = x;
  p->y = y;
  p->alpha = 0;
  takeNoTouches(*p);
  scores_->addChild(p);
  std::weak_ptr<DisplayObject> weak = p;
  TweenOptions o;
  o.ease = Ease::ElasticOut;
  o.onComplete = [this, weak] {
    auto p = weak.lock();
    if (!p || !gameActive) return;
    TweenOptions fade;
    fade.onComplete = [this, weak] {
      if (auto p = weak.lock(); p && gameActive) p->removeFromParent();
    };
    tweens().to(p, kPopUpFade, {{"alpha", 0}}, fade);
  };
  tweens().to(p, kPopUpSeconds, {{"y", y - kPopUpRise}, {"alpha", 1}}, o);
}

void crossbow_Game_Art_All::setText(const std::shared_ptr<platform::TextField>& f, const std::string& text) {
  if (f) f->setText(text);
}

void crossbow_Game_Art_All::showReadouts() {
  setText(scoreText_, std::to_string(scoreCount));
  setText(shotsText_, std::to_string(shotCount));
}

// ---------------------------------------------------------------- balloons

void crossbow_Game_Art_All::generateBalloon() {
  if (!gameActive) return;
  auto& r = random();
  const bool red = uniformInt(r, 0, 10) >= 4;
  auto b = std::dynamic_pointer_cast<MovieClip>(
      runtime().classes.create(red ? "crossbow_Game_Balloon_Red" : "crossbow_Game_Balloon_Yellow"));
  if (!b) return;
  b->name = red ? "red_Balloon" : "yellow_Balloon";
  takeNoTouches(*b);
  balloons_->addChild(b);
  b->x = box_->x + kBalloonOffsetX;
  b->y = box_->y + kBalloonOffsetY;
  const int endX = uniformInt(r, -600, 700);
  const int seconds = uniformInt(r, 11, 14);
  const double endY = -(runtime().stage->stageHeight + b->height());
  std::weak_ptr<MovieClip> weak = b;
  TweenOptions o;
  o.ease = Ease::Linear;
  o.onComplete = [this, weak] {
    auto b = weak.lock();
    if (!b || !gameActive) return;
    if (balloonArray.size() <= static_cast<std::size_t>(kMostBalloonsListed)) generateBalloon();
    std::erase(balloonArray, b);
    b->removeFromParent();
  };
  tweens().to(b, seconds, {{"x", static_cast<double>(endX)}, {"y", endY}}, o);
  balloonArray.push_back(b);
}

// ---------------------------------------------------------------- the apple

// One cycle at a time: a growth ends whatever of the last cycle is pending.
void crossbow_Game_Art_All::startAppleGrowth() {
  cancel("startAppleGrowth");
  cancel("dropApple");
  runtime().tweens.killTweensOf(apple_.get());
  if (!gameActive) return;
  appleToFollowArrow = canHitApple = false;
  auto& r = random();
  apple_->setRotation(0);
  apple_->setWidth(2);
  apple_->setHeight(2);
  apple_->x = uniformInt(r, 160, 640);
  apple_->y = initialAppleY;
  TweenOptions o;
  o.ease = Ease::Linear;
  o.delay = r.between(3, 8);
  o.onComplete = [this] { dropApple(); };
  tweens().to(apple_, kAppleGrowSeconds,
              {{"width", initialAppleWidth}, {"height", initialAppleHeight}, {"alpha", 1}}, o);
}

void crossbow_Game_Art_All::dropApple() {
  if (!gameActive) return;
  after(random().between(0, 2), "dropApple", [this] {
    if (!gameActive) return;
    canHitApple = true;
    TweenOptions o;
    o.ease = Ease::QuadIn;
    o.onComplete = [this] { breakApple(); };
    tweens().to(apple_, kAppleFallSeconds, {{"y", kAppleFallToY}}, o);
  });
}

void crossbow_Game_Art_All::breakApple() {
  canHitApple = false;
  TweenOptions o;
  o.onComplete = [this] { startAppleGrowth(); };
  tweens().to(apple_, kAppleBreakSeconds, {{"rotation", 360}, {"alpha", 0}}, o);
}

void crossbow_Game_Art_All::hitApple() {
  canHitApple = false;
  runtime().tweens.killTweensOf(apple_.get());
  cancel("dropApple");
  appleToFollowArrow = true;
  after(kAppleRegrowAfterHit, "startAppleGrowth", [this] { startAppleGrowth(); });
  addScore(20, "crossbow_Game_Score_Plus20", apple_->x, apple_->y);
  playCue("crossbow_Impact_Apple");
}

// ---------------------------------------------------------------- the panel

void crossbow_Game_Art_All::clickToClear() {
  clearGame();
  generateBalloon();
}

void crossbow_Game_Art_All::toggleAutoReload() {
  crossBowGameAutoReload = crossBowGameAutoReload == 2 ? 1 : 2;
  applyAutoReload();
}

void crossbow_Game_Art_All::applyAutoReload() {
  autoReload = crossBowGameAutoReload == 2;
  if (auto b = panel_->part<MovieClip>("mc_Btn_Auto_Reload"))
    b->gotoAndStop(std::string(autoReload ? texts::kActive : texts::kInactive));
  writeInt(keys::kCrossbowAutoReload, crossBowGameAutoReload);
}

void crossbow_Game_Art_All::toggleRules() {
  crossBowGameRulesActive = crossBowGameRulesActive == 2 ? 1 : 2;
  applyRules(kRulesSeconds);
}

void crossbow_Game_Art_All::applyRules(double seconds) {
  auto rules = panel_->part<MovieClip>("mc_Screen_Rules");
  const bool shown = crossBowGameRulesActive == 2;
  tweens().to(rules, seconds, {{"y", shown ? kRulesShownY : kRulesHiddenY}});
  tweens().to(rules->part("mc_Rules_TextField"), seconds, {{"alpha", shown ? 1.0 : 0.0}});
  rules->part<MovieClip>("mc_Close_Rules")->gotoAndStop(std::string(shown ? texts::kActive : texts::kInactive));
  writeInt(keys::kCrossbowRulesActive, crossBowGameRulesActive);
}

}  // namespace tarvels::games
