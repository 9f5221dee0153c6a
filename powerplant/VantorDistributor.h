#pragma once
// A marker component of the fuel system with no fields and no behaviour; scenes may carry it.
//
//   - type: VantorDistributor
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorDistributor : public engine::Component {
public:
    static void Reflect(engine::TypeBuilder<VantorDistributor>&) {}
};

}  // namespace vantor
