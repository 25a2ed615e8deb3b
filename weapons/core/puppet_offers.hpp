#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace tarvels::weapons {

class WeaponClip;

// What a demonstration step may read and call of its puppet, by name: the
// positions the puppet's set-up stores, and the few operations and fields of
// particular puppets that demonstrations drive. Anything else a set file names
// is refused when it loads. The loader checks a set before any puppet exists,
// so a weapon hands its offers through its row (WeaponRow::offers).
struct PuppetOffers {
  std::map<std::string, std::function<double(const WeaponClip&)>> stored;
  std::map<std::string, std::function<void(WeaponClip&)>> operations;
  std::map<std::string, std::function<void(WeaponClip&, bool)>> fields;
};

// The positions every weapon clip stores.
const PuppetOffers& commonPuppetOffers();

// The offers of a puppet class: its row's, else those every clip has.
const PuppetOffers& puppetOffersOf(std::string_view clipClass);

// A clip class's offers written against the class itself: those every clip
// has and the class's own members, so the class names its members and never
// casts. Its row makes only clips of that class; a puppet of any other class
// handed to an entry fails with std::bad_cast.
template <class Clip>
class OffersOf {
 public:
  OffersOf() : offers_(commonPuppetOffers()) {}

  OffersOf& stored(const std::string& name, double Clip::*position) {
    offers_.stored[name] = [position](const WeaponClip& c) { return of(c).*position; };
    return *this;
  }
  // A position read through the class, such as one its child stores.
  template <class Read>
  OffersOf& storedBy(const std::string& name, Read read) {
    offers_.stored[name] = [read](const WeaponClip& c) { return read(of(c)); };
    return *this;
  }
  OffersOf& operation(const std::string& name, void (Clip::*run)()) {
    offers_.operations[name] = [run](WeaponClip& c) { (of(c).*run)(); };
    return *this;
  }
  OffersOf& field(const std::string& name, bool Clip::*flag) {
    offers_.fields[name] = [flag](WeaponClip& c, bool v) { of(c).*flag = v; };
    return *this;
  }
  operator PuppetOffers() const { return offers_; }

 private:
  static const Clip& of(const WeaponClip& c) { return dynamic_cast<const Clip&>(c); }
  static Clip& of(WeaponClip& c) { return dynamic_cast<Clip&>(c); }

  PuppetOffers offers_;
};

}  // namespace tarvels::weapons
