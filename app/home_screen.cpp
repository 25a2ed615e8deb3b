/*
 * Runs the home screen: its entrance, the changing message banner, the popups, the settings menu
 * and the closing animation. build binds the placed parts, and enter then records their resting
 * positions and sizes before tweens move them. The document's canExecuteFunctionsHome flag is the
 * gate for input; leaveHome shuts it, and the completion of the last closing tween tears the
 * screen down and goes to the next one. Menu choices stay in the switches' frames and in rotate180
 * until saveOptions writes them to the store, while a new rotation is applied to the device at
 * once.
 */
#include "home_screen.hpp"

#include "platform/base/log.hpp"
#include "platform/store/default_read.hpp"
#include "store_keys.hpp"

namespace tarvels::app {

using platform::DisplayObject;
using platform::Ease;
using platform::MovieClip;
using platform::TweenOptions;

namespace {
constexpr const char* kPress = platform::TouchEvents::TOUCH_BEGIN;
constexpr const char* kClick = platform::MouseEvents::CLICK;
constexpr double kAdvertBracketX = 104.35;
constexpr double kMessageBracketX = 546.05;

// A switch keeps its state in its clip's frame: 2 is ticked, 1 is clear.
bool ticked(const HomeScreen::Clip& b) { return b->currentFrame() == 2; }
void tick(const HomeScreen::Clip& b, bool on) { b->gotoAndStop(on ? 2 : 1); }
}  // namespace

std::shared_ptr<HomeScreen> HomeScreen::build(AppDocument& doc) {
  std::shared_ptr<HomeScreen> h(new HomeScreen(doc));
  // Parts are bound first because enter dereferences them without checks.
  h->bindParts();
  h->enter();
  return h;
}

HomeScreen::~HomeScreen() { tearDown(); }

void HomeScreen::bindParts() {
  auto& d = doc_;
  homeBkgd = d.placed("homeBkgd");
  homeHero = d.placed("homeHero");
  homeShadow01 = d.placed("homeShadow01");
  homeShadow02 = d.placed("homeShadow02");
  homeShadow03 = d.placed("homeShadow03");
  homeSelectTarvel = d.placed<MovieClip>("homeSelectTarvel");
  clickHere_Hint02 = homeSelectTarvel->part("clickHere_Hint02");
  homeCloseApp = d.placed<MovieClip>("homeCloseApp");
  homeFacebook = d.placed<MovieClip>("homeFacebook");
  homeTwitter = d.placed<MovieClip>("homeTwitter");
  homeRate = d.placed<MovieClip>("homeRate");
  homeLeftBracket = d.placed("homeLeftBracket");
  homeRightBracket = d.placed("homeRightBracket");
  homeMsg01 = d.placed<MovieClip>("homeMsg01");
  adBannerShadow = homeMsg01->part("adBannerShadow");
  gear_Settings = d.placed<MovieClip>("gear_Settings");
  settings_Menu_All_Home = d.placed<MovieClip>("settings_Menu_All_Home");
  homeBlackOut = d.placed("homeBlackOut");
  rateAll = d.placed<MovieClip>("rateAll");
  quitAll = d.placed<MovieClip>("quitAll");
  crossPromoteTundroAll = d.placed<MovieClip>("crossPromoteTundroAll");
  crossPromoteLumorAll = d.placed<MovieClip>("crossPromoteLumorAll");
  // The results are dropped on purpose: a popup lacking one of these buttons fails here, during
  // binding, and not later when listeners are attached.
  for (const auto& p : {rateAll, quitAll, crossPromoteTundroAll, crossPromoteLumorAll}) {
    p->part("rateYes");
    p->part("rateLater");
  }

  auto& m = *settings_Menu_All_Home;
  settings_tab_Options_01 = m.part<MovieClip>("settings_tab_Options_01");
  settings_btn_Save = m.part("settings_btn_Save");
  settings_btn_Cancel = m.part("settings_btn_Cancel");
  auto& t = *settings_tab_Options_01;
  for (int i = 0; i < 4; ++i) {
    // The loop counts from 0 and the instance names from 1, so i = 0 binds
    // settings_btn_rotation_01, the button for orientation code 1.
    rotationButtons[static_cast<std::size_t>(i)] =
        t.part<MovieClip>("settings_btn_rotation_0" + std::to_string(i + 1));
    // Captions pass touches to the button beneath.
    auto caption = t.part("rotationOption0" + std::to_string(i + 1) + "txt");
    caption->mouseEnabled = false;
  }
  settings_btn_ResetAll = t.part<MovieClip>("settings_btn_ResetAll");
  settings_btn_ResetWarnings = t.part<MovieClip>("settings_btn_ResetWarnings");
  settings_btn_FlashOn = t.part<MovieClip>("settings_btn_FlashOn");
  settings_btn_FlashOff = t.part<MovieClip>("settings_btn_FlashOff");
  settings_btn_FlickerFlashOn = t.part<MovieClip>("settings_btn_FlickerFlashOn");
  settings_btn_SmokeOn = t.part<MovieClip>("settings_btn_SmokeOn");
  settings_btn_SmokeOff = t.part<MovieClip>("settings_btn_SmokeOff");
  settings_txt_Flash = t.part<platform::TextField>("settings_txt_Flash");
  t.part("settings_txt_Performance")->mouseEnabled = false;
  settings_txt_Flash->mouseEnabled = false;
}

void HomeScreen::enter() {
  homeBlackOut->visible = false;
  for (const auto& o : {homeHero, homeShadow01, homeShadow02, homeShadow03}) {
    // The hero and shadows are scenery. mouseEnabled covers the object itself, and a container's
    // children need mouseChildren as well.
    o->mouseEnabled = false;
    if (auto* c = o->asContainer()) c->mouseChildren = false;
  }
  settings_Menu_All_Home->visible = false;
  for (const auto& p : {quitAll, rateAll, crossPromoteTundroAll, crossPromoteLumorAll}) p->visible = false;

  const Links& l = doc_.links();
  doc_.crossSellLink = l.crossSellLink;
  doc_.rateLink = l.rateLink;
  doc_.tarvelsTundroLink = l.tarvelsTundroLink;
  doc_.tarvelsLumorLink = l.tarvelsLumorLink;
  doc_.faceBookLink = l.faceBookLink;
  doc_.twitterLink = l.twitterLink;
  doc_.partnerStoreLink = l.partnerStoreLink;
  doc_.canExecuteFunctionsHome = true;
  // Resting positions, read before entranceAnimation starts moving these parts. advanceBanner
  // slides the buttons and the shadow back to them after an advert.
  homeFaceBookX = homeFacebook->x;
  homeTwitterX = homeTwitter->x;
  homeRateX = homeRate->x;
  homeShadowX = homeShadow03->x;
  quitAllInitialWidth = quitAll->width();
  quitAllInitialHeight = quitAll->height();
  int i = 0;
  // Sizes are taken while the popups are still at full size, since opening and closing tween width
  // and height from and to 0. The order here must match popupIndex: rateAll 0, quitAll 1,
  // crossPromoteTundroAll 2, crossPromoteLumorAll 3.
  for (const auto& p : {rateAll, quitAll, crossPromoteTundroAll, crossPromoteLumorAll}) {
    popupW_[static_cast<std::size_t>(i)] = p->width();
    popupH_[static_cast<std::size_t>(i)] = p->height();
    ++i;
  }
  // Remembered so that the menu can place the gear relative to the black-out.
  grayOutBoxIndex = doc_.getChildIndex(homeBlackOut.get());
  homeRate->gotoAndStop(1);

  // Frames 1..N-1 equally likely, frame N half as likely; never open on an
  // advert unless nothing comes before it.
  maxFrameLength = homeMsg01->totalFrames();
  double r = doc_.runtime().random.next();
  // With 10 frames and r running from 0 to 1, the value runs from 0.5 to 10. Frame 1 takes 0.5 to
  // 1.5 and so on, each a full unit wide, while frame 10 is left with 9.5 to 10, half a unit.
  randomFrame = static_cast<int>(platform::roundHalfUp(r * (maxFrameLength - 0.5) + 0.5));
  homeMsg01->gotoAndStop(randomFrame);
  if (isAdvertLabel(homeMsg01->currentFrameLabel())) homeMsg01->prevFrame();

  tw().to(homeBkgd, 1, {{"alpha", 1}});
  buildHomeSettingsMenu();
}

// Besides attaching listeners this starts the entrance, counts the visit and builds the settings
// menu, so enter must have recorded the positions and popup sizes before calling it.
void HomeScreen::buildHomeSettingsMenu() {
  scope_.on(*this, homeFacebook, kClick, "homeFacebook", [](HomeScreen& h, platform::Event&) {
    if (h.doc_.canExecuteFunctionsHome) h.doc_.openLink(h.doc_.faceBookLink);
  });
  scope_.on(*this, homeTwitter, kClick, "homeTwitter", [](HomeScreen& h, platform::Event&) {
    if (h.doc_.canExecuteFunctionsHome) h.doc_.openLink(h.doc_.twitterLink);
  });
  scope_.on(*this, homeRate, kClick, "homeRate", [](HomeScreen& h, platform::Event&) {
    if (h.doc_.canExecuteFunctionsHome) h.doc_.openLink(h.doc_.rateLink);
  });
  scope_.on(*this, homeSelectTarvel, kClick, "homeSelectTarvel",
            [](HomeScreen& h, platform::Event&) { h.leaveHome(); });
  scope_.on(*this, homeCloseApp, kClick, "homeCloseApp", [](HomeScreen& h, platform::Event&) {
    // A press while the quit popup is already up is ignored; otherwise its opening tween would
    // start again from nothing.
    if (!h.doc_.canExecuteFunctionsHome || h.quitAll->visible) return;
    h.homeBlackOut->visible = true;
    h.homeBlackOut->alpha = 0.7;
    h.quitAll->visible = true;
    h.tw().fromTo(h.quitAll, 1, {{"alpha", 0}, {"width", 0}, {"height", 0}},
                  {{"alpha", 1}, {"width", h.quitAllInitialWidth}, {"height", h.quitAllInitialHeight}});
  });
  // Listeners on a popup's buttons name the popup by its field: holding the popup
  // would keep the popup, its button and the listener alive through one another.
  for (Clip HomeScreen::*popup : {&HomeScreen::rateAll, &HomeScreen::crossPromoteTundroAll,
                                  &HomeScreen::crossPromoteLumorAll}) {
    // The member pointer is resolved here to find the buttons, and again inside each listener
    // through the HomeScreen it is given.
    const Clip& p = this->*popup;
    scope_.on(*this, p->part("rateYes"), kClick, "rateYes",
              [popup](HomeScreen& h, platform::Event&) { h.acceptPopup(h.*popup); });
    scope_.on(*this, p->part("rateLater"), kClick, "rateLater",
              [popup](HomeScreen& h, platform::Event&) { h.declinePopup(h.*popup, 0.3); });
  }
  scope_.on(*this, quitAll->part("rateYes"), kClick, "quitYes",
            [](HomeScreen& h, platform::Event&) { h.doc_.quitApp(); });
  scope_.on(*this, quitAll->part("rateLater"), kClick, "quitLater",
            [](HomeScreen& h, platform::Event&) { h.declinePopup(h.quitAll, 0.3); });

  entranceAnimation();
  countVisit();
  buildMenu();
  scope_.on(*this, homeMsg01, kClick, "fl_homeUpgradeLink",
            [](HomeScreen& h, platform::Event&) { h.fl_homeUpgradeLink(); });
}

void HomeScreen::entranceAnimation() {
  // An x of minus the object's own width, so a clip 120 wide starts from x = -120.
  auto offLeft = [](const Obj& o) { return -o->width(); };
  // These tweens run from the given values to the ones the part has now, so the parts must stand
  // at their resting places when this is called.
  tw().from(homeFacebook, 0.5, {{"x", offLeft(homeFacebook)}});
  tw().from(homeTwitter, 1, {{"x", offLeft(homeTwitter)}});
  tw().from(homeRate, 1.5, {{"x", offLeft(homeRate)}});
  tw().from(homeSelectTarvel, 1, {{"x", offLeft(homeSelectTarvel)}});
  tw().from(homeCloseApp, 1, {{"x", offLeft(homeCloseApp)}}, TweenOptions{.delay = 0.5});
  double stageW = doc_.runtime().stage->stageWidth;
  // The drift tweens the same x as this entrance and works from the hero's current position, so it
  // waits for the entrance to complete.
  tw().from(homeHero, 1.5, {{"x", stageW + homeHero->width()}}, TweenOptions{.onComplete = [this] { startDrift(); }});
  tw().from(homeShadow01, 1, {{"x", offLeft(homeShadow01)}, {"alpha", 0}});
  tw().from(homeShadow02, 1, {{"x", offLeft(homeShadow02)}, {"alpha", 0}}, TweenOptions{.delay = 0.5});
  tw().from(homeShadow03, 1.5, {{"x", offLeft(homeShadow03)}, {"alpha", 0}});
  tw().from(homeLeftBracket, 0.5, {{"x", 740}, {"alpha", 0}}, TweenOptions{.delay = 1});
  tw().from(homeRightBracket, 0.5, {{"x", 740}, {"alpha", 0}}, TweenOptions{.delay = 1});
  tw().from(homeMsg01, 0.5, {{"alpha", 0}}, TweenOptions{.delay = 1.3});
  tw().from(gear_Settings, 0.5, {{"y", -175}, {"alpha", 0}}, TweenOptions{.delay = 1});

  // 3000 is only the first delay: advanceBanner changes it to 4500 for a message and 9000 for an
  // advert.
  messageTimer = scope_.every(3000, 0, "messageTimer", [this] { onMessageTick(); });
  messageTimer->start();
}

void HomeScreen::startDrift() {
  // Once the screen is being left, a new drift would compete with the closing tween for the hero's
  // x.
  if (!doc_.canExecuteFunctionsHome) return;
  // One repeat with yoyo makes a round trip: 70 seconds to scale 0.6, 200 to the right and 110 up,
  // then 70 seconds back.
  tw().to(homeHero, 70,
          {{"scaleX", 0.6}, {"scaleY", 0.6}, {"x", homeHero->x + 200}, {"y", homeHero->y - 110}},
          TweenOptions{.ease = Ease::Linear, .repeat = 1, .yoyo = true});
}

void HomeScreen::countVisit() {
  auto& store = *doc_.mySharedObject;
  // visitCount keeps the number as read, before the increment. With 8 in the store, the tests
  // below see 8 and 9 is written for the next visit. Each build of the home screen counts, so
  // coming back from another screen counts too.
  visitCount = static_cast<int>(platform::read(store, keys::visitCounter));
  store.setInt(keys::visitCounter.key, visitCount + 1);
  doc_.flushStore();
  auto is = [this](std::initializer_list<int> at) {
    for (int v : at)
      if (visitCount == v) return true;
    return false;
  };
  // The three lists share no number, so at most one popup opens on a visit. The stored flags, set
  // by acceptPopup, stop a popup whose offer was already taken up.
  if (is({8, 25, 100}) && !platform::read(store, keys::hasRated)) showPopup(rateAll);
  if (is({15, 40}) && !platform::read(store, keys::hasClickedTundroData)) showPopup(crossPromoteTundroAll);
  if (is({20, 50}) && !platform::read(store, keys::hasClickedLumorData)) showPopup(crossPromoteLumorAll);
  if (visitCount < 5) {
    clickHere_Hint02->visible = true;
    // The hint is a part of homeSelectTarvel and must not take the touches meant for that button.
    clickHere_Hint02->mouseEnabled = false;
    if (auto* c = clickHere_Hint02->asContainer()) c->mouseChildren = false;
  }
}

// ---------------------------------------------------------------- banner

bool HomeScreen::isAdvertLabel(const std::string& label) {
  return label == "zub" || label == "tundroBanner" || label == "tlumor";
}

void HomeScreen::onMessageTick() {
  if (!doc_.canExecuteFunctionsHome) return;
  // The frame changes while the message is faded out. The gate is tested again because half a
  // second passes before the completion runs.
  tw().to(homeMsg01, 0.5, {{"alpha", 0}}, TweenOptions{.onComplete = [this] {
                                             if (doc_.canExecuteFunctionsHome) advanceBanner();
                                           }});
}

void HomeScreen::advanceBanner() {
  // Labels steer the banner: any frame but "lastMessage" moves on by one, and "lastMessage" goes
  // back to "firstMessage".
  if (homeMsg01->currentFrameLabel() != "lastMessage") {
    homeMsg01->nextFrame();
    // While visitCount is 0 to 2 an advert is stepped over. The label is read afresh below because
    // this step may have changed the frame.
    if (isAdvertLabel(homeMsg01->currentFrameLabel()) && visitCount < 3) homeMsg01->nextFrame();
    if (isAdvertLabel(homeMsg01->currentFrameLabel())) {
      // Advert layout: the left bracket moves left to widen the message area, and the link buttons
      // and third shadow slide off to clear it. The advert also stays twice as long as a message,
      // 9000 against 4500.
      adBannerShadow->visible = false;
      messageTimer->setDelay(9000);
      tw().to(homeLeftBracket, 0.2, {{"x", kAdvertBracketX}});
      for (const auto& b : {homeFacebook, homeTwitter, homeRate}) tw().to(b, 0.2, {{"x", -b->width()}});
      tw().to(homeShadow03, 0.2, {{"x", -homeShadow03->width()}, {"alpha", 0}});
    } else {
      // Message layout, undoing the advert's. It is applied after each ordinary step too, where
      // the tweens simply end at the values the parts already have.
      adBannerShadow->visible = true;
      messageTimer->setDelay(4500);
      tw().to(homeLeftBracket, 0.2, {{"x", kMessageBracketX}});
      tw().to(homeFacebook, 0.2, {{"x", homeFaceBookX}});
      tw().to(homeTwitter, 0.2, {{"x", homeTwitterX}});
      tw().to(homeRate, 0.2, {{"x", homeRateX}});
      tw().to(homeShadow03, 0.2, {{"x", homeShadowX}, {"alpha", 1}});
    }
  } else {
    // Wrapping round leaves the bracket, the buttons and the timer's delay as the previous frame
    // set them.
    homeMsg01->gotoAndStop("firstMessage");
  }
  // Both branches meet here, since onMessageTick left the message at alpha 0.
  tw().to(homeMsg01, 0.5, {{"alpha", 1}});
}

void HomeScreen::fl_homeUpgradeLink() {
  if (!doc_.canExecuteFunctionsHome) return;
  const std::string label = homeMsg01->currentFrameLabel();
  // Stays null for a label without a link, and the press then does nothing. The frames "tundro"
  // and "tundroBanner" lead to the same link.
  const std::string* link = nullptr;
  if (label == "upgrade") link = &doc_.crossSellLink;
  else if (label == "rate") link = &doc_.rateLink;
  else if (label == "facebook") link = &doc_.faceBookLink;
  else if (label == "twitter") link = &doc_.twitterLink;
  else if (label == "tundro" || label == "tundroBanner") link = &doc_.tarvelsTundroLink;
  else if (label == "tlumor") link = &doc_.tarvelsLumorLink;
  else if (label == "zub") link = &doc_.partnerStoreLink;
  if (link) doc_.openLink(*link);
}

// ---------------------------------------------------------------- popups

int HomeScreen::popupIndex(const Clip& popup) const {
  // Gives the popup's place in popupW_ and popupH_, as filled by enter. Whatever is not one of the
  // first three counts as crossPromoteLumorAll.
  if (popup == rateAll) return 0;
  if (popup == quitAll) return 1;
  if (popup == crossPromoteTundroAll) return 2;
  return 3;
}

// The menu code asks this so that closing the menu does not remove the black-out from under a
// popup, and so that the Menu key does nothing while one is up.
bool HomeScreen::anyPopupShown() const {
  return rateAll->visible || quitAll->visible || crossPromoteTundroAll->visible || crossPromoteLumorAll->visible;
}

void HomeScreen::showPopup(const Clip& popup) {
  homeBlackOut->visible = true;
  homeBlackOut->alpha = 0.7;
  popup->visible = true;
  auto i = static_cast<std::size_t>(popupIndex(popup));
  // Grows to the recorded size and not the current one, because a popup closed earlier was left
  // with width and height 0.
  tw().fromTo(popup, 1, {{"width", 0}, {"height", 0}, {"alpha", 0}},
              {{"width", popupW_[i]}, {"height", popupH_[i]}, {"alpha", 1}});
}

void HomeScreen::acceptPopup(const Clip& popup) {
  if (!doc_.canExecuteFunctionsHome || !popup->visible) return;
  // Expects rateAll or one of the two cross-promotion popups. quitAll must not come here, as it
  // would be treated as crossPromoteLumorAll; its Yes button has a listener of its own.
  const platform::BoolSetting* key = popup == rateAll ? &keys::hasRated
                                     : popup == crossPromoteTundroAll ? &keys::hasClickedTundroData
                                                                      : &keys::hasClickedLumorData;
  const std::string& link = popup == rateAll ? doc_.rateLink
                            : popup == crossPromoteTundroAll ? doc_.tarvelsTundroLink
                                                             : doc_.tarvelsLumorLink;
  // The answer is stored and flushed before the link is opened, since opening it can put the app
  // in the background.
  doc_.mySharedObject->setBool(key->key, true);
  doc_.flushStore();
  // The completion runs after this call has returned, so it holds its own pointer to the popup and
  // not the reference.
  Clip p = popup;
  tw().to(popup, 0.5, {{"width", 0}, {"height", 0}, {"alpha", 0}}, TweenOptions{.onComplete = [this, p] {
                                                                       p->visible = false;
                                                                       homeBlackOut->visible = false;
                                                                     }});
  doc_.openLink(link);
}

void HomeScreen::declinePopup(const Clip& popup, double seconds) {
  if (!doc_.canExecuteFunctionsHome || !popup->visible) return;
  Clip p = popup;
  // Shrinks first and hides on completion; hiding at once would make the tween invisible.
  tw().to(popup, seconds, {{"width", 0}, {"height", 0}, {"alpha", 0}}, TweenOptions{.onComplete = [this, p] {
                                                                           p->visible = false;
                                                                           homeBlackOut->visible = false;
                                                                         }});
  // The black-out fades along with the popup and ends at alpha 0; showPopup sets it to 0.7 again
  // for the next one.
  tw().to(homeBlackOut, seconds, {{"alpha", 0}});
}

// ---------------------------------------------------------------- leave

void HomeScreen::leaveHome() {
  if (!doc_.canExecuteFunctionsHome) return;
  // Shut before anything else, so a second press on the button, a timer tick or a menu press can't
  // act during the closing animation.
  doc_.canExecuteFunctionsHome = false;
  messageTimer->stop();
  // An entrance tween still waiting out its delay would start later, take the
  // property over from the closing tween and drop its completion, leaving the
  // screen stranded: the closing animation wins over what is left of the entrance.
  for (const auto& o : std::initializer_list<Obj>{homeSelectTarvel, homeCloseApp, homeFacebook, homeTwitter,
                                                  homeRate, homeHero, homeShadow01, homeShadow02, homeShadow03,
                                                  homeLeftBracket, homeRightBracket, gear_Settings, homeMsg01})
    if (o) tw().killTweensOf(o.get());
  const double s = closeAnimationSpeed;
  // Closing mirrors the entrance: these leave to the left, and the hero goes out beyond the right
  // edge.
  for (const auto& b : {homeSelectTarvel, homeCloseApp, homeFacebook, homeTwitter, homeRate})
    tw().to(b, s, {{"x", -b->width()}});
  tw().to(homeHero, s, {{"x", doc_.runtime().stage->stageWidth + homeHero->width()}});
  for (const auto& sh : {homeShadow01, homeShadow02, homeShadow03})
    tw().to(sh, s, {{"x", -sh->width()}, {"alpha", 0}});
  tw().to(homeLeftBracket, s, {{"x", 740}, {"alpha", 0}}, TweenOptions{.ease = Ease::BackIn});
  tw().to(homeRightBracket, s, {{"x", 740}, {"alpha", 0}}, TweenOptions{.ease = Ease::BackIn});
  tw().to(gear_Settings, s, {{"y", -175}, {"alpha", 0}});
  // Leaving hangs on this one tween, so with its 0.1 delay it must not end before the others if
  // their movement is to be seen in full.
  tw().to(homeMsg01, lastAnimationSpeed, {{"alpha", 0}}, TweenOptions{.delay = 0.1, .onComplete = [this] {
                                                                tearDown();
                                                                doc_.removeAllDisplayChildren();
                                                                // Comes last: the controller belongs to the home
                                                                // frame, so its members must not be touched once
                                                                // another screen is entered.
                                                                doc_.gotoScreen(moveToThisFrameFromHome);
                                                              }});
}

// Reached from the leave and again from the destructor, so it also covers a screen that is
// destroyed without leaveHome.
void HomeScreen::tearDown() {
  // The message timer, the listeners, the drift and a pending re-orientation end here.
  scope_.clear();
}

// ---------------------------------------------------------------- settings menu

void HomeScreen::buildMenu() {
  settings_Menu_All_Home->visible = false;
  scope_.on(*this, gear_Settings, kClick, "clickToLoadHomeMenu",
            [](HomeScreen& h, platform::Event&) { h.clickToLoadHomeMenu(); });
  // Reads the stored rotation and applies it to the device, so the saved orientation takes effect
  // as soon as the home screen is built, without opening the menu.
  loadSharedObjects();
  UpdateCheckboxes();
  for (int i = 0; i < 4; ++i) {
    // The listener passes i + 1, the orientation code from 1 to 4.
    scope_.on(*this, rotationButtons[static_cast<std::size_t>(i)], kPress, "switchRotation0" + std::to_string(i + 1),
              [i](HomeScreen& h, platform::Event&) { h.switchRotation(i + 1); });
  }
  // The captions lie over their buttons and take no touches: a press on one
  // reaches the panel, which hands it to the button beneath.
  scope_.on<platform::TouchEvent>(
      *this, settings_tab_Options_01, kPress, "captionPress", [](HomeScreen& h, platform::TouchEvent& t) {
        // A press on a button has the button as its target and is handled by that button's own
        // listener. Without this test, the event reaching the panel would handle it a second time.
        if (t.target != h.settings_tab_Options_01.get()) return;
        for (int i = 0; i < 4; ++i)
          if (h.rotationButtons[static_cast<std::size_t>(i)]->hitTestPoint(t.stageX, t.stageY, true))
            h.switchRotation(i + 1);
      });
  // Named by field, as the popups' buttons are.
  for (Clip HomeScreen::*button : {&HomeScreen::settings_btn_ResetAll, &HomeScreen::settings_btn_ResetWarnings,
                                   &HomeScreen::settings_btn_FlashOn, &HomeScreen::settings_btn_FlashOff,
                                   &HomeScreen::settings_btn_FlickerFlashOn, &HomeScreen::settings_btn_SmokeOn,
                                   &HomeScreen::settings_btn_SmokeOff}) {
    const Clip& b = this->*button;
    // The instance name in the key gives each switch a listener name of its own.
    scope_.on(*this, b, kPress, "switch_" + b->name,
              [button](HomeScreen& h, platform::Event&) { h.pressSwitch(h.*button); });
  }
  scope_.on(*this, settings_btn_Save, kClick, "saveOptions", [](HomeScreen& h, platform::Event&) { h.saveOptions(); });
  scope_.on(*this, settings_btn_Cancel, kClick, "cancelOptions",
            [](HomeScreen& h, platform::Event&) { h.cancelOptions(); });
  // Key events are taken from the stage, so the Menu key works without any part of this screen
  // having the focus.
  auto stage = std::static_pointer_cast<DisplayObject>(doc_.runtime().stage);
  using platform::KeyboardEvent;
  scope_.on<KeyboardEvent>(*this, stage, KeyboardEvent::KEY_DOWN, "onMenuKeyDown",
                           [](HomeScreen& h, KeyboardEvent& k) { h.onMenuKeyDown(k); });
  scope_.on<KeyboardEvent>(*this, stage, KeyboardEvent::KEY_UP, "onMenuKeyUp",
                           [](HomeScreen& h, KeyboardEvent& k) { h.onMenuKeyUp(k); });
  resetSwitches();
}

// These switches are requests, not a view of the store: they start clear each time, and one left
// clear makes saveOptions write nothing for it.
void HomeScreen::resetSwitches() {
  for (const auto& b : {settings_btn_ResetWarnings, settings_btn_ResetAll, settings_btn_FlashOn, settings_btn_FlashOff,
                        settings_btn_SmokeOn, settings_btn_SmokeOff, settings_btn_FlickerFlashOn})
    tick(b, false);
  settings_txt_Flash->setText("DISABLE ALL FLASH FX");
  // The flicker switch is offered only while settings_btn_FlashOn is ticked; otherwise
  // settings_btn_FlashOff and its caption are shown instead.
  settings_btn_FlickerFlashOn->visible = false;
  settings_btn_FlashOff->visible = true;
}

void HomeScreen::spinGear() { tw().to(gear_Settings, 0.3, {{"rotation", 360}}); }

void HomeScreen::clickToLoadHomeMenu() {
  if (!doc_.canExecuteFunctionsHome) return;
  if (!menuOpen()) {
    activateMenu();
  } else {
    // Closing with the gear counts as a cancel: the stored rotation is read back and applied
    // before the panel is hidden.
    loadSharedObjects();
    UpdateCheckboxes();
    deactivateMenu();
  }
  spinGear();
}

void HomeScreen::activateMenu() {
  homeBlackOut->visible = true;
  tw().to(homeBlackOut, 1, {{"alpha", 0.7}});
  // Puts the gear in front of the black-out, so it isn't dimmed while the menu is open.
  doc_.setChildIndex(gear_Settings, grayOutBoxIndex + 1);
  settings_Menu_All_Home->visible = true;
}

void HomeScreen::deactivateMenu() {
  settings_Menu_All_Home->visible = false;
  tw().to(homeBlackOut, 0.25, {{"alpha", 0}}, TweenOptions{.onComplete = [this] {
                                                 // The menu may have been opened again, or a popup
                                                 // shown, during the quarter second of the fade; the
                                                 // black-out is then still needed.
                                                 if (!menuOpen() && !anyPopupShown()) homeBlackOut->visible = false;
                                               }});
  doc_.setChildIndex(gear_Settings, grayOutBoxIndex);
  resetSwitches();
}

void HomeScreen::loadSharedObjects() {
  rotate180 = static_cast<int>(platform::read(*doc_.mySharedObject, keys::rotate180Data));
}

void HomeScreen::UpdateCheckboxes() {
  // Applied straight away as a preview. Nothing is stored here, so cancelling only has to reload
  // the old code and call this again.
  doc_.applyOrientation(rotate180);
  for (int i = 0; i < 4; ++i) tick(rotationButtons[static_cast<std::size_t>(i)], rotate180 == i + 1);
  // Cancelling the pending call first leaves one outstanding however fast the buttons are pressed.
  // The wait gives the stage time to take its new size before the panel is centred.
  scope_.cancel("reOrientSettingsMenu");
  scope_.later(0.25, [this] { reOrientSettingsMenu(); }, scope_.key("reOrientSettingsMenu"));
}

void HomeScreen::reOrientSettingsMenu() {
  // Half the stage each way: on a stage of 800 by 480 the panel goes to 400, 240.
  settings_Menu_All_Home->x = doc_.runtime().stage->stageWidth / 2;
  settings_Menu_All_Home->y = doc_.runtime().stage->stageHeight / 2;
}

void HomeScreen::switchRotation(int n) {
  if (!doc_.canExecuteFunctionsHome || !menuOpen()) return;
  rotate180 = n;
  UpdateCheckboxes();
}

void HomeScreen::pressSwitch(const Clip& b) {
  // The visibility test keeps a hidden switch, such as the flicker one, from being toggled.
  if (!doc_.canExecuteFunctionsHome || !menuOpen() || !b->visible) return;
  bool now = !ticked(b);
  tick(b, now);
  if (b == settings_btn_ResetAll) {
    // Ticking Reset All also ticks Reset Warnings, and clearing Reset Warnings clears Reset All,
    // so Reset All is never ticked alone. saveOptions gets its flush after clear() from this.
    if (now) tick(settings_btn_ResetWarnings, true);
  } else if (b == settings_btn_ResetWarnings) {
    if (!now) tick(settings_btn_ResetAll, false);
  } else if (b == settings_btn_FlashOn) {
    // Turning flash on swaps the "disable" switch for the flicker one in the same row, clearing
    // both, so a hidden switch can't carry a tick into saveOptions. Turning it off swaps them
    // back.
    if (now) {
      settings_btn_FlickerFlashOn->visible = true;
      tick(settings_btn_FlickerFlashOn, false);
      settings_txt_Flash->setText("FLICKER FLASH*");
      tick(settings_btn_FlashOff, false);
      settings_btn_FlashOff->visible = false;
    } else {
      settings_txt_Flash->setText("DISABLE ALL FLASH FX");
      tick(settings_btn_FlickerFlashOn, false);
      settings_btn_FlickerFlashOn->visible = false;
      settings_btn_FlashOff->visible = true;
    }
  } else if (b == settings_btn_FlashOff) {
    if (now) tick(settings_btn_FlashOn, false);
  } else if (b == settings_btn_SmokeOn) {
    // The two smoke switches exclude each other, but both may be clear, which leaves the stored
    // smoke settings alone.
    if (now) tick(settings_btn_SmokeOff, false);
  } else if (b == settings_btn_SmokeOff) {
    if (now) tick(settings_btn_SmokeOn, false);
  }
}

void HomeScreen::saveOptions() {
  if (!doc_.canExecuteFunctionsHome || !menuOpen()) return;
  auto& s = *doc_.mySharedObject;
  s.setInt(keys::rotate180Data.key, rotate180);
  doc_.flushStore();
  // Clearing comes after the rotation is written, so Reset All drops the rotation just chosen as
  // well, along with the visit counter and the popup flags.
  if (ticked(settings_btn_ResetAll)) s.clear();
  if (ticked(settings_btn_ResetWarnings)) {
    // Written after clear(), so these values survive a Reset All.
    s.setInt(keys::hint01Data.key, 1);
    s.setInt(keys::hint02Data.key, 1);
    doc_.flushStore();
  }
  // Writes the same value under one key per weapon tag, then flushes once for the whole family.
  auto writeAll = [&](auto const& tags, std::string_view family, std::int64_t v) {
    for (auto tag : tags) s.setInt(keys::perWeapon(family, tag), v);
    doc_.flushStore();
  };
  using weapons::Option;
  // The tags come from the weapons that have the option, so no key is written for a weapon without
  // it.
  const auto torch = keys::tagsWithOption(Option::EnableCameraFlash);
  if (ticked(settings_btn_FlashOn)) writeAll(torch, keys::kEnableCameraFlash, keys::kSettingOn);
  if (ticked(settings_btn_FlashOff)) writeAll(torch, keys::kEnableCameraFlash, keys::kSettingOff);
  if (ticked(settings_btn_FlickerFlashOn) && settings_btn_FlickerFlashOn->visible)
    writeAll(keys::tagsWithOption(Option::EnableFlickerFlash), keys::kEnableFlickerFlash, keys::kSettingOn);
  const auto smoke = keys::tagsWithOption(Option::SmokeEffects);
  if (ticked(settings_btn_SmokeOn)) writeAll(smoke, keys::kSmokeEffects, keys::kSettingOn);
  if (ticked(settings_btn_SmokeOff)) writeAll(smoke, keys::kSmokeEffects, keys::kSettingOff);
  // Reads the rotation back from the store, which matters after a Reset All, when rotate180 still
  // holds the dropped choice.
  loadSharedObjects();
  UpdateCheckboxes();
  // Must follow the writes above, because it clears the switches they read.
  deactivateMenu();
}

void HomeScreen::cancelOptions() {
  if (!doc_.canExecuteFunctionsHome || !menuOpen()) return;
  loadSharedObjects();
  UpdateCheckboxes();
  deactivateMenu();
}

void HomeScreen::onMenuKeyDown(platform::KeyboardEvent& e) {
  if (e.key != platform::Key::Menu) return;
  // The Menu key is consumed even when the tests below then ignore it, so neither the default
  // action nor later listeners on the stage see it.
  e.preventDefault();
  e.stopImmediatePropagation();
  // menuIsActive stays set until a key is released, so repeated key-downs from a held key don't
  // flip the menu open and shut.
  if (!doc_.canExecuteFunctionsHome || anyPopupShown() || menuIsActive) return;
  menuIsActive = true;
  if (!menuOpen()) {
    activateMenu();
  } else {
    loadSharedObjects();
    UpdateCheckboxes();
    deactivateMenu();
  }
  spinGear();
}

// Does not look at which key was released: any key-up lets the Menu key act again.
void HomeScreen::onMenuKeyUp(platform::KeyboardEvent&) { menuIsActive = false; }

}  // namespace tarvels::app
