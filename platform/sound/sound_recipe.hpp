#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tarvels::platform {

// PCM format of every synthesised sound: mono, signed 16-bit, 48 kHz. Mono
// halves the memory of the library; the SDL host lets SDL spread it to the
// device's channels.
constexpr int kSampleRate = 48000;
constexpr int kFramesPerMs = kSampleRate / 1000;
// Longest sound a recipe may describe, so that a typo cannot eat the memory.
constexpr double kMaxSoundMs = 30000.0;

// A recipe file or entry that cannot be used. file() and entry() name where
// (entry is the sound's name, empty when the fault is outside any sound).
class RecipeError : public std::runtime_error {
 public:
  RecipeError(std::string file, std::string entry, const std::string& detail);
  const std::string& file() const { return file_; }
  const std::string& entry() const { return entry_; }

 private:
  std::string file_;
  std::string entry_;
};

enum class PartKind { Shot, Click, Clack, Ping, Tone, Speech };
enum class Wave { Sine, Square, Triangle };

struct Partial {
  double ratio = 1.0;  // frequency as a multiple of pitchHz
  double gain = 1.0;
};

// One synthesised layer of a sound, placed atMs after the sound's start.
// Which fields a kind reads (and their defaults) is fixed by the parser's
// table; the others keep their defaults and are ignored.
struct SoundPart {
  PartKind kind = PartKind::Click;
  double atMs = 0;
  double gain = 1;  // peak level of this part alone
  std::uint64_t seed = 0;
  // shot
  double attackMs = 0;
  double bodyMs = 0;
  double decayMs = 0;
  double lowpassHz = 0;
  double crack = 0;
  double thumpHz = 0;
  double thump = 0;
  // click, clack, ping
  double pitchHz = 0;
  double lengthMs = 0;
  double noise = 0;
  double damping = 0;
  std::vector<Partial> partials;
  // tone
  double frequencyHz = 0;
  double releaseMs = 0;
  Wave wave = Wave::Sine;
  // speech: words spoken by the speech synthesiser at load
  std::string text;
  std::string voice;
  double rate = 0;   // words a minute
  double pitch = 0;  // 0..99, 50 the voice's own
};

// The voices a speech part may name.
const std::vector<std::string>& speechVoices();
// The longest text a speech part may speak, in characters.
constexpr std::size_t kMaxSpeechChars = 64;

struct SoundRecipe {
  std::string name;
  std::string file;
  double gain = 1;
  std::vector<SoundPart> parts;
};

// Parses one recipe file strictly: unknown or repeated fields, wrong types,
// values out of range and bad names are errors naming file and sound.
std::vector<SoundRecipe> parseRecipes(std::string_view json, const std::string& file);
// Each sound on its own: a bad one is left out with its error in `errors`; a document
// that cannot be read as a whole gives no sound and one error.
std::vector<SoundRecipe> parseEachRecipe(std::string_view json, const std::string& file,
                                         std::vector<RecipeError>& errors);

}  // namespace tarvels::platform
