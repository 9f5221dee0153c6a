#include "powerplant/VantorDistributor.h"

namespace vantor {

VANTOR_REGISTER_COMPONENT(VantorDistributor)

}  // namespace vantor
