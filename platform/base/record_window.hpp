#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace tarvels::platform {

// The entries a recording backend keeps: the latest ones, so that a long run
// (a monkey's millions of steps) keeps its memory flat. Once the window holds
// twice its limit the older half goes, so a push stays cheap; entries() always
// holds at least the last `limit` entries in order. recorded() counts every
// entry since the last clear(), kept or not, so a reader that remembers how
// far it read (the runner's event printer) can go on from there.
template <class Entry>
class RecordWindow {
 public:
  static constexpr std::size_t kDefaultLimit = 1 << 16;

  void push(Entry e) {
    if (entries_.size() >= 2 * limit_) {
      const std::size_t drop = entries_.size() - limit_;
      entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
      dropped_ += drop;
    }
    entries_.push_back(std::move(e));
  }
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t recorded() const { return dropped_ + entries_.size(); }
  std::size_t dropped() const { return dropped_; }
  void clear() {
    entries_.clear();
    dropped_ = 0;
  }
  void setLimit(std::size_t limit) { limit_ = std::max<std::size_t>(limit, 1); }

  template <class Keep>
  std::vector<Entry> where(Keep keep) const {
    std::vector<Entry> out;
    std::copy_if(entries_.begin(), entries_.end(), std::back_inserter(out), keep);
    return out;
  }

 private:
  std::vector<Entry> entries_;
  std::size_t dropped_ = 0;
  std::size_t limit_ = kDefaultLimit;
};

}  // namespace tarvels::platform
