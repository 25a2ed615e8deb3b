#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "speech.hpp"

namespace tarvels::platform {
namespace {

constexpr double kFs = kSampleRate;
constexpr double kTwoPi = 2.0 * std::numbers::pi;
// -60 dB expressed as e-folds: an exponential reaches it after 6.9 time constants.
constexpr double kSixtyDb = 6.907755;

class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1); splitmix64 is fast and identical on every platform.
  double next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
  }

 private:
  std::uint64_t state_;
};

// Two cascaded one-pole low-passes: a gentle 12 dB/octave tilt, enough to
// colour noise from a bright crack to a dull thud.
class LowPass {
 public:
  void setCutoff(double hz) { a_ = 1.0 - std::exp(-kTwoPi * std::min(hz, kFs * 0.45) / kFs); }
  double run(double x) {
    s1_ += a_ * (x - s1_);
    s2_ += a_ * (s1_ - s2_);
    return s2_;
  }

 private:
  double a_ = 1.0;
  double s1_ = 0, s2_ = 0;
};

// A decaying sine by recurrence: a phasor turned and shrunk each sample, so
// no sin or exp per sample. Double precision keeps it exact enough for the
// lengths recipes allow.
class Phasor {
 public:
  Phasor(double hz, double phase, double tauSeconds) {
    const double w = kTwoPi * hz / kFs;
    const double r = tauSeconds > 0 ? std::exp(-1.0 / (tauSeconds * kFs)) : 1.0;
    cr_ = r * std::cos(w);
    ci_ = r * std::sin(w);
    re_ = std::cos(phase);
    im_ = std::sin(phase);
  }
  double next() {
    const double out = im_;
    const double re = re_ * cr_ - im_ * ci_;
    im_ = re_ * ci_ + im_ * cr_;
    re_ = re;
    return out;
  }

 private:
  double re_, im_, cr_, ci_;
};

// exp(-t / tau) sampled at kFs, by repeated multiplication.
class Decay {
 public:
  explicit Decay(double tauSeconds, double start = 1.0)
      : k_(std::exp(-1.0 / (std::max(tauSeconds, 1e-9) * kFs))), v_(start) {}
  double next() {
    const double out = v_;
    v_ *= k_;
    return out;
  }

 private:
  double k_, v_;
};

std::size_t framesOf(double ms) { return static_cast<std::size_t>(std::ceil(ms * kFs / 1000.0)); }

// Gunshot: a broadband crack at the muzzle, then a low-passed noise body that
// darkens as it dies, with an optional low sine thump that drops in pitch.
std::vector<double> shot(const SoundPart& p) {
  const double attack = p.attackMs / 1000.0, body = p.bodyMs / 1000.0, decay = p.decayMs / 1000.0;
  const std::size_t n = framesOf(p.attackMs + p.bodyMs + p.decayMs);
  const auto attackEnd = static_cast<std::size_t>(attack * kFs);
  const auto bodyEnd = static_cast<std::size_t>((attack + body) * kFs);
  std::vector<double> out(n);
  Noise noise(p.seed);
  LowPass lp;
  Decay bodyEnv(std::max(body, 1e-6) / std::numbers::ln2);  // falls to half over the body
  Decay tailEnv(decay / kSixtyDb, 0.5);
  Decay bright(std::max(attack + body, 0.002));
  Decay crack(0.0006, p.crack);
  const bool thump = p.thump > 0 && p.thumpHz > 0;
  Decay sweep(std::max(body, 0.005));
  // The boom must be gone by the end of the part, however long the body.
  Decay thumpEnv(std::min(std::max(body + decay / 4, 0.005), (attack + body + decay) / kSixtyDb), p.thump);
  double phase = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double env;
    if (i < attackEnd) env = static_cast<double>(i) / (attack * kFs);
    else if (i < bodyEnd) env = bodyEnv.next();
    else env = tailEnv.next();
    const double b = bright.next();
    // The noise darkens as the shot dies; the filter follows every 16 samples.
    if (i % 16 == 0) lp.setCutoff(p.lowpassHz * (0.35 + 0.65 * b));
    const double w = noise.next();
    double v = lp.run(w) * 2.5 * env + w * crack.next();
    if (thump) {
      phase += kTwoPi * p.thumpHz * (1.0 + sweep.next()) / kFs;
      const double rise = i < attackEnd ? static_cast<double>(i) / (attack * kFs) : 1.0;
      v += std::sin(phase) * rise * thumpEnv.next();
    }
    out[i] = v;
  }
  return out;
}

