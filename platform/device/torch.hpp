#pragma once
#include <string>

namespace tarvels::platform {

// The camera torch. Every call is idempotent and reports failure by returning
// false with lastError() saying why (never by throwing):
//   init()     looks for a torch; true when there is one. False with an empty
//              lastError() means there is none; with a message, looking failed
//              (it may be tried again).
//   acquire()  takes the torch for this app (initialising first if need be);
//              succeeds without a torch too, as there is nothing to hold.
//   release()  puts the torch out and lets it go.
//   setTorch() lights or puts out an acquired torch; lighting a missing torch fails.
// Backends provide the two device steps; the rules live here so that every
// backend behaves alike.
class Torch {
 public:
  virtual ~Torch() = default;

  virtual bool init();
  virtual bool acquire();
  virtual bool release();
  virtual bool setTorch(bool on);

  bool initialized() const { return initialized_; }
  bool hasTorch() const { return hasTorch_; }
  bool acquired() const { return acquired_; }
  bool lit() const { return lit_; }
  const std::string& lastError() const { return lastError_; }

 protected:
  // Sets found; returns false with error set when looking failed.
  virtual bool find(bool& found, std::string& error) = 0;
  // Switches the torch; called only for a found, acquired torch whose state changes.
  virtual bool write(bool on, std::string& error) = 0;

  bool fail(std::string message);
  bool succeed();

 private:
  bool initOnce();

  bool initialized_ = false;
  bool hasTorch_ = false;
  bool acquired_ = false;
  bool lit_ = false;
  std::string lastError_;
};

// A device without a torch.
class NoTorch : public Torch {
 protected:
  bool find(bool& found, std::string&) override {
    found = false;
    return true;
  }
  bool write(bool, std::string& error) override {
    error = "no torch";
    return false;
  }
};

}  // namespace tarvels::platform
