#pragma once
#include <memory>
#include <string>

#include "platform/base/event.hpp"
#include "platform/base/property.hpp"
#include "sound_output.hpp"

namespace tarvels::platform {

struct SoundEvent : Event {
  static constexpr const char* SOUND_COMPLETE = "soundComplete";
  using Event::Event;
};

// One play of a sound. It is timed on the virtual clock: SOUND_COMPLETE comes
// exactly when the last pass ends (never after stop()), and position() is
// computed from the clock, whether or not the mixer had a voice for it.
// Later passes of a looping play start from the beginning of the sound.
class SoundChannel : public EventDispatcher, public PropertyTarget {
  struct Key {};

 public:
  SoundChannel(Key, std::shared_ptr<const SoundData> data, std::weak_ptr<SoundOutput> out);
  // Dropping the last handle does not stop the voice: the sound plays out,
  // and its pending completion finds no channel and does nothing.

  void stop();
  // Stored as written; applied clamped to [0, 1] (NaN as 0).
  double volume() const { return volume_; }
  void setVolume(double v);
  // Milliseconds into the sound: frozen at stop(), the sound's length once it
  // completed, 0 for a channel that never played.
  double position() const;
  bool isPlaying() const { return playing_; }
  const std::string& soundName() const;

  // "volume" is the one property, so tweens can fade a channel.
  bool getNumber(std::string_view name, double& out) const override;
  bool setNumber(std::string_view name, double value) override;

  static double appliedVolume(double v);

 private:
  friend class Sound;
  static std::shared_ptr<SoundChannel> start(std::shared_ptr<const SoundData> data,
                                             std::weak_ptr<SoundOutput> out, double startMs,
                                             int loops, double volume);
  void startContinuation();
  void complete();
  void cancelCalls(SoundOutput& o);

  std::shared_ptr<const SoundData> data_;
  std::weak_ptr<SoundOutput> out_;
  double volume_ = 1.0;
  bool playing_ = false;
  bool played_ = false;
  double startMs_ = 0;
  int loops_ = 0;
  Micros startedAt_ = 0;
  double frozenMs_ = 0;
  VoiceId voice_ = 0;
  Scheduler::CallId completeCall_ = 0;
  Scheduler::CallId continueCall_ = 0;
};

}  // namespace tarvels::platform