// A struck resonator: a short noise tap exciting a few decaying modes that
// reach -60 dB at the end of the part. Clicks ring high and clean; clacks
// are lower, noisier and with more inharmonic modes.
std::vector<double> impact(const SoundPart& p, bool clack) {
  const std::size_t n = framesOf(p.lengthMs);
  std::vector<double> out(n);
  Noise noise(p.seed);
  LowPass lp;
  lp.setCutoff(p.lowpassHz);
  static const double clickModes[][2] = {{1.0, 1.0}, {2.32, 0.45}};
  static const double clackModes[][2] = {{1.0, 1.0}, {1.59, 0.7}, {2.41, 0.45}, {3.9, 0.25}};
  const auto* modes = clack ? clackModes : clickModes;
  const std::size_t modeCount = clack ? 4 : 2;
  const double len = p.lengthMs / 1000.0;
  std::vector<Phasor> ring;
  std::vector<double> ringGain;
  for (std::size_t m = 0; m < modeCount; ++m) {
    const double f = p.pitchHz * modes[m][0];
    if (f >= kFs / 2) continue;
    // Upper modes die sooner, as they do in metal and plastic.
    ring.emplace_back(f, static_cast<double>(m), len / kSixtyDb / std::sqrt(modes[m][0]));
    ringGain.push_back(modes[m][1]);
  }
  Decay tapEnv(clack ? 0.0025 : 0.0008);
  Decay bodyEnv(len / kSixtyDb, 0.15);
  const double riseFrames = 0.0001 * kFs;
  for (std::size_t i = 0; i < n; ++i) {
    double r = 0;
    for (std::size_t m = 0; m < ring.size(); ++m) r += ringGain[m] * ring[m].next();
    // The tap excites the modes; a little filtered noise follows the decay as body.
    const double tap = lp.run(noise.next()) * (tapEnv.next() + bodyEnv.next());
    const double rise = std::min(1.0, static_cast<double>(i) / riseFrames);
    out[i] = rise * ((1.0 - p.noise) * r + p.noise * 3.0 * tap);
  }
  return out;
}

// A thrown case: inharmonic partials, each decaying faster the higher it is.
std::vector<double> ping(const SoundPart& p) {
  const double lengthMs = p.lengthMs > 0 ? p.lengthMs : p.decayMs;
  const std::size_t n = framesOf(lengthMs);
  std::vector<double> out(n);
  Noise noise(p.seed);
  const double tau0 = p.decayMs / 1000.0 / kSixtyDb;
  std::vector<Phasor> partials;
  std::vector<double> gains;
  for (const auto& pa : p.partials) {
    const double phase = (noise.next() + 1.0) * std::numbers::pi;
    if (pa.ratio * p.pitchHz > 20000.0) continue;  // inaudible; would alias near Nyquist
    partials.emplace_back(p.pitchHz * pa.ratio, phase, tau0 / std::pow(pa.ratio, p.damping));
    gains.push_back(pa.gain);
  }
  Decay strike(0.0007, p.noise);
  const double riseFrames = 0.0003 * kFs;
  for (std::size_t i = 0; i < n; ++i) {
    double v = 0;
    for (std::size_t k = 0; k < partials.size(); ++k) v += gains[k] * partials[k].next();
    v *= std::min(1.0, static_cast<double>(i) / riseFrames);
    out[i] = v + noise.next() * strike.next();
  }
  return out;
}

// Beeps: band-limited by summing harmonics below the Nyquist frequency.
std::vector<double> tone(const SoundPart& p) {
  const std::size_t n = framesOf(p.lengthMs);
  std::vector<double> out(n);
  const double len = p.lengthMs / 1000.0, a = p.attackMs / 1000.0, r = p.releaseMs / 1000.0;
  std::vector<std::pair<double, double>> harmonics;  // (multiple, amplitude)
  if (p.wave == Wave::Sine) {
    harmonics.push_back({1, 1});
  } else {
    for (int k = 1; k * p.frequencyHz < kFs / 2 && k < 200; k += 2) {
      if (p.wave == Wave::Square) harmonics.push_back({k, 1.0 / k});
      else harmonics.push_back({k, ((k / 2) % 2 ? -1.0 : 1.0) / (k * k)});
    }
  }
  std::vector<Phasor> osc;
  for (const auto& h : harmonics) osc.emplace_back(p.frequencyHz * h.first, 0.0, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kFs;
    double env = 1.0;
    if (a > 0 && t < a) env = t / a;
    if (r > 0 && t > len - r) env = std::min(env, std::max(0.0, (len - t) / r));
    double v = 0;
    for (std::size_t k = 0; k < osc.size(); ++k) v += harmonics[k].second * osc[k].next();
    out[i] = env * v;
  }
  return out;
}

std::vector<double> render(const SoundPart& p) {
  switch (p.kind) {
    case PartKind::Shot: return shot(p);
    case PartKind::Click: return impact(p, false);
    case PartKind::Clack: return impact(p, true);
    case PartKind::Ping: return ping(p);
    case PartKind::Tone: return tone(p);
    case PartKind::Speech: return speak(p);
  }
  return {};
}

}  // namespace

Samples synthesize(const SoundRecipe& recipe) {
  std::vector<double> mix;
  for (const auto& part : recipe.parts) {
    std::vector<double> s = render(part);
    // A short fade at the end, so that no part can stop on a click.
    const std::size_t fade = std::min<std::size_t>(2 * kFramesPerMs, s.size() / 4);
    for (std::size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= static_cast<double>(i) / fade;
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    const double scale = peak > 0 ? part.gain / peak : 0.0;
    const auto at = static_cast<std::size_t>(std::llround(part.atMs * kFs / 1000.0));
    if (mix.size() < at + s.size()) mix.resize(at + s.size(), 0.0);
    for (std::size_t i = 0; i < s.size(); ++i) mix[at + i] += s[i] * scale;
  }
  const std::size_t frames = (mix.size() + kFramesPerMs - 1) / kFramesPerMs * kFramesPerMs;
  Samples out(frames, 0);
  for (std::size_t i = 0; i < mix.size(); ++i) {
    const double v = std::clamp(mix[i] * recipe.gain, -1.0, 1.0);
    out[i] = static_cast<std::int16_t>(std::lround(v * 32767.0));
  }
  return out;
}

}  // namespace tarvels::platform
