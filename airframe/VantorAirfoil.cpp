/*
 * Registers an empty marker component so scene files can name it.
 */
#include "airframe/VantorAirfoil.h"

namespace vantor {

VANTOR_REGISTER_COMPONENT(VantorAirfoil)

}  // namespace vantor
