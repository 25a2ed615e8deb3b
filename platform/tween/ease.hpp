#pragma once

namespace tarvels::platform {

// The easing curves the clips use (Penner's equations). Quad out is the default.
enum class Ease {
  Linear,
  QuadIn, QuadOut, QuadInOut,
  CubicIn, CubicOut, CubicInOut,
  SineIn, SineOut, SineInOut,
  CircIn, CircOut, CircInOut,
  ExpoIn, ExpoOut,
  BackIn, BackOut,
  BounceOut,
  ElasticOut,
};

// Maps progress t in [0, 1] to eased progress. The end points are exact
// (0 -> 0, 1 -> 1) for every curve, so tweens land exactly on their targets;
// t outside [0, 1] is clamped.
double applyEase(Ease ease, double t);

}  // namespace tarvels::platform
