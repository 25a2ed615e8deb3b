#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "store_writer.hpp"

namespace tarvels::platform {

// Bounds of a store file, far above any real store (a few hundred keys, a few
// KiB): a larger file, or one nested deeper, is broken. A flush that would
// write more fails and keeps the last file.
inline constexpr std::size_t kMaxStoreBytes = 4 * 1024 * 1024;
inline constexpr int kMaxStoreDepth = 64;

// A stored value. The kind written is the kind kept: it survives a flush and a
// reload unchanged (an integer stays an integer; 2.0 stays a number).
// Conversions: set(k, 5) stores an integer, set(k, 5.0) a number, set(k, true)
// a boolean, set(k, "abc") a text.
using StoreValue = std::variant<std::int64_t, double, bool, std::string>;

enum class ValueKind { Integer, Number, Boolean, Text };
ValueKind kindOf(const StoreValue& value);

// Why `name` cannot name a store, or nothing when it can. A name is 1 to 100
// bytes of letters, digits, '_', '-' and '.', does not start with a dot and
// holds no "..", so "<name>.json" always stays inside its folder.
std::optional<std::string> storeNameError(std::string_view name);

// The folder of the stores for the given environment (nullptr = unset):
// $XDG_DATA_HOME/tarvels when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/tarvels when HOME is an absolute path; nothing otherwise.
std::optional<std::filesystem::path> storeFolderFor(const char* xdgDataHome, const char* home);
// The same for this process: the environment, then the passwd entry's home.
// Throws std::runtime_error when no home folder can be found.
std::filesystem::path defaultStoreFolder();

// A flat map from key to typed value, kept in one JSON object in
// "<folder>/<name>.json". Writes change the open store at once; flush() makes
// them durable. One thread; one open store per file.
//
// Loading: a missing file is an empty store. A file that cannot be read or
// parsed, whose top level is not an object, that is larger than
// kMaxStoreBytes or nested deeper than kMaxStoreDepth, is moved aside to
// "<name>.json.broken-<n>" (the newest kKeptBrokenCopies kept), logged once,
// and the store starts empty. A store file that is a symbolic link is read
// and written through it: the file it names is replaced beside itself (and
// moved aside there when broken); a link to nothing is logged and replaced. Entries of other JSON types (null, arrays, objects) are ignored
// and logged once; the next flush drops them.
// Told of every change as it happens (the headless runner prints them).
struct StoreObserver {
  std::function<void(std::string_view key, const StoreValue* value)> changed;  // null: removed
  std::function<void(bool ok)> flushed;                                        // every flush call
};

class SettingsStore {
 public:
  // Opens the store `name` in defaultStoreFolder().
  explicit SettingsStore(std::string_view name);
  // Opens the store `name` in `folder` (tests, the runner's --data-dir). The
  // folder need not exist: the first flush creates it.
  // Both throw std::invalid_argument when the name is not valid (storeNameError).
  SettingsStore(std::filesystem::path folder, std::string_view name);

  SettingsStore(SettingsStore&& other) noexcept;
  SettingsStore& operator=(SettingsStore&& other) noexcept;
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  const std::string& name() const { return name_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path file() const { return folder_ / (name_ + ".json"); }

  // --- raw access ---
  bool has(std::string_view key) const { return find(key) != nullptr; }
  std::optional<StoreValue> get(std::string_view key) const;
  // The stored value, or nullptr; valid until the next write.
  const StoreValue* find(std::string_view key) const;
  std::vector<std::string> keys() const;  // in byte order
  std::size_t size() const { return values_.size(); }

  // Texts (keys too) that are not valid UTF-8 have each bad byte replaced by
  // U+FFFD, so that what is read back in this run is what the file will hold.
  // A number that is not finite is kept for this run but not written to the
  // file (JSON cannot hold it), so it reads as missing after a reload.
  void set(std::string_view key, StoreValue value);
  void setInt(std::string_view key, std::int64_t v) { set(key, StoreValue(v)); }
  void setNumber(std::string_view key, double v) { set(key, StoreValue(v)); }
  void setBool(std::string_view key, bool v) { set(key, StoreValue(v)); }
  void setText(std::string_view key, std::string_view v) { set(key, StoreValue(std::string(v))); }
  // Returns whether the key was there.
  bool remove(std::string_view key);

  // Writes the store to its file atomically (see writeFileAtomically). Returns
  // false, and logs the reason, when the file could not be written; the values
  // stay in the open store and a later flush tries again. Returns true at once
  // when nothing changed since the last load or successful flush.
  bool flush();
  // Removes every key and flushes; returns the flush's result.
  bool clear();

  // With a writer, flushInBackground() hands the file to the writer's thread
  // and returns at once; the observer's `flushed` tells the result when the
  // writer delivers it (true only once the file is on the disk; a failure is
  // logged and the writes stay unflushed). flush() first waits for this
  // store's writes in flight, so files never land out of order. Without a
  // writer flushInBackground() is flush().
  void setWriter(std::shared_ptr<StoreWriter> writer) { writer_ = std::move(writer); }
  void flushInBackground();
  // Whether there are writes that no successful flush has made durable.
  bool hasUnflushedChanges() const { return dirty_; }

  void setObserver(StoreObserver o) { observer_ = std::move(o); }

  // --- typed reads ---
  // A value of another kind, or out of [min, max], reads as missing. Integers
  // read as numbers; a number reads as an integer only when it is whole and
  // fits in int64. NaN is never in range. Booleans and texts are never
  // converted.
  std::optional<std::int64_t> getInt(
      std::string_view key, std::int64_t min = std::numeric_limits<std::int64_t>::min(),
      std::int64_t max = std::numeric_limits<std::int64_t>::max()) const;
  std::optional<double> getNumber(std::string_view key,
                                  double min = -std::numeric_limits<double>::infinity(),
                                  double max = std::numeric_limits<double>::infinity()) const;
  std::optional<bool> getBool(std::string_view key) const;
  std::optional<std::string> getText(std::string_view key) const;

 private:
  void load();
  bool writeOut();
  void notifyChanged(std::string_view key, const StoreValue* value) const {
    if (observer_.changed) observer_.changed(key, value);
  }
  std::string serialize() const;

  std::filesystem::path folder_;
  std::string name_;
  std::map<std::string, StoreValue, std::less<>> values_;
  bool dirty_ = false;
  StoreObserver observer_;
  // The file could not be loaded and could not be moved aside either: it is
  // tried again before a flush would replace it.
  std::optional<BrokenFile> brokenInPlace_;
  // The file a link names, when it failed to load and was moved aside from
  // behind the link: flushes write it again while the link still names it.
  std::optional<std::filesystem::path> linkedFile_;
  std::filesystem::path writeTarget() const;
  // Background writes: the writer, what the reports find this store by (it
  // is cleared when the store goes, and follows it when it moves), the count
  // of writes (set, remove) that tells a report whether it covers them all,
  // and this store's writes in flight.
  struct Self {
    SettingsStore* store;
  };
  bool prepareWrite(std::string& contents);
  // Logs what became of a write and marks what it made durable; returns its ok.
  bool report(const StoreWriter::Result& r, std::uint64_t generation);
  void written(const StoreWriter::Result& r, std::uint64_t generation);
  std::shared_ptr<StoreWriter> writer_;
  std::shared_ptr<Self> self_ = std::make_shared<Self>(Self{this});
  std::uint64_t generation_ = 0;
  std::size_t inFlight_ = 0;
};

}  // namespace tarvels::platform
