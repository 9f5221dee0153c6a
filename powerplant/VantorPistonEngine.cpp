#include "powerplant/VantorPistonEngine.h"

#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/reflect/Reflect.h"

namespace vantor {

void VantorPistonEngine::InitializeEngine() {}

void VantorPistonEngine::ShutDownEngine() { core.ShutDownEngine(); }

void VantorPistonEngine::Reflect(engine::TypeBuilder<VantorPistonEngine>& t) {
    t.Message("ShutDownEngine", &VantorPistonEngine::ShutDownEngine);
    t.Field("controller", &VantorPistonEngine::controller);
    t.Field("computer", &VantorPistonEngine::computer);
    t.Field("helicopter", &VantorPistonEngine::helicopter);
    t.Field("core", &VantorPistonEngine::core);
    t.Field("Pb", &VantorPistonEngine::Pb);
}

VANTOR_REGISTER_COMPONENT(VantorPistonEngine)

}  // namespace vantor
