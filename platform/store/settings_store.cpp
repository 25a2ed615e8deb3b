#include "settings_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "atomic_file.hpp"
#include "store_writer.hpp"
#include "platform/base/log.hpp"

namespace tarvels::platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t kMaxNameBytes = 100;
// A temporary file this old belongs to no write in progress any more.
constexpr std::chrono::seconds kStaleTemporaryAge{600};
// Past this many numbers beyond a double's range the file is taken as broken.
constexpr int kMaxOutOfRangeNumbers = 64;

std::string inQuotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Invalid UTF-8 would make the file unwritable (JSON text is UTF-8); each bad
// byte becomes U+FFFD, by the same decoder that writes the file.
std::string validUtf8(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) return std::string(text);
  std::string dumped = json(std::string(text)).dump(-1, ' ', false, json::error_handler_t::replace);
  return json::parse(dumped).get<std::string>();
}

struct ReadResult {
  bool missing = false;
  std::string text;
  std::string error;  // non-empty when the file exists but cannot be read
};

std::string tooLarge() {
  return "larger than the " + std::to_string(kMaxStoreBytes / (1024 * 1024)) + " MiB a store may hold";
}

ReadResult readWholeFile(const fs::path& p) {
  ReadResult r;
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) {  // no file, or no folder to hold one
      r.missing = true;
    } else {
      r.error = std::strerror(errno);
    }
    return r;
  }
  // Opening a FIFO or a device could block for ever, so the kind is checked
  // first; non-blocking covers a swap between the check and the open.
  if (!S_ISREG(st.st_mode)) {
    r.error = "not a regular file";
    return r;
  }
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) {  // removed meanwhile
      r.missing = true;
    } else {
      r.error = std::strerror(errno);
    }
    return r;
  }
  if (::fstat(fd, &st) != 0) {
    r.error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    r.error = "not a regular file";
  } else if (static_cast<std::uint64_t>(st.st_size) > kMaxStoreBytes) {
    r.error = tooLarge();
  } else {
    r.text.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        r.error = std::strerror(errno);
        break;
      }
      if (n == 0) break;
      r.text.append(buf, static_cast<std::size_t>(n));
      if (r.text.size() > kMaxStoreBytes) {  // grew while read
        r.error = tooLarge();
        break;
      }
    }
  }
  ::close(fd);
  if (!r.error.empty()) r.text.clear();
  return r;
}

// Reads the top level of a store file as it is parsed, keeping its entries of
// the kinds a store holds and no more than their names for the rest, and
// stops at the first level past kMaxStoreDepth, so neither time nor memory
// grows with what a broken file nests.
class StoreFileReader : public json::json_sax_t {
 public:
  std::map<std::string, StoreValue, std::less<>> values;
  std::set<std::string> ignored;  // entries of other JSON types
  std::string problem;

  bool null() override { return entry(std::nullopt, "null"); }
  bool boolean(bool v) override { return entry(StoreValue(v), "boolean"); }
  bool number_integer(number_integer_t v) override { return entry(StoreValue(std::int64_t{v}), "number"); }
  bool number_unsigned(number_unsigned_t u) override {
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return entry(StoreValue(static_cast<std::int64_t>(u)), "number");
    return entry(StoreValue(static_cast<double>(u)), "number");
  }
  bool number_float(number_float_t v, const string_t&) override { return entry(StoreValue(v), "number"); }
  bool string(string_t& v) override { return entry(StoreValue(std::move(v)), "string"); }
  bool binary(binary_t&) override { return entry(std::nullopt, "binary"); }
  bool start_object(std::size_t) override { return open(true); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(false); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    problem = e.what();
    // A number beyond a double's range is a bad value of its entry, not a broken file.
    if (e.id == kNumberOverflow) overflow = Overflow{position, token, depth_ == 1 ? key_ : std::string()};
    return false;
  }

  // Where the parse stopped at a number no double holds (the token ends at `end`).
  struct Overflow {
    std::size_t end;
    std::string token;
    std::string entry;  // the top-level entry it stands in, or empty when nested deeper
  };
  std::optional<Overflow> overflow;
  static constexpr int kNumberOverflow = 406;

