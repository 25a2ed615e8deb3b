/*
 * Places voices on the running count of output frames and adds them into 16-bit blocks. start
 * takes a free slot and has startFrameFor choose its first frame; mix reads on from there and
 * frees the slot after its last pass. Only mix advances the count, from which start frames are
 * judged.
 */
#include "voice_mixer.hpp"

#include <algorithm>
#include <cmath>

namespace tarvels::platform {

namespace {
// Volume in 1/65536 steps: full volume passes samples through unchanged.
std::int32_t gainOf(double volume) {
  // NaN becomes 0 first, since clamp would pass it on to lround, which has no meaningful result
  // for it. A volume of 0.5 gives 32768.
  return static_cast<std::int32_t>(std::lround(std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, 1.0) * 65536));
}
}  // namespace

std::int64_t VoiceMixer::startFrameFor(Micros at) {
  const std::int64_t atFrame = at * kSampleRate / kMicrosPerSecond;
  const std::int64_t frame = atFrame + offset_;
  const bool fresh = !anchored_ || at - lastAt_ > timing_.pause;
  lastAt_ = at;
  if (!fresh && frame >= mixed_ + timing_.guardFrames && frame <= mixed_ + timing_.maxLeadFrames) return frame;
  anchored_ = true;
  ++anchors_;
  // With default timing and nothing mixed, a first play at atFrame 48000 sets offset_ to -45952
  // and starts at 2048. One 480 frames later gets 2528, within 512 to 6144, so the offset stands.
  offset_ = mixed_ + timing_.leadFrames - atFrame;
  return mixed_ + timing_.leadFrames;
}

VoiceId VoiceMixer::start(const VoiceStart& v) {
  // Refused before startFrameFor, so a silent play cannot move the anchor. An offset below the
  // size also keeps the subtraction in mix from wrapping.
  if (!v.samples || v.offsetFrames >= v.samples->size()) return 0;
  auto free = std::find_if(voices_.begin(), voices_.end(), [](const Voice& x) { return x.id == 0; });
  if (free == voices_.end()) return 0;
  free->id = nextId_++;
  free->samples = v.samples;
  free->startFrame = startFrameFor(v.at);
  free->offset = free->pos = v.offsetFrames;
  free->loopsLeft = std::max(0, v.loops);
  free->gain = gainOf(v.volume);
  return free->id;
}

VoiceMixer::Voice* VoiceMixer::find(VoiceId id) {
  // Free slots carry id 0 and would match.
  if (id == 0) return nullptr;
  for (auto& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const VoiceMixer::Voice* VoiceMixer::find(VoiceId id) const { return const_cast<VoiceMixer*>(this)->find(id); }

void VoiceMixer::stop(VoiceId id) {
  if (auto* v = find(id)) v->id = 0;  // the samples stay until the slot is reused
}

void VoiceMixer::setVolume(VoiceId id, double volume) {
  if (auto* v = find(id)) v->gain = gainOf(volume);
}

std::int64_t VoiceMixer::startFrameOf(VoiceId id) const {
  const Voice* v = find(id);
  return v ? v->startFrame : -1;
}

std::size_t VoiceMixer::activeVoices() const {
  return static_cast<std::size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.id != 0; }));
}

void VoiceMixer::mix(std::int16_t* out, std::size_t frames) {
  const std::int64_t end = mixed_ + static_cast<std::int64_t>(frames);
  for (auto& v : voices_) {
    if (v.id == 0 || v.startFrame >= end) continue;
    const Samples& s = *v.samples;
    std::size_t i = v.startFrame > mixed_ ? static_cast<std::size_t>(v.startFrame - mixed_) : 0;
    while (i < frames) {
      const std::size_t n = std::min(frames - i, s.size() - v.pos);
      for (std::size_t k = 0; k < n; ++k) {
        // Even -32768 * 65536 just fits in 32 bits.
        const std::int32_t sum = out[i + k] + ((s[v.pos + k] * v.gain) >> 16);
        out[i + k] = static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, -32768, 32767));
      }
      i += n;
      v.pos += n;
      if (v.pos < s.size()) continue;
      if (v.loopsLeft == 0) {
        v.id = 0;
        break;
      }
      --v.loopsLeft;
      v.pos = v.offset;
    }
  }
  mixed_ = end;
}

}  // namespace tarvels::platform
