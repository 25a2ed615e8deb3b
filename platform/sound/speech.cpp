#include "speech.hpp"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>

#include "platform/base/log.hpp"

#if TARVELS_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>
#endif

namespace tarvels::platform {

namespace {

// Linear interpolation from the synthesiser's rate up to ours; speech has
// nothing above the source's Nyquist frequency to fold back.
std::vector<double> resample(const std::vector<short>& in, int fromRate) {
  if (in.empty() || fromRate <= 0) return {};
  const double step = static_cast<double>(fromRate) / kSampleRate;
  const auto n = static_cast<std::size_t>(std::floor((in.size() - 1) / step)) + 1;
  std::vector<double> out(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double pos = i * step;
    const auto k = static_cast<std::size_t>(pos);
    const double f = pos - k;
    const double a = in[k] / 32768.0, b = k + 1 < in.size() ? in[k + 1] / 32768.0 : a;
    out[i] = a + (b - a) * f;
  }
  return out;
}

}  // namespace

#if TARVELS_HAVE_ESPEAK

namespace {

std::mutex& speechLock() {
  static std::mutex m;
  return m;
}

// Collects the synthesiser's output of one call.
int collect(short* wav, int samples, espeak_EVENT* events) {
  if (wav && samples > 0 && events) {
    auto* into = static_cast<std::vector<short>*>(events->user_data);
    into->insert(into->end(), wav, wav + samples);
  }
  return 0;
}

// Started once, under the lock; the rate it speaks at, 0 when it could not start.
int startedRate() {
  static int rate = [] {
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (r <= 0) {
      trace("sound: the speech synthesiser did not start; voices are silent");
      return 0;
    }
    espeak_SetSynthCallback(collect);
    return r;
  }();
  return rate;
}

// What each part was first spoken as. The synthesiser carries state from one
// utterance into the next (its pitch flutter runs on), so the same words
// spoken twice differ a little: a part is spoken once a process and its
// samples kept, and the sound library speaks a load's parts in file order
// before it synthesises in parallel, so every start of the app says them alike.
struct Spoken {
  std::string text, voice;
  double rate, pitch;
  std::vector<double> samples;
};
std::vector<Spoken>& spokenParts() {
  static std::vector<Spoken> v;
  return v;
}
constexpr std::size_t kMostKept = 256;

}  // namespace

bool speechBuiltIn() { return true; }

namespace {

// Under the lock; keep(samples) says what to do with what was spoken.
template <class Keep>
std::vector<double> speakLocked(const SoundPart& part, Keep keep) {
  const int rate = startedRate();
  if (rate == 0) return {};
  if (espeak_SetVoiceByName(part.voice.c_str()) != EE_OK) {
    // Said once: the part is kept silent.
    trace("sound: no speech voice '" + escapeForLog(part.voice) + "'; '" + escapeForLog(part.text) +
          "' is silent");
    return keep({});
  }
  espeak_SetParameter(espeakRATE, static_cast<int>(std::lround(part.rate)), 0);
  espeak_SetParameter(espeakPITCH, static_cast<int>(std::lround(part.pitch)), 0);
  const std::string text = part.text;
  std::vector<short> spoken;
  if (espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &spoken) !=
      EE_OK) {
    trace("sound: the speech synthesiser failed on '" + escapeForLog(part.text) + "'");
    return keep({});
  }
  // Cut at the longest sound a recipe may make.
  const auto most = static_cast<std::size_t>(kMaxSoundMs / 1000.0 * rate);
  if (spoken.size() > most) spoken.resize(most);
  return keep(resample(spoken, rate));
}

}  // namespace

std::vector<double> speak(const SoundPart& part) {
  std::lock_guard<std::mutex> hold(speechLock());
  for (const auto& k : spokenParts())
    if (k.text == part.text && k.voice == part.voice && k.rate == part.rate && k.pitch == part.pitch)
      return k.samples;
  return speakLocked(part, [&part](std::vector<double> samples) {
    if (spokenParts().size() < kMostKept) spokenParts().push_back({part.text, part.voice, part.rate, part.pitch, samples});
    return samples;
  });
}

std::vector<double> speakAfresh(const SoundPart& part) {
  std::lock_guard<std::mutex> hold(speechLock());
  return speakLocked(part, [](std::vector<double> samples) { return samples; });
}

#else

bool speechBuiltIn() { return false; }

std::vector<double> speakAfresh(const SoundPart&) { return {}; }

std::vector<double> speak(const SoundPart& part) {
  static std::once_flag told;
  std::call_once(told, [] { trace("sound: built without a speech synthesiser; voices are silent"); });
  (void)part;
  (void)resample;
  return {};
}

#endif

}  // namespace tarvels::platform
