#pragma once
// A marker for an airfoil section's object: no data, no behaviour.
//
//   components:
//     - type: VantorAirfoil
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorAirfoil : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<VantorAirfoil>&) {}
};

}  // namespace vantor
