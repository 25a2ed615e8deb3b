#pragma once

namespace tarvels::weapons {

// The two reaction games as the weapons that report shots to them see them. A
// game object held in the document's slot (FoF_Game_All, QD_Game_All)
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

}  // namespace tarvels::weapons
