#pragma once
#include <memory>
#include <string>

#include "sound_channel.hpp"

namespace tarvels::platform {

// An instance of a sound class, made by SoundLibrary::create. Cheap to copy;
// a default-constructed or unknown Sound is silent: play() gives a channel
// that never sounds and never completes.
class Sound {
 public:
  Sound() = default;
  Sound(std::shared_ptr<const SoundData> data, std::weak_ptr<SoundOutput> out, std::string name);

  const std::string& name() const { return name_; }
  // Milliseconds; 0 for a silent sound.
  double length() const { return data_ ? data_->lengthMs : 0.0; }
  bool isSilent() const { return !data_; }
  // The synthesised PCM (mono int16, 48 kHz), or null for a silent sound.
  const Samples* samples() const { return data_ ? data_->samples.get() : nullptr; }

  // Starts a new, overlapping play startMs into the sound, repeated loops more
  // times. startMs is clamped to [0, length]; negative loops count as 0.
  std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0, double volume = 1) const;

 private:
  std::shared_ptr<const SoundData> data_;
  std::weak_ptr<SoundOutput> out_;
  std::string name_;
};

}  // namespace tarvels::platform