 private:
  bool entry(std::optional<StoreValue> value, const char* typeName) {
    if (depth_ == 0) return topLevel(typeName);
    if (depth_ == 1) {
      // A later entry of a name replaces an earlier one, as in any JSON reader.
      if (value) {
        ignored.erase(key_);
        values.insert_or_assign(key_, std::move(*value));
      } else {
        ignore();
      }
    }
    return true;
  }
  bool open(bool object) {
    if (depth_ == 0 && !object) return topLevel("array");
    if (depth_ == 1) ignore();
    if (++depth_ > kMaxStoreDepth) {
      problem = "nested deeper than " + std::to_string(kMaxStoreDepth) + " levels";
      return false;
    }
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  bool topLevel(const char* typeName) {
    problem = std::string("the top level is ") + typeName + ", not an object";
    return false;
  }
  void ignore() {
    values.erase(key_);
    ignored.insert(key_);
  }
  int depth_ = 0;
  std::string key_;
};

bool fitsInt64(double d) {
  // -2^63 is exact as a double; 2^63 is the first value past the top.
  return d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

}  // namespace

ValueKind kindOf(const StoreValue& value) { return static_cast<ValueKind>(value.index()); }

std::optional<std::string> storeNameError(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxNameBytes)
    return "is longer than " + std::to_string(kMaxNameBytes) + " bytes";
  for (unsigned char c : name) {
    if (c == '/' || c == '\\') return "contains a path separator";
    if (c < 0x20 || c == 0x7f) return "contains a control character";
  }
  if (name.find("..") != std::string_view::npos) return "contains \"..\"";
  if (name.front() == '.') return "starts with a dot";
  for (unsigned char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-' || c == '.';
    if (!ok) return "contains a character other than letters, digits, '_', '-' and '.'";
  }
  return std::nullopt;
}

std::optional<fs::path> storeFolderFor(const char* xdgDataHome, const char* home) {
  // Relative values are invalid by the XDG base directory rules and ignored.
  if (xdgDataHome && xdgDataHome[0] == '/') return fs::path(xdgDataHome) / "tarvels";
  if (home && home[0] == '/') return fs::path(home) / ".local" / "share" / "tarvels";
  return std::nullopt;
}

