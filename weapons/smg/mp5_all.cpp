#include "mp5_all.hpp"

#include "mp5_stock.hpp"


namespace tarvels::weapons {

MP5All::MP5All(platform::Runtime& rt, const WeaponRow& row)
    : AutomaticWeaponClip(rt, kClassName, automaticConstants(row), FiringEffects::profileOf(row)) {
  InsideChamber = part("InsideChamber");
  acc_Flashlight = part<platform::MovieClip>("acc_Flashlight");
  acc_Flashlight01_All = part<LightWidget>("acc_Flashlight.acc_Flashlight01_All");
  acc_Grip = part<GripWidget>("acc_Grip");
  acc_Optics_All = part<platform::MovieClip>("acc_Optics_All");
  acc_Suppressor = part<platform::MovieClip>("acc_Suppressor");
  mc_Stocks = part<platform::MovieClip>("mc_Stocks");
  mc_Forend = part<platform::MovieClip>("mc_Receiver.mc_Forend");
}

void MP5All::setUpOwnParts() {
  // Not touchable themselves; the parts they hold are.
  acc_Optics_All->mouseEnabled = false;
  acc_Suppressor->mouseEnabled = false;
  for (auto* c : {acc_Flashlight.get(), acc_Optics_All.get(), acc_Suppressor.get(), mc_Stocks.get(), mc_Forend.get()})
    c->stop();
  acc_Flashlight01_All->setUp();
  acc_Grip->setUp();
}

void MP5All::cleanUpOwn() {
  acc_Flashlight01_All->killAllEventMonitorsAccessory();
  acc_Grip->killAllEventMonitorsAccessory();
  // The collapsible stock has no cleanup of its own; nothing may take touches
  // on a cleaned-up weapon, so it is quietened here.
  if (auto stock = std::dynamic_pointer_cast<MP5StockCol>(mc_Stocks->findByPath("mc_Stock_Col")))
    stock->stopTakingTouches();
}

}  // namespace tarvels::weapons
