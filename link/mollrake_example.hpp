#pragma once
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "mollrake.hpp"
#include "platform/tween/owner_scope.hpp"
#include "weapons/core/link_command.hpp"

namespace tarvels::weapons {
class WeaponClip;
struct WeaponRow;
}

namespace tarvels::link {

// The link controller, one for the app's life: joins the fixed group through
// its messenger, sends the clips' commands while the link is live and hands
// each received command to the clip of the screen shown when that screen's
// row lists it. A received command is never sent on.
//
// Off means off: pausing the link (the screen's option off, the screen left)
// leaves the group, so this device reads nothing, and a join told after that
// is not honoured. The clip it acts on is held weakly and let go at every leave;
// it is told when the link goes off and when a linked device leaves.
class MollrakeExample : public std::enable_shared_from_this<MollrakeExample> {
 public:
  static constexpr const char* kGroupID = "com/kestrelmoor/MollrakeExample";
  static constexpr const char* kNotApplicable = "Not Applicable";

  MollrakeExample(platform::Scheduler& clock, platform::PeerNetwork& network);

  // Makes the messenger, listens to it, joins.
  void init();
  // Joins the fixed group, keeping the membership it holds.
  void connectLocally();
  // Sends commandType while the link is live.
  void sendCommand();
  // commandType = c, then sendCommand().
  void send(weapons::LinkCommand c);

  // The screen's frame: the clip that received commands act on, and the row
  // of its screen, which lists the commands it takes.
  void pointAt(const std::shared_ptr<weapons::WeaponClip>& clip, const weapons::WeaponRow& row);
  // The option off: no sending, no dispatch, the membership ended.
  void pause();
  // A screen's link option applied: on sets the link up the first time and
  // asks for the group every time after; off pauses.
  void applyOption(bool on);
  // The screen left: paused, and pointed at nothing ("null").
  void screenLeft();

  std::weak_ptr<weapons::WeaponClip> stageWeapon;
  std::string stageWeaponString;  // the clip's slot; "null" once the screen is left
  std::span<const weapons::LinkCommand> stageWeaponCommands;  // what it takes; none once left
  std::string commandType;
  bool mollrakeInit = false;
  bool mollrakeConnected = false;

  Mollrake* messenger() { return messenger_.get(); }
  // Told the link's lines for the runner ("connect", "receive", ...).
  void setObserver(platform::PeerObserver o);

 private:
  void onReceive(const LinkMessage& m);

  platform::Scheduler& clock_;
  platform::PeerNetwork& network_;
  std::shared_ptr<Mollrake> messenger_;
  platform::PeerObserver observer_;
  bool wanted_ = false;  // a join asked for and not withdrawn since
  platform::OwnerScope scope_{this};
};

}  // namespace tarvels::link
