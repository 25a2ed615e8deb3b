#pragma once

namespace tarvels::weapons {

// The games as the weapons that report shots to them see them. A game object
// held in the document's slot (FoF_Game_All, QD_Game_All, steadyShot_All)
// implements one; an empty slot, or an object that is not such a game, gets
// no report.
class ShootDontShootGame {
 public:
  virtual ~ShootDontShootGame() = default;
  int GameActive = 1;  // 2 from Play until the game is reset
  virtual void traceTimerResults() = 0;
};

class QuickDrawGame {
 public:
  virtual ~QuickDrawGame() = default;
  int QDGameActive = 1;  // 2 while the game is shown and active
  virtual void traceTimerResults() = 0;
};

// The crossbow as its balloon game sees it: the scene takes the shots with a
// crossbow of its own and touches the weapon only to hand the turn back. The
// crossbow clip implements it; the game finds it in the screen's weapon slot.
class CrossbowGameHandBack {
 public:
  virtual ~CrossbowGameHandBack() = default;
  // The weapon's part of the hand-back: the top view shown for a new arrow at
  // rest, the profile view hidden, the slot faded back in over 1 s, after which
  // the automatic reload starts. The scene fades and resets itself.
  virtual void takeTurnBackFromGame() = 0;
};

// The steady-aim target game beside the M700: arming puts its dot at the
// target's centre and lets the device's motion move it; a shot grades the dot's
// distance from the centre and returns the game to rest.
class SteadyShotGame {
 public:
  virtual ~SteadyShotGame() = default;
  int steadyShotGameActive = 2;  // EquipCode: 2 shown and taking part, 1 hidden
  virtual void speedUpHYBGameAccelRate() = 0;
  virtual void markBulletHole() = 0;
};

}  // namespace tarvels::weapons
