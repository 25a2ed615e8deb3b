#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/tween/tween_types.hpp"
#include "weapons/core/weapon_row.hpp"

namespace tarvels::weapons {

// The numbers that shape one kind of case throw (fired or racked by hand).
struct ShellThrowProfile {
  double ejectSpeedUp = 0;  // time factor of the rising phase
  double minY = 0, maxY = 0;  // peak y range; minY also divides the rising time
  double minX = 0, maxX = 0;  // x at the peak
  double spinStart = -30, spinEnd = 0;  // spin of the rising phase, drawn between them
  double rotateCount = 0;     // the fall spins this many times as far
};

// A throw as the rows write it: the spin's start last, since most keep -30.
inline ShellThrowProfile throwOf(double k, double minY, double maxY, double minX, double maxX, double spinEnd,
                                 double rotateCount, double spinStart = -30) {
  return ShellThrowProfile{k, minY, maxY, minX, maxX, spinStart, spinEnd, rotateCount};
}

// A muzzle puff: where it is made, its size and how far it drifts in 0.6 s;
// a puff without its own alpha takes a random one, 0.5 to 1.
struct MuzzlePuff {
  double x = 0, y = 0, width = 0, height = 0, drift = 0;
  std::optional<double> alpha{};
  bool mirrored = false;  // drawn facing left (a blast out of the rear)
};

// Recoil of the whole clip: times out and back, width divisor and rotation with
// and without a steadying grip, and the eases of the two moves.
struct RecoilKick {
  double outTime = 0, backTime = 0;
  double divisorGrip = 0, divisorNoGrip = 0;
  double rotationGrip = 0, rotationNoGrip = 0;
  platform::Ease outEase = platform::Ease::QuadOut, backEase = platform::Ease::QuadOut;
};

enum class TorchRule {
  SingleShot,   // off at the recoil's turning point
  Automatic,    // off by the burst rule (flicker flash, trigger up, mode, rounds, jam)
  PumpShotgun,  // off 0.075 s after the shot
  OwnRule,      // the clip's own (M134, grenade, C4)
  None,         // no torch (crossbow)
};

enum class CaseFlight {
  TwoPhase,  // rises, then falls (ShellThrowProfile)
  DropDown,  // one downward tween, numbers given by the clip's own mechanism
  None,      // cases leave by other means (revolver, derringer) or not at all
};

// Start of a throw: x = chamber x + dx; y = chamber y + dy - caseHeights x the case's height.
struct CaseStart {
  double dx = 0, dy = 0, caseHeights = 0;  // caseHeights: times the case's height as thrown
  // A turn drawn uniformly from (turnFrom, turnTo] degrees; none when both are 0.
  double turnFrom = 0, turnTo = 0;
};

enum class SmokeStacking { OnTop, AboveReceiver, AtBolt, BeneathPart };

// Ejection-port smoke: where it is made, where its inner part drifts to and how fast.
struct PortSmoke {
  double x = 0, y = 0;
  SmokeStacking stacking = SmokeStacking::AboveReceiver;
  double targetX0 = 700, targetX1 = 0;     // x = targetX0 + r (targetX1 - targetX0)
  double targetY0 = -400, targetY1 = -200;
  double time = 0.5;
  std::optional<double> width{}, height{};  // sized only where stated
  std::string_view part{};                 // BeneathPart: the part it goes directly beneath
};

// A case dropped straight down and out (one tween, sine in): from the chamber
// round's x + dx, y + dy to x, y and rotation each drawn as from + r (to - from),
// fading out; its time is the clip's own (fired or racked).
struct DropFlight {
  double dx = 0, dy = 0;
  double xFrom = 0, xTo = 0, yFrom = 0, yTo = 0, rotationFrom = 0, rotationTo = 0;
};

// A belt link thrown with every dropped case (one tween, circular ease-in): made
// at x, y with the width given (its height in proportion) directly above the
// part the case goes beneath, it flies to x, y and rotation each drawn as
// from + r (to - from), fading out; its time is the clip's own (fired or racked).
struct BeltLink {
  std::string_view clip{};
  double x = 0, y = 0, width = 0;
  double xFrom = 0, xTo = 0, yFrom = 0, yTo = 0, rotationFrom = 0, rotationTo = 0;
};

// Everything that the shared firing effects need to know about one clip class:
// the `effects` of its weapon row.
struct EffectProfile {
  // The muzzle puffs; the first is the usual one. The derringer lists its upper
  // then its lower barrel, the RPG-7 its front then its rear blast.
  std::vector<MuzzlePuff> puffs{};
  // The puff is put just below the flash with its height in proportion to
  // its width (the M134), not behind every part at the row's height.
  bool puffBelowFlash = false;
  RecoilKick recoil{};
  CaseFlight caseFlight = CaseFlight::None;
  std::string_view caseClip{};
  ShellThrowProfile fired{}, racked{};
  CaseStart start{};
  // The Glock's start when the stroke did not begin on the slide.
  std::optional<CaseStart> startOffSlide{};
  // The pump shotgun throws from its shell part's own position.
  bool startAtShellPart = false;
  double fallY = 1000;
  DropFlight drop{};  // CaseFlight::DropDown
  // A dropped case and its trail go directly beneath this part, as it stands
  // at each throw (empty: behind every part).
  std::string_view dropBeneath{};
  std::optional<BeltLink> link{};
  // Each trail puff added writes a debug line with the count of live puffs.
  bool traceTrailPuffs = false;
  double trailFactor = 2;
  double trailDelay = 0;  // seconds from the throw to the first trail puff
  std::optional<PortSmoke> chamberSmoke{};
  TorchRule torch = TorchRule::SingleShot;
  // The revolver hides its flash at the turning point instead of fading it.
  bool flashHidesAtTurn = false;
  // A flash of this alpha plays from its frame "first" to its own end; the
  // recoil's turn leaves it alone (the RPG-7's rear blast).
  std::optional<double> flashAlpha{};
  // The flash is a row of still frames: each shot shows the next, "last" is followed by "first".
  bool flashSteps = false;
  // A suppressed shot hides the barrel smoke but leaves a start already scheduled.
  bool suppressedKeepsSmokeStart = false;
};

// The profile of a registered weapon row; null for a class with no row or no
// firing effects.
const EffectProfile* effectProfile(std::string_view clipClass);
// The registered row whose effects these are; null for a profile no row holds.
const WeaponRow* rowOfEffects(const EffectProfile& profile);

}  // namespace tarvels::weapons
