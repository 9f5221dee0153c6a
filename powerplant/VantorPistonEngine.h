#pragma once
// Four-stroke piston engine. Still to come: the Otto cycle, power, fuel flow and the per-step core update.
#include "host/scene/Component.h"
#include "powerplant/VantorEngineCore.h"

namespace engine {
class Rigidbody;
template <class T> struct TypeBuilder;
}

namespace vantor {

class VantorController;
class VantorControlModule;

class VantorPistonEngine : public engine::Component {
public:
    engine::Handle<VantorController> controller;
    engine::Handle<VantorControlModule> computer;
    engine::Handle<engine::Rigidbody> helicopter;
    VantorEngineCore core;
    float Pb = 0;  // kW, brake power offered to the transmission
    float Te = 0;  // exhaust temperature figure read by its gauge
    float Mf = 0;  // kg/s, fuel flow drawn from the tanks

    // Also the receiver of the named message "ShutDownEngine" (an engine that has been destroyed).
    void ShutDownEngine() { core.ShutDownEngine(); }

    void InitializeEngine();

    static void Reflect(engine::TypeBuilder<VantorPistonEngine>& t);
};

}  // namespace vantor
