#include "mollrake_example.hpp"

#include <algorithm>
#include <set>

#include "platform/base/log.hpp"
#include "weapons/core/weapon_clip.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::link {

using weapons::LinkCommand;

MollrakeExample::MollrakeExample(platform::Scheduler& clock, platform::PeerNetwork& network)
    : clock_(clock), network_(network) {}

void MollrakeExample::init() {
  if (!messenger_) {
    messenger_ = std::make_shared<Mollrake>(clock_, network_);
    std::set<std::string, std::less<>> actions;
    for (auto c : weapons::kLinkCommands) actions.emplace(weapons::linkCommandText(c));
    messenger_->setActions(std::move(actions));
    if (observer_) messenger_->setObserver(observer_);
    scope_.listen<MollrakeEvent>(*messenger_, MollrakeEvent::CONNECT, "onConnect", [this] {
      // A join told after the link was paused is not honoured.
      if (wanted_) mollrakeConnected = true;
    });
    scope_.listen<MollrakeEvent>(*messenger_, MollrakeEvent::RECEIVE, "onReceive",
                                 [this](MollrakeEvent& e) { onReceive(*e.message); });
    // What a device that left held of this device's weapon is let go.
    scope_.listen<MollrakeEvent>(*messenger_, MollrakeEvent::NEIGHBOR_DISCONNECT, "onNeighborLeft",
                                 [this](MollrakeEvent& e) {
                                   auto id = e.message->find("id");
                                   if (auto clip = stageWeapon.lock(); clip && id != e.message->end())
                                     clip->linkPeerLeft(id->second);
                                 });
  }
  mollrakeInit = true;
  connectLocally();
}

void MollrakeExample::connectLocally() {
  if (!messenger_) return;
  wanted_ = true;
  messenger_->connect(Mollrake::LOCAL_CONNECTION, kGroupID);
}

void MollrakeExample::sendCommand() {
  if (!mollrakeConnected || !messenger_) return;
  auto m = std::make_shared<LinkMessage>(LinkMessage{{"action", commandType}});
  messenger_->post(m);
  platform::trace("msg is being sent " + commandType);
}

void MollrakeExample::send(LinkCommand c) {
  commandType = std::string(weapons::linkCommandText(c));
  sendCommand();
}

void MollrakeExample::pointAt(const std::shared_ptr<weapons::WeaponClip>& clip, const weapons::WeaponRow& row) {
  stageWeapon = clip;
  stageWeaponString = row.clipSlot;
  stageWeaponCommands = row.linkCommands;
}

void MollrakeExample::pause() {
  if (!mollrakeInit) return;
  mollrakeConnected = false;
  wanted_ = false;
  messenger_->leave();
  // Nothing more comes from the other devices: what they held is let go.
  if (auto clip = stageWeapon.lock()) clip->linkWentOff();
}

void MollrakeExample::applyOption(bool on) {
  if (!on) pause();
  else if (mollrakeInit) connectLocally();
  else init();
}

void MollrakeExample::screenLeft() {
  // The clip goes with its screen: it is let go before the pause, which would
  // otherwise wake it during the exit.
  stageWeapon.reset();
  stageWeaponString = "null";
  stageWeaponCommands = {};
  pause();
}

void MollrakeExample::setObserver(platform::PeerObserver o) {
  observer_ = std::move(o);
  if (messenger_) messenger_->setObserver(observer_);
}

void MollrakeExample::onReceive(const LinkMessage& m) {
  if (!mollrakeConnected) return;
  // A screen that takes no commands ignores them all, unsaid.
  if (stageWeaponCommands.empty()) return;
  auto it = m.find("action");
  auto command = it == m.end() ? std::nullopt : weapons::linkCommandOf(it->second);
  if (!command || std::ranges::find(stageWeaponCommands, *command) == stageWeaponCommands.end()) {
    platform::trace(kNotApplicable);
    return;
  }
  auto field = [&](const char* key) {
    auto f = m.find(key);
    return f == m.end() ? std::string() : f->second;
  };
  if (auto clip = stageWeapon.lock())
    clip->receiveLinkCommandFrom(*command, {field("sender"), messenger_->peerID, field("member")});
}

}  // namespace tarvels::link
