#pragma once
// The weapons' rows the screen tests enter, by the names the tests use.
#include "weapons/handguns/handgun_rows.hpp"
#include "weapons/revolvers/revolver_rows.hpp"
#include "weapons/smg/smg_rows.hpp"

namespace tarvels::screens {
using weapons::augRow;
using weapons::deagleRow;
using weapons::derringerRow;
using weapons::glock23Row;
using weapons::kim1911Row;
using weapons::m9Row;
using weapons::mp5Row;
using weapons::mp9Row;
using weapons::p90Row;
using weapons::pistolRow;
using weapons::revolverRow;
using weapons::smgRow;
}  // namespace tarvels::screens
