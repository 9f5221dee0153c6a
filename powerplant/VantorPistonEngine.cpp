/*
 * Registers the piston engine as a component and exposes its links, its core and its figures by
 * name; no engine cycle is computed here.
 */
#include "powerplant/VantorPistonEngine.h"

#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/reflect/Reflect.h"

namespace vantor {

void VantorPistonEngine::InitializeEngine() {}

void VantorPistonEngine::Reflect(engine::TypeBuilder<VantorPistonEngine>& t) {
    t.Field("controller", &VantorPistonEngine::controller);
    t.Field("computer", &VantorPistonEngine::computer);
    t.Field("helicopter", &VantorPistonEngine::helicopter);
    t.Field("core", &VantorPistonEngine::core);
    t.Field("Pb", &VantorPistonEngine::Pb);
    t.Field("Mf", &VantorPistonEngine::Mf);
    // Registered twice, so the shutdown can be reached by name both as a message and as an
    // operation.
    t.Message("ShutDownEngine", &VantorPistonEngine::ShutDownEngine);
    t.Operation("ShutDownEngine", &VantorPistonEngine::ShutDownEngine);
}

VANTOR_REGISTER_COMPONENT(VantorPistonEngine)

}  // namespace vantor
