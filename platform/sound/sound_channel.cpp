/*
 * Runs one play as up to two backend voices and two scheduled calls. start() begins the first
 * voice and books the completion, plus a continuation when later passes must begin at frame 0. The
 * clock alone decides position and completion, so a refused voice changes neither. stop() and
 * complete() both clear playing_, which turns later stops into no-ops.
 */
#include "sound_channel.hpp"

#include <algorithm>
#include <cmath>

namespace tarvels::platform {

SoundChannel::SoundChannel(Key, std::shared_ptr<const SoundData> data, std::weak_ptr<SoundOutput> out)
    : data_(std::move(data)), out_(std::move(out)) {}

double SoundChannel::appliedVolume(double v) {
  if (std::isnan(v)) return 0.0;
  return std::clamp(v, 0.0, 1.0);
}

const std::string& SoundChannel::soundName() const {
  static const std::string none;
  return data_ ? data_->name : none;
}

std::shared_ptr<SoundChannel> SoundChannel::start(std::shared_ptr<const SoundData> data,
                                                  std::weak_ptr<SoundOutput> out, double startMs,
                                                  int loops, double volume) {
  auto ch = std::make_shared<SoundChannel>(Key{}, std::move(data), out);
  ch->volume_ = volume;
  auto o = out.lock();
  // playing_ and played_ stay false here, so stop() returns at once and position() gives 0.
  if (!ch->data_ || !o) return ch;  // silent: never sounds, never completes

  const double length = ch->data_->lengthMs;
  ch->startMs_ = std::isnan(startMs) ? 0.0 : std::clamp(startMs, 0.0, length);
  ch->loops_ = std::max(0, loops);
  ch->startedAt_ = o->clock.now();
  ch->playing_ = ch->played_ = true;

  const auto& samples = ch->data_->samples;
  const auto offset = std::min(samples->size(),
                               static_cast<std::size_t>(std::llround(ch->startMs_ * kFramesPerMs)));
  // A backend repeats a voice from its own offset; passes after an offset
  // start must begin at frame 0, so they become a second voice.
  const bool split = offset > 0 && ch->loops_ > 0;
  if (offset < samples->size()) {
    ch->voice_ = o->backend.start({ch->data_->name, samples, offset, split ? 0 : ch->loops_,
                                   appliedVolume(volume), false, o->clock.cadenceTime()});
  }
  // For a 1000 ms sound from 300 ms with 2 loops, the continuation comes after 700 ms and
  // completion after 2700 ms. This call holds the channel itself, so the later passes still start
  // if the caller has dropped its handle.
  if (split || (offset == samples->size() && ch->loops_ > 0)) {
    ch->continueCall_ = o->clock.callAt(ch->startedAt_ + millisToMicros(length - ch->startMs_),
                                        [ch] { ch->startContinuation(); });
  }
  std::weak_ptr<SoundChannel> weak = ch;
  ch->completeCall_ =
      o->clock.callAt(ch->startedAt_ + millisToMicros(length * (ch->loops_ + 1) - ch->startMs_),
                      [weak] {
                        if (auto c = weak.lock()) c->complete();
                      });
  return ch;
}

void SoundChannel::startContinuation() {
  continueCall_ = 0;
  auto o = out_.lock();
  if (!o || !playing_) return;
  // This voice's first pass is already one of the repeats, hence loops_ - 1. It takes over voice_,
  // so stop() and setVolume() now reach it, and it starts at the latest volume_.
  voice_ = o->backend.start(
      {data_->name, data_->samples, 0, loops_ - 1, appliedVolume(volume_), true, o->clock.cadenceTime()});
}

void SoundChannel::complete() {
  completeCall_ = 0;
  // The final state is set before the event goes out, so a listener sees a finished channel at its
  // full length.
  playing_ = false;
  voice_ = 0;  // the mixer ended it by itself
  frozenMs_ = data_->lengthMs;
  SoundEvent e(SoundEvent::SOUND_COMPLETE);
  dispatchEvent(e);
}

void SoundChannel::cancelCalls(SoundOutput& o) {
  if (completeCall_) o.clock.cancel(completeCall_);
  if (continueCall_) o.clock.cancel(continueCall_);
  completeCall_ = continueCall_ = 0;
}

void SoundChannel::stop() {
  if (!playing_) return;
  // Read before playing_ is cleared; afterwards position() would just return the old frozenMs_.
  frozenMs_ = position();
  playing_ = false;
  if (auto o = out_.lock()) {
    cancelCalls(*o);
    if (voice_) o->backend.stop(voice_);
  }
  voice_ = 0;
}

void SoundChannel::setVolume(double v) {
  volume_ = v;
  // Without a voice the value is still kept, and a continuation yet to start will use it.
  if (!playing_ || !voice_) return;
  if (auto o = out_.lock()) o->backend.setVolume(voice_, appliedVolume(v));
}

double SoundChannel::position() const {
  if (!playing_) return played_ ? frozenMs_ : 0.0;
  auto o = out_.lock();
  if (!o) return frozenMs_;
  const double length = data_->lengthMs;
  const double elapsed = static_cast<double>(o->clock.now() - startedAt_) / 1000.0;
  // This also catches a sound of zero length, which must not reach fmod below.
  if (elapsed >= length * (loops_ + 1) - startMs_) return length;
  const double p = startMs_ + elapsed;
  // With length 1000, start 300 and 2 loops, 1900 ms elapsed gives p = 2200, so the position is
  // 200.
  return p < length ? p : std::fmod(p, length);
}

bool SoundChannel::getNumber(std::string_view name, double& out) const {
  if (name != "volume") return false;
  out = volume_;
  return true;
}

bool SoundChannel::setNumber(std::string_view name, double value) {
  if (name != "volume") return false;
  setVolume(value);
  return true;
}

}  // namespace tarvels::platform
