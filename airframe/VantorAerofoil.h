#pragma once
// Lifting or control surface. Still to come: strip aerodynamics, control deflection and its forces.
#include "host/scene/Component.h"

namespace engine {
class Rigidbody;
template <class T> struct TypeBuilder;
}

namespace vantor {

class VantorController;
class VantorControlModule;

class VantorAerofoil : public engine::Component {
public:
    engine::Handle<VantorController> controller;
    engine::Handle<engine::Rigidbody> helicopter;
    engine::Handle<VantorControlModule> coreSystem;

    // Written every frame by the pilot input collector.
    float pitchInput = 0;
    float rollInput = 0;
    float yawInput = 0;
    float controlDeflection = 0;  // degrees, the control surface's present deflection (read by its gauge)

    void InitializeFoil();

    static void Reflect(engine::TypeBuilder<VantorAerofoil>& t);
};

}  // namespace vantor
