#include "powerplant/VantorElectricMotor.h"

#include "core/VantorController.h"
#include "host/reflect/Reflect.h"

namespace vantor {

void VantorElectricMotor::InitializeMotor() {}

void VantorElectricMotor::ShutDownEngine() { stop = true; }

void VantorElectricMotor::Reflect(engine::TypeBuilder<VantorElectricMotor>& t) {
    t.Message("ShutDownEngine", &VantorElectricMotor::ShutDownEngine);
    t.Field("start", &VantorElectricMotor::start);
    t.Field("stop", &VantorElectricMotor::stop);
    t.Field("controlInput", &VantorElectricMotor::controlInput);
    t.Field("active", &VantorElectricMotor::active);
    t.Field("controller", &VantorElectricMotor::controller);
}

VANTOR_REGISTER_COMPONENT(VantorElectricMotor)

}  // namespace vantor
