/*
 * Builds one demonstration step from its definition and plays it. The constructor only stores
 * references; build then places the puppet, row and drawings, records starting values and hooks up
 * the frame scripts. Each script is a list of actions carried out in order by runAction, which
 * finds parts by path and works out values through resolve. Delays and tweens go through scope_,
 * and ended_ is tested before a script, action or delayed tween starts, so nothing new begins once
 * end has run.
 */
#include "tutorial_step_clip.hpp"

#include "platform/base/log.hpp"
#include "platform/core/runtime.hpp"
#include "weapons/core/puppet_offers.hpp"
#include "weapons/core/weapon_clip.hpp"

namespace tarvels::tutorials {

using platform::DisplayObject;
using platform::MovieClip;

namespace {

// A property the object does not have reads as 0, and put ignores it, so neither call fails on an
// unknown name.
double get(const DisplayObject& o, const std::string& prop) {
  const auto* slot = o.findProperty(prop);
  return slot ? slot->get(o) : 0;
}
void put(DisplayObject& o, const std::string& prop, double v) {
  if (const auto* slot = o.findProperty(prop)) slot->set(o, v);
}

// The placement's scale multiplies the one the symbol was created with: 0.8 placed at 0.5 gives
// 0.4. The name matters because target looks parts up by path. Null when the symbol's class cannot
// be created.
std::shared_ptr<DisplayObject> place(platform::Runtime& rt, const Placement& p) {
  auto o = rt.classes.create(p.symbol);
  if (!o) return nullptr;
  o->name = p.name;
  o->x = p.x;
  o->y = p.y;
  o->scaleX *= p.scale;
  o->scaleY *= p.scale;
  return o;
}

}  // namespace

// The step is held by reference and must outlive the clip; only the set is shared.
TutorialStepClip::TutorialStepClip(platform::Runtime& rt, std::shared_ptr<const SetDef> set, const StepDef& step)
    : MovieClip(rt, step.timeline),
      set_(std::move(set)),
      step_(step),
      offers_(weapons::puppetOffersOf(set_->puppet.symbol)),
      scope_(this, &rt.tweens) {}

std::shared_ptr<TutorialStepClip> TutorialStepClip::create(platform::Runtime& rt, std::shared_ptr<const SetDef> set,
                                                           const StepDef& step) {
  // Parts and listeners wait for build, since no shared pointer to the clip exists while its
  // constructor runs.
  auto s = std::make_shared<TutorialStepClip>(rt, std::move(set), step);
  s->build(rt);
  return s;
}

void TutorialStepClip::build(platform::Runtime& rt) {
  const StepDef& step = step_;
  name = step.className;
  // A demonstration is watched, never worked.
  mouseEnabled = false;
  mouseChildren = false;
  if (step.puppet) {
    // A missing puppet, or a symbol that is not a weapon clip, stops the step here, while a row or
    // drawing that cannot be made is just left out.
    puppet = std::dynamic_pointer_cast<weapons::WeaponClip>(place(rt, set_->puppet));
    if (!puppet) throw std::runtime_error(step.className + ": no weapon clip " + set_->puppet.symbol);
    // Passive from the start: set up as on its screen, then switched off at
    // once, while it stands in no document and on no stage.
    puppet->setNoDocument();
    addChild(puppet);
    puppet->setUp();
    puppet->runCleanup();
  }
  // A step's own row placement wins over the set's.
  if (step.row) {
    row = std::dynamic_pointer_cast<MovieClip>(place(rt, step.rowPlace ? *step.rowPlace : set_->row));
    if (row) addChild(row);
  }
  for (const auto& d : step.drawings)
    if (auto o = place(rt, d)) addChild(o);

  // The parts' values as found now, for the values the scripts read so.
  auto remember = [this](const Value& v) {
    // Must run after the puppet's setUp and before any script, or the recorded values would not be
    // the starting ones. A part not found leaves no entry, which resolve reads as 0.
    if (v.kind != Value::Kind::Initial) return;
    if (auto o = target(v.name)) initial_[v.name + "." + v.prop] = get(*o, v.prop);
  };
  auto rememberAll = [&](const Script& s) {
    for (const auto& a : s)
      for (const auto& p : a.props) remember(p.value);
  };
  for (const auto& [frame, s] : step.script) rememberAll(s);
  for (const auto& [n, s] : step.methods) rememberAll(s);

  for (const auto& [frame, s] : step.script)
    addFrameScript(frame, scope_.guard([this, frame = frame] {
      if (!ended_) run(step_.script.at(frame));
    }));
  // Posed on entering the tree, when the step can own what it starts; ended
  // when it leaves, whether its frame changes or its set is removed.
  scope_.listen(*this, platform::DisplayEvents::ADDED, "pose", [this](platform::Event& e) {
    // The target test ignores events from children, and posed_ keeps a second adding from posing
    // again.
    if (e.target != this || posed_ || ended_) return;
    posed_ = true;
    if (auto it = step_.script.find(1); it != step_.script.end()) run(it->second);
  });
  for (const char* type : {platform::DisplayEvents::REMOVED, platform::DisplayEvents::REMOVED_FROM_STAGE})
    scope_.listen(*this, type, "end", [this](platform::Event& e) {
      if (e.target == this) end();
    });
}

TutorialStepClip::~TutorialStepClip() { end(); }

void TutorialStepClip::end() {
  if (ended_) return;
  // Set first, so that a callback or a second call arriving during the teardown does nothing. Both
  // removal events and the destructor lead here.
  ended_ = true;
  stop();
  scope_.clear();
  if (puppet) {
    // Needed again although build already ran it, because scripts may have called puppet
    // operations since.
    puppet->runCleanup();
    puppet->tweens().killAllOf(puppet->owner());
  }
}

std::shared_ptr<DisplayObject> TutorialStepClip::target(const std::string& path) const {
  if (path.empty()) return nullptr;
  return findByPath(path);
}

// By and Times read the target's present value, Initial the recorded one. With x recorded at 40
// and now 100, a number of 5 gives 105 for By, 500 for Times and 45 for an Initial of that x.
double TutorialStepClip::resolve(const Value& v, DisplayObject& t, const std::string& prop) const {
  switch (v.kind) {
    case Value::Kind::Number:
      return v.number;
    case Value::Kind::Stored:
      return offers_.stored.at(v.name)(*puppet) + v.number;
    case Value::Kind::Initial: {
      auto it = initial_.find(v.name + "." + v.prop);
      return (it == initial_.end() ? 0 : it->second) + v.number;
    }
    case Value::Kind::By:
      return get(t, prop) + v.number;
    case Value::Kind::Times:
      return get(t, prop) * v.number;
  }
  return v.number;
}

void TutorialStepClip::run(const Script& script) {
  for (const auto& a : script) {
    // Tested before each action, as the one before may have removed the step.
    if (ended_) return;
    runAction(a);
  }
}

void TutorialStepClip::startTween(const Action& a) {
  auto t = target(a.target);
  if (!t) return;
  // A relative end is read as the tween starts, after its delay.
  platform::TweenProps props;
  for (const auto& p : a.props) props.emplace_back(p.prop, resolve(p.value, *t, p.prop));
  platform::TweenOptions o{.ease = a.ease};
  if (!a.then.empty())
    o.onComplete = [this, then = a.then] {
      if (!ended_) run(step_.methods.at(then));
    };
  scope_.tweens().to(t, a.time, std::move(props), std::move(o));
}

void TutorialStepClip::runAction(const Action& a) {
  using K = Action::Kind;
  auto clip = [&] { return std::dynamic_pointer_cast<MovieClip>(target(a.target)); };
  switch (a.kind) {
    case K::Set:
      if (auto t = target(a.target)) {
        // Properties are written one by one, so a later relative value sees the earlier writes:
        // two By 10 on the same property move it by 20.
        for (const auto& p : a.props) put(*t, p.prop, resolve(p.value, *t, p.prop));
        if (a.visible) t->visible = *a.visible;
      }
      break;
    case K::Tween:
      // The action is copied into the callback, and its target is looked up only when the delay is
      // over.
      if (a.delay > 0)
        scope_.later(a.delay, [this, a] {
          if (!ended_) startTween(a);
        });
      else
        startTween(a);
      break;
    case K::Frame:
      // A frame number wins over a label; Play with neither goes on from the current frame.
      if (auto c = clip()) {
        if (a.frame) c->gotoAndStop(*a.frame);
        else c->gotoAndStop(a.label);
      }
      break;
    case K::Play:
      if (auto c = clip()) {
        if (a.frame) c->gotoAndPlay(*a.frame);
        else if (!a.label.empty()) c->gotoAndPlay(a.label);
        else c->play();
      }
      break;
    case K::Stop:
      if (auto c = clip()) c->stop();
      break;
    case K::PrevFrame:
      if (auto c = clip()) c->prevFrame();
      break;
    case K::Symbol:
      if (row) {
        // Overwrites the two trailing digits: symbol 7 gives warningSymbol07. The number must lie
        // in 0 to 99. Frame 2 shows it on, frame 1 off.
        char n[] = "warningSymbol00";
        n[13] = static_cast<char>('0' + a.symbol / 10);
        n[14] = static_cast<char>('0' + a.symbol % 10);
        if (auto s = std::dynamic_pointer_cast<MovieClip>(row->getChildByName(n))) s->gotoAndStop(a.on ? 2 : 1);
      }
      break;
    case K::PuppetOff:
      if (puppet) puppet->runCleanup();
      break;
    case K::Call:
      if (puppet) offers_.operations.at(a.name)(*puppet);
      break;
    case K::Field:
      if (puppet) offers_.fields.at(a.name)(*puppet, a.flag);
      break;
    case K::Text:
      if (auto t = target(a.target))
        if (auto* text = t->asTextField()) {
          // A colour that does not parse keeps the old one; the text is still set.
          if (!a.color.empty())
            if (auto c = platform::Color::parse(a.color)) text->format.color = *c;
          text->setText(a.text);
        }
      break;
    case K::Log:
      platform::trace(a.text);
      break;
    case K::Jump:
      // Moves the step's own timeline, not a part's.
      if (a.frame) gotoAndPlay(*a.frame);
      break;
    case K::Method:
      // Runs at once, inside the current script, whose remaining actions follow afterwards.
      run(step_.methods.at(a.name));
      break;
  }
}

}  // namespace tarvels::tutorials