fs::path defaultStoreFolder() {
  if (auto folder = storeFolderFor(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")))
    return *folder;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found) {
    if (auto folder = storeFolderFor(nullptr, found->pw_dir)) return *folder;
  }
  throw std::runtime_error(
      "settings store: no data folder (XDG_DATA_HOME and HOME are unset and the user has no home)");
}

SettingsStore::SettingsStore(std::string_view name) : SettingsStore(defaultStoreFolder(), name) {}

SettingsStore::SettingsStore(fs::path folder, std::string_view name)
    : folder_(std::move(folder)), name_(name) {
  if (auto why = storeNameError(name)) {
    throw std::invalid_argument("settings store name " + inQuotes(escapeForLog(name)) + " " + *why);
  }
  load();
}

void SettingsStore::load() {
  const std::string fileName = name_ + ".json";
  removeStaleTemporaries(folder_, fileName, kStaleTemporaryAge);
  const fs::path path = file();
  ReadResult r = readWholeFile(path);
  if (r.missing) {
    const LinkTarget link = followLinks(path);
    if (link.dangling) {
      trace("settings store " + inQuotes(name_) + ": " + path.string() +
            " is a link to " + link.path.string() +
            ", which does not exist; starting with defaults, and the first flush replaces the link");
    }
    return;
  }

  std::string problem = r.error;
  StoreFileReader reader;
  // Numbers beyond a double's range read as null, so each costs only its own entry.
  std::set<std::string> outOfRange;
  for (int overflows = 0; problem.empty(); ++overflows) {
    reader = StoreFileReader();
    try {
      if (!json::sax_parse(r.text, &reader) && reader.problem.empty()) reader.problem = "cannot be parsed";
      problem = reader.problem;
    } catch (const std::exception& e) {  // out of memory
      problem = e.what();
    }
    if (!reader.overflow || overflows >= kMaxOutOfRangeNumbers) break;
    const auto& o = *reader.overflow;
    // The lexer stops at the token's end or one character past it.
    std::size_t at = std::string::npos;
    for (std::size_t back : {o.token.size(), o.token.size() + 1})
      if (o.end >= back && r.text.compare(o.end - back, o.token.size(), o.token) == 0) at = o.end - back;
    if (at == std::string::npos) break;
    r.text.replace(at, o.token.size(), "null");
    if (!o.entry.empty()) outOfRange.insert(o.entry);
    problem.clear();
  }
  if (!problem.empty()) {
    // Through a link to a file, that file is the store: it goes aside beside
    // itself and the link stays for the next flush to write through.
    const LinkTarget link = followLinks(path);
    struct stat st {};
    const fs::path broken =
        link.isLink && !link.dangling && ::stat(link.path.c_str(), &st) == 0 && S_ISREG(st.st_mode)
            ? link.path
            : path;
    std::string line = "settings store " + inQuotes(name_) + ": cannot load " + path.string() +
                       " (" + problem + "); ";
    std::string error;
    if (auto moved = moveAside(broken, &error)) {
      line += "moved it aside to " + moved->string();
      // The link now names nothing: the next flush writes its file again.
      if (broken != path) linkedFile_ = broken;
    } else {
      line += "cannot move it aside either (" + error + "); it stays until a flush can move it";
      brokenInPlace_ = identify(broken);
    }
    trace(line + "; starting with defaults");
    return;
  }

  values_ = std::move(reader.values);
  // A later entry of the same name may still hold a value.
  std::erase_if(outOfRange, [&](const std::string& key) { return values_.count(key) > 0; });
  for (const auto& key : outOfRange) reader.ignored.erase(key);
  if (!outOfRange.empty()) {
    trace("settings store " + inQuotes(name_) + ": read " + std::to_string(outOfRange.size()) +
          " entries holding a number beyond the range of a double as unset in " + path.string() +
          ", the first " + inQuotes(escapeForLog(*outOfRange.begin())));
  }
  if (!reader.ignored.empty()) {
    trace("settings store " + inQuotes(name_) + ": ignored " + std::to_string(reader.ignored.size()) +
          " entries of unsupported type (null, array or object) in " + path.string() +
          ", the first " + inQuotes(escapeForLog(*reader.ignored.begin())));
  }
}

std::optional<StoreValue> SettingsStore::get(std::string_view key) const {
  if (const StoreValue* v = find(key)) return *v;
  return std::nullopt;
}

const StoreValue* SettingsStore::find(std::string_view key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::vector<std::string> SettingsStore::keys() const {
  std::vector<std::string> out;
  out.reserve(values_.size());
  for (const auto& entry : values_) out.push_back(entry.first);
  return out;
}

void SettingsStore::set(std::string_view key, StoreValue value) {
  if (auto* text = std::get_if<std::string>(&value)) *text = validUtf8(*text);
  std::string k = validUtf8(key);
  auto it = values_.find(k);
  if (it != values_.end()) {
    if (it->second == value) return;
    it->second = std::move(value);
  } else {
    it = values_.emplace(std::move(k), std::move(value)).first;
  }
  dirty_ = true;
  ++generation_;
  notifyChanged(it->first, &it->second);
}

bool SettingsStore::remove(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return false;
  std::string k = it->first;
  values_.erase(it);
  dirty_ = true;
  ++generation_;
  notifyChanged(k, nullptr);
  return true;
}

bool SettingsStore::clear() {
  auto old = std::move(values_);
  values_.clear();
  for (const auto& [k, v] : old) notifyChanged(k, nullptr);
  dirty_ = true;  // also rewrites a file that holds only ignored entries
  ++generation_;
  return flush();
}

std::string SettingsStore::serialize() const {
  json doc = json::object();
  int skipped = 0;
  std::string firstSkipped;
  for (const auto& [key, value] : values_) {
    if (const auto* d = std::get_if<double>(&value); d && !std::isfinite(*d)) {
      if (skipped++ == 0) firstSkipped = key;
      continue;
    }
    std::visit([&, &k = key](const auto& v) { doc[k] = v; }, value);
  }
  if (skipped > 0) {
    trace("settings store " + inQuotes(name_) + ": " + std::to_string(skipped) +
          " numbers that are not finite are not written, the first " + inQuotes(firstSkipped));
  }
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

bool SettingsStore::flush() {
  if (writer_ && inFlight_ > 0) writer_->settle();
  bool ok = writeOut();
  if (observer_.flushed) observer_.flushed(ok);
  return ok;
}

bool SettingsStore::prepareWrite(std::string& contents) {
  try {
    contents = serialize();
  } catch (const std::exception& e) {
    trace("settings store " + inQuotes(name_) + ": flush failed: " + e.what());
    return false;
  }
  // A file the next start would refuse is not written: the last one stays.
  if (contents.size() > kMaxStoreBytes) {
    trace("settings store " + inQuotes(name_) + ": flush failed: the store would be " +
          std::to_string(contents.size()) + " bytes, " + tooLarge());
    contents.clear();
    return false;
  }
  return true;
}

bool SettingsStore::writeOut() {
  if (!dirty_) return true;
  std::string contents;
  if (!prepareWrite(contents)) return false;
  const fs::path target = writeTarget();
  return report(writeWithBrokenFileAside(target.parent_path(), target.filename(), contents, brokenInPlace_),
                generation_);
}

void SettingsStore::flushInBackground() {
  if (!writer_) {
    flush();
    return;
  }
  if (!dirty_) {  // nothing to write, nothing in flight (a write in flight leaves it dirty)
    if (observer_.flushed) observer_.flushed(true);
    return;
  }
  std::string contents;
  if (!prepareWrite(contents)) {
    if (observer_.flushed) observer_.flushed(false);
    return;
  }
  ++inFlight_;
  std::weak_ptr<Self> self = self_;
  const fs::path target = writeTarget();
  writer_->write(
      target.parent_path(), target.filename(), std::move(contents),
      [self, generation = generation_](const StoreWriter::Result& r) {
        if (auto s = self.lock())
          if (s->store) s->store->written(r, generation);
      },
      brokenInPlace_);
}

fs::path SettingsStore::writeTarget() const {
  if (linkedFile_) {
    const LinkTarget link = followLinks(file());
    if (link.dangling && link.path == *linkedFile_) return *linkedFile_;
  }
  return file();
}

bool SettingsStore::report(const StoreWriter::Result& r, std::uint64_t generation) {
  if (r.movedAside) {
    trace("settings store " + inQuotes(name_) + ": moved the file that failed to load aside to " +
          r.movedAside->string());
  }
  if (r.movedAside || r.brokenGone) brokenInPlace_.reset();
  if (!r.ok) {
    trace("settings store " + inQuotes(name_) + ": flush failed: " + r.error);
  } else if (generation == generation_) {
    dirty_ = false;
  }
  return r.ok;
}

void SettingsStore::written(const StoreWriter::Result& r, std::uint64_t generation) {
  --inFlight_;
  bool ok = report(r, generation);
  if (observer_.flushed) observer_.flushed(ok);
}

SettingsStore::SettingsStore(SettingsStore&& other) noexcept { *this = std::move(other); }

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
  if (this == &other) return *this;
  folder_ = std::move(other.folder_);
  name_ = std::move(other.name_);
  values_ = std::move(other.values_);
  dirty_ = other.dirty_;
  observer_ = std::move(other.observer_);
  brokenInPlace_ = other.brokenInPlace_;
  linkedFile_ = std::move(other.linkedFile_);
  writer_ = std::move(other.writer_);
  generation_ = other.generation_;
  inFlight_ = other.inFlight_;
  // Reports of this store's own earlier writes find nothing now; the moved
  // store's reports follow it here.
  self_->store = nullptr;
  self_ = std::move(other.self_);
  self_->store = this;
  other.self_ = std::make_shared<Self>(Self{&other});
  other.inFlight_ = 0;
  return *this;
}

SettingsStore::~SettingsStore() { self_->store = nullptr; }

std::optional<std::int64_t> SettingsStore::getInt(std::string_view key, std::int64_t min,
                                                  std::int64_t max) const {
  const StoreValue* v = find(key);
  if (!v) return std::nullopt;
  std::int64_t i = 0;
  if (const auto* p = std::get_if<std::int64_t>(v)) {
    i = *p;
  } else if (const auto* d = std::get_if<double>(v)) {
    if (!std::isfinite(*d) || std::trunc(*d) != *d || !fitsInt64(*d)) return std::nullopt;
    i = static_cast<std::int64_t>(*d);
  } else {
    return std::nullopt;
  }
  if (i < min || i > max) return std::nullopt;
  return i;
}

std::optional<double> SettingsStore::getNumber(std::string_view key, double min, double max) const {
  const StoreValue* v = find(key);
  if (!v) return std::nullopt;
  double d = 0;
  if (const auto* p = std::get_if<std::int64_t>(v)) {
    d = static_cast<double>(*p);
  } else if (const auto* q = std::get_if<double>(v)) {
    d = *q;
  } else {
    return std::nullopt;
  }
  if (!(d >= min && d <= max)) return std::nullopt;
  return d;
}

std::optional<bool> SettingsStore::getBool(std::string_view key) const {
  const StoreValue* v = find(key);
  if (const auto* b = v ? std::get_if<bool>(v) : nullptr) return *b;
  return std::nullopt;
}

std::optional<std::string> SettingsStore::getText(std::string_view key) const {
  const StoreValue* v = find(key);
  if (const auto* s = v ? std::get_if<std::string>(v) : nullptr) return *s;
  return std::nullopt;
}

}  // namespace tarvels::platform
