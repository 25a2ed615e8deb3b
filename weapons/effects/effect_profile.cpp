#include "effect_profile.hpp"

namespace tarvels::weapons {
namespace {

ShellThrowProfile throwOf(double k, double minY, double maxY, double minX, double maxX,
                          double spinEnd, double rotateCount, double spinStart = -30) {
  return ShellThrowProfile{k, minY, maxY, minX, maxX, spinStart, spinEnd, rotateCount};
}

PortSmoke smokeAt(double x, double y, SmokeStacking s = SmokeStacking::AboveReceiver) {
  PortSmoke c;
  c.x = x;
  c.y = y;
  c.stacking = s;
  return c;
}

std::vector<EffectProfile> build() {
  std::vector<EffectProfile> t;
  auto add = [&](EffectProfile p) { t.push_back(std::move(p)); };

  // Handguns.
  {
    EffectProfile p;
    p.clipClass = "pistol1911All_1p4";
    p.puffs = {{440, -346, 2169.2, 1041.2, 300}};
    p.recoil = {0.04, 0.2, 108, 72, -1.2, -1.7};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet45ACP";
    p.fired = throwOf(0.2, -746, -910, -672, 10, -360, 2);
    p.racked = throwOf(0.15, -710, -620, -555, -188, -220, 3);
    p.start = {0, -30, 0};
    p.chamberSmoke = smokeAt(-578.2, -344.9);
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "kim1911_All";
    p.puffs = {{980, -267, 2717.8, 1304.5, 300}};
    p.recoil = {0.04, 0.2, 70, 50, -1.7, -2.2};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet45ACP";
    p.fired = throwOf(0.2, -906, -770, -359, 105, -360, 2);
    p.racked = throwOf(0.15, -680, -560, -511, 144, -220, 3);
    p.start = {0, 0, 1};
    p.chamberSmoke = smokeAt(-632, -298);
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "Deagle_All";
    p.puffs = {{709, -380, 2067.1, 992.2, 300}};
    p.recoil = {0.05, 0.4, 30, 20, -4, -8};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet50AE";
    p.fired = throwOf(0.2, -906, -770, -359, -55, -360, 2);
    p.racked = throwOf(0.15, -680, -560, -411, -244, -220, 3);
    p.chamberSmoke = smokeAt(-803, -252.4);
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "M9_All";
    p.puffs = {{466, -381, 2380, 1142.4, 200}};
    p.recoil = {0.04, 0.2, 96, 48, -1.5, -2.5};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet9mmHP";
    p.fired = throwOf(0.2, -906, -770, -559, -105, -360, 2);
    p.racked = throwOf(0.15, -680, -560, -811, -144, -220, 3);
    p.chamberSmoke = smokeAt(-578.2, -344.9);
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "Glock23_All";
    p.puffs = {{636, -370, 2281.3, 1095, 400}};
    p.recoil = {0.02, 0.15, 70, 50, -2, -3};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet40cal";
    p.fired = throwOf(0.2, -906, -770, -559, -105, -360, 2);
    p.racked = throwOf(0.15, -680, -560, -811, -144, -220, 3);
    p.startOffSlide = CaseStart{0, 0, 2, -30, -1};
    p.chamberSmoke = smokeAt(-578.2, -344.9);
    p.torch = TorchRule::Automatic;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "revolverAll";
    p.puffs = {{730, -359, 2268.6, 1088.9, 200}};
    p.recoil = {0.1, 0.2, 30, 30, -3, -3};
    p.flashHidesAtTurn = true;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "derringer_All";
    p.puffs = {{498.95, -229, 3001.7, 1440.8, 300}, {498.95, -76, 3001.7, 1440.8, 300}};
    p.recoil = {0.05, 0.4, 30, 18, -4, -8};
    add(p);
  }

  // Submachine guns.
  {
    EffectProfile p;
    p.clipClass = "smg_All_1p4";
    p.puffs = {{890, -331, 1915.2, 919.3, 200}};
    p.recoil = {0.04, 0.2, 90, 60, -1.2, -1.7};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet556Real";
    p.fired = throwOf(0.2, -1200, -1500, 276.3, 616, -360, 2);
    p.racked = throwOf(0.15, -600, -900, 376.3, 564, -220, 3);
    PortSmoke s = smokeAt(-249.2, -171.1);
    s.time = 0.4;
    p.chamberSmoke = s;
    p.torch = TorchRule::Automatic;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "MP5_All";
    p.puffs = {{1150.75, -156, 1547.9, 743, 350}};
    p.recoil = {0.03, 0.2, 150, 100, -1, -1.7};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet9mm";
    p.fired = throwOf(0.2, -600, -900, 376.3, 716, -360, 2);
    p.racked = throwOf(0.15, -500, -570, 376.3, 564, -220, 3);
    p.start = {20, 0, 1 / 1.25};
    p.trailFactor = 2.5;
    p.chamberSmoke = smokeAt(150, -126.7, SmokeStacking::OnTop);
    p.torch = TorchRule::Automatic;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "mp9_All";
    p.puffs = {{970, -159, 962.9, 462.2, 220}};
    p.recoil = {0.03, 0.2, 140, 70, -1, -1.5};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet9mm";
    p.fired = throwOf(0.2, -600, -900, 176.3, 516, -360, 2);
    p.racked = throwOf(0.15, -500, -570, 176.3, 364, -220, 3);
    p.start = {20, 0, 0.5};
    p.fallY = 2000;
    PortSmoke s = smokeAt(-115, -81);
    s.width = 863.8;
    s.height = 546.9;
    p.chamberSmoke = s;
    p.torch = TorchRule::Automatic;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "P90_All";
    p.puffs = {{783, -80, 1283.5, 616.1, 300}};
    p.recoil = {0.025, 0.2, 110, 90, -0.9, -1.4};
    p.caseFlight = CaseFlight::DropDown;
    p.caseClip = "bullet57";
    p.drop = {.dx = -20, .xFrom = -50, .xTo = -400, .yFrom = 800, .yTo = 600, .rotationFrom = -60, .rotationTo = 180};
    p.trailFactor = 1;
    p.trailDelay = 0.2;
    PortSmoke s = smokeAt(-282, -66, SmokeStacking::BeneathPart);
    s.width = 963.05;
    s.height = 609.7;
    s.time = 0.4;
    s.part = "mc_Upper";
    p.chamberSmoke = s;
    p.torch = TorchRule::Automatic;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "AUG_All";
    p.puffs = {{1733, -143, 1858.5, 892.1, 400}};
    p.recoil = {0.03, 0.2, 100, 60, -1, -1.7};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet556Real";
    p.fired = throwOf(0.17, -511, -428, -1247, -871, -120, 1);
    p.racked = throwOf(0.14, -388, -342, -892, -694, -60, 2, -20);
    p.fallY = 2000;
    PortSmoke s = smokeAt(-857.3, -65.5);
    s.time = 0.4;
    p.chamberSmoke = s;
    p.torch = TorchRule::Automatic;
    p.suppressedKeepsSmokeStart = true;
    add(p);
  }

  // Rifles and machine guns.
  auto m4 = [&](std::string_view cls, MuzzlePuff puff, RecoilKick recoil) {
    EffectProfile p;
    p.clipClass = cls;
    p.puffs = {puff};
    p.recoil = recoil;
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet556Real";
    p.fired = throwOf(0.17, -620, -760, -581.85, -18.25, -120, 1);
    p.racked = throwOf(0.14, -420, -460, -93, 190, -60, 2, -20);
    p.start = {20, 0, 0.5};
    p.fallY = 2000;
    p.chamberSmoke = smokeAt(5.25, 0.05, SmokeStacking::OnTop);
    p.torch = TorchRule::Automatic;
    add(p);
  };
  m4("m4_All", {2223, -142, 1691.5, 811.9, 400}, {0.03, 0.2, 140, 80, -1, -1.4});
  m4("m4_All_short", {1263.55, -150, 1691.5, 811.9, 400}, {0.03, 0.2, 120, 80, -1.2, -1.8});

  auto ak = [&](std::string_view cls, MuzzlePuff puff) {
    EffectProfile p;
    p.clipClass = cls;
    p.puffs = {puff};
    p.recoil = {0.04, 0.2, 117, 65, -1.2, -2};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet762";
    p.fired = throwOf(0.2, -500, -800, 376.3, 716, -360, 2);
    p.racked = throwOf(0.15, -400, -470, 376.3, 564, -220, 3);
    p.start = {20, 0, 0.5};
    p.chamberSmoke = smokeAt(-217.25, 92.6);
    p.torch = TorchRule::Automatic;
    add(p);
  };
  ak("aks_All", {1812, -16, 1204.3, 578.1, 300});
  ak("aks_All_short", {997, -16, 861, 413.3, 200});

  auto m249 = [&](std::string_view cls, MuzzlePuff puff) {
    EffectProfile p;
    p.clipClass = cls;
    p.puffs = {puff};
    p.recoil = {0.02, 0.2, 120, 80, -0.8, -1.2};
    p.caseFlight = CaseFlight::DropDown;
    p.caseClip = "bullet556Real";
    p.trailFactor = 1;
    p.trailDelay = 0.1;
    PortSmoke s = smokeAt(5.25, 0.05);
    s.targetX0 = 600;
    s.targetX1 = 100;
    s.targetY0 = -250;
    s.targetY1 = -100;
    p.chamberSmoke = s;
    p.torch = TorchRule::Automatic;
    add(p);
  };
  m249("m249_All", {1730, -74, 1389.9, 667.2, 400});
  m249("m249_All_short", {1072, -74, 1389.9, 667.2, 400});

  {
    EffectProfile p;
    p.clipClass = "m700_All";
    p.puffs = {{2340.9, -60, 1756.4, 843.1, 300}};
    p.recoil = {0.04, 0.2, 90, 50, -1.2, -2};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "bullet300";
    p.fired = throwOf(0.2, -400, -600, 276.3, 516, -240, 2);
    p.racked = throwOf(0.15, -400, -470, 250, 350, -190, 3);
    p.start = {50, -20, 0};
    p.trailFactor = 1;
    PortSmoke s = smokeAt(-273.05, 62.9, SmokeStacking::AtBolt);
    s.time = 0.6;
    p.chamberSmoke = s;
    add(p);
  }

  // Special weapons.
  {
    EffectProfile p;
    p.clipClass = "shottypump_ShottyAll";
    p.puffs = {{846, -123, 3532.1, 1695.4, 300}};
    p.recoil = {0.1, 0.2, 26, 26, -2, -2};
    p.caseFlight = CaseFlight::TwoPhase;
    p.caseClip = "shottypumpProfileShell";
    p.fired = throwOf(0.2, -950, -621, -383, 259, -160, 2);
    p.racked = throwOf(0.2, -950, -621, -383, 259, -160, 3);
    p.startAtShellPart = true;
    p.torch = TorchRule::PumpShotgun;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "m134_All";
    p.puffs = {{0, 100, 1399.15 / 1.7, 0, 300}};
    p.puffFromBarrelSmoke = true;
    p.recoil = {0.03, 0.03, 320, 320, -0.3, -0.3};
    p.caseFlight = CaseFlight::DropDown;
    p.trailFactor = 1;
    p.torch = TorchRule::OwnRule;
    add(p);
  }
  {
    EffectProfile p;
    p.clipClass = "rpg7_All";
    p.puffs = {{547, -25, 2834.8, 1360.7, 500}, {-1612, -20, 1901.7, 912.8, -500}};
    p.recoil = {0.04, 0.2, 90, 90, -1.5, -1.5};
    add(p);
  }
  return t;
}

}  // namespace

const std::vector<EffectProfile>& effectProfiles() {
  static const std::vector<EffectProfile> table = build();
  return table;
}

const EffectProfile* effectProfile(std::string_view clipClass) {
  for (const auto& p : effectProfiles())
    if (p.clipClass == clipClass) return &p;
  return nullptr;
}

}  // namespace tarvels::weapons
