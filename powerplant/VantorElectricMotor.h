#pragma once
// Brushless electric motor. Still to come: the on/off states, spool, the electrical model and the sound.
#include "host/scene/Component.h"

namespace engine {
template <class T> struct TypeBuilder;
}

namespace vantor {

class VantorController;

class VantorElectricMotor : public engine::Component {
public:
    bool start = false;
    bool stop = false;
    float controlInput = 0;
    bool active = false;
    engine::Handle<VantorController> controller;

    void InitializeMotor();
    // Receiver of "ShutDownEngine" (sent up from a destroyed engine part): asks the motor to stop.
    void ShutDownEngine();

    static void Reflect(engine::TypeBuilder<VantorElectricMotor>& t);
};

}  // namespace vantor
