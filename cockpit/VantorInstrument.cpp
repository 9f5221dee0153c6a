#include "cockpit/VantorInstrument.h"

#include <algorithm>

#include "cockpit/CockpitMath.h"
#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/math/Mathf.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/Text.h"
#include "host/ui/Widget.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"

namespace vantor {

using engine::Mathf;

namespace {

// An Euler angle read back in [0, 360) as a signed angle in (-180, 180].
float Signed(float degrees) {
    const float a = Mathf::Repeat(degrees, 360);
    return a > 180 ? a - 360 : a;
}

}  // namespace

void VantorInstrument::Start() {
    // The mappings divide by these; a zero turns the needle by NaN.
    const bool linear = displayType == DisplayType::Variometer;
    const bool degenerate = linear ? !(maximumValue != minimumValue)
                                   : !(maximumValue != 0) || !(rotationFactor != 0);
    if (degenerate && (needle || displayType == DisplayType::Temperature)) {
        engine::Log::Error("Prerequisites not met on Instrument " + gameObject()->name +
                           "....maximumValue must be set (non-zero, and above minimumValue for a variometer)");
        return;
    }
    usable_ = true;
}

float VantorInstrument::EngineSpeed() const {
    if (engineType == EngineType::TurboShaft)
        if (const VantorTurboShaft* s = shaft.get()) return s->core.coreFactor * 100;
    if (engineType == EngineType::PistonEngine)
        if (const VantorPistonEngine* p = piston.get()) return p->core.coreFactor * 100;
    return currentValue;
}

// False when the data the type needs are missing this step.
bool VantorInstrument::ReadValue(const VantorController& c) {
    const VantorControlModule* data = c.core.get();
    switch (displayType) {
    case DisplayType::Speedometer: {
        if (!data) return false;
        currentValue =
            Taberin::MathBase::ConvertSpeed(data->forwardSpeed, cockpit::SpeedUnitId(static_cast<int>(speedType)));
        return true;
    }
    case DisplayType::Altimeter:
        if (!data) return false;
        currentValue = Taberin::MathBase::ConvertDistance(data->currentAltitude, cockpit::FeetUnitId()) / 1000;
        return true;
    case DisplayType::Variometer:
        if (!data) return false;
        currentValue = data->verticalSpeed * 196.8504f;
        return true;
    case DisplayType::Compass:
        if (!data) return false;
        currentValue = data->headingDirection;
        return true;
    case DisplayType::Tachometer: currentValue = EngineSpeed(); return true;
    case DisplayType::FuelQuantity: currentValue = c.fuelLevel; return true;
    case DisplayType::EnginePower: currentValue = c.powerFactor * 100; return true;
    case DisplayType::Temperature:
        // An exhaust temperature gauge shows the engine's exhaust gas temperature in degrees C.
        if (engineType == EngineType::TurboShaft) {
            if (const VantorTurboShaft* s = shaft.get()) currentValue = s->Te;
        } else if (engineType == EngineType::PistonEngine) {
            if (const VantorPistonEngine* p = piston.get()) currentValue = p->Te;
        } else {
            currentValue = 0;
        }
        return true;
    case DisplayType::Horizon: return true;
    }
    return true;
}

void VantorInstrument::MoveNeedle(float stepTime) {
    engine::Widget* n = needle.get();
    if (!n) return;
    if (displayType == DisplayType::Variometer) {
        needleRotation = minimumRotation + (currentValue - minimumValue) / (maximumValue - minimumValue) *
                                               (maximumRotation - minimumRotation);
        n->SetScreenAngle(-needleRotation);
        return;
    }
    needleRotation = Mathf::Lerp(minimumRotation, maximumRotation * rotationFactor,
                                 currentValue * inputFactor / (rotationFactor * maximumValue));
    // A compass card crossing north must not swing the long way round.
    smoothRotation = displayType == DisplayType::Compass ? Mathf::LerpAngle(smoothRotation, needleRotation, 5 * stepTime)
                                                         : cockpit::Smooth(smoothRotation, needleRotation, stepTime);
    n->SetScreenAngle(-smoothRotation);
}

void VantorInstrument::MoveHorizon(const VantorController& c) {
    const engine::Rigidbody* body = c.helicopter.get();
    if (!body) return;
    const engine::Vector3 e = body->rotation().eulerAngles();
    pitchValue = Signed(-e.x);
    if (engine::Widget* tape = pitchTape.get())
        tape->anchoredPosition.y =
            minimumPosition + movementFactor * std::clamp(pitchValue, minimumPitch, maximumPitch) / 10;
    rollValue = Signed(-e.z);
    if (engine::Widget* anchor = rollAnchor.get()) {
        engine::Transform* t = anchor->transform();
        const engine::Vector3 local = t->localEulerAngles();
        t->SetLocalEulerAngles({local.x, local.y, std::clamp(rollValue, minimumRoll, maximumRoll)});
    }
}

void VantorInstrument::MoveTemperature(float stepTime) {
    temperatureTarget = Mathf::Lerp(minimumTemperaturePosition, maximumTemperaturePosition, currentValue / maximumValue);
    temperaturePosition = cockpit::Smooth(temperaturePosition, temperatureTarget, stepTime);
    if (engine::Widget* marker = TemperatureNeedle.get()) marker->anchoredPosition.y = temperaturePosition;
    valueLine_.Write(valueOutput.get(), "", currentValue, 1, " \u00B0C");
}

void VantorInstrument::Refresh(float stepTime) {
    const VantorController* c = controller.get();
    if (!usable_ || !c || !c->gameObject()->activeInHierarchy()) return;
    if (!ReadValue(*c)) return;
    if (displayType == DisplayType::Temperature) return MoveTemperature(stepTime);
    MoveNeedle(stepTime);
    if (displayType == DisplayType::Horizon) MoveHorizon(*c);
    valueLine_.Write(valueOutput.get(), "", currentValue * inputFactor, 1, "");
}

void VantorInstrument::FixedUpdate() { Refresh(engine::Time::fixedDeltaTime); }

void VantorInstrument::Reflect(engine::TypeBuilder<VantorInstrument>& t) {
    t.Field("displayType", &VantorInstrument::displayType);
    t.Field("speedType", &VantorInstrument::speedType);
    t.Field("engineType", &VantorInstrument::engineType);
    t.Field("controller", &VantorInstrument::controller);
    t.Field("shaft", &VantorInstrument::shaft);
    t.Field("piston", &VantorInstrument::piston);
    t.Field("needle", &VantorInstrument::needle);
    t.Field("pitchTape", &VantorInstrument::pitchTape);
    t.Field("rollAnchor", &VantorInstrument::rollAnchor);
    t.Field("TemperatureNeedle", &VantorInstrument::TemperatureNeedle);
    t.Field("valueOutput", &VantorInstrument::valueOutput);
    t.Field("currentValue", &VantorInstrument::currentValue);
    t.Field("maximumValue", &VantorInstrument::maximumValue);
    t.Field("maximumRotation", &VantorInstrument::maximumRotation);
    t.Field("minimumRotation", &VantorInstrument::minimumRotation);
    t.Field("needleRotation", &VantorInstrument::needleRotation);
    t.Field("smoothRotation", &VantorInstrument::smoothRotation);
    t.Field("inputFactor", &VantorInstrument::inputFactor);
    t.Field("rotationFactor", &VantorInstrument::rotationFactor);
    t.Field("rollValue", &VantorInstrument::rollValue);
    t.Field("pitchValue", &VantorInstrument::pitchValue);
    t.Field("minimumPosition", &VantorInstrument::minimumPosition);
    t.Field("movementFactor", &VantorInstrument::movementFactor);
    t.Field("maximumPitch", &VantorInstrument::maximumPitch);
    t.Field("minimumPitch", &VantorInstrument::minimumPitch);
    t.Field("minimumRoll", &VantorInstrument::minimumRoll);
    t.Field("maximumRoll", &VantorInstrument::maximumRoll);
    t.Field("minimumValue", &VantorInstrument::minimumValue);
    t.Field("minimumTemperaturePosition", &VantorInstrument::minimumTemperaturePosition);
    t.Field("maximumTemperaturePosition", &VantorInstrument::maximumTemperaturePosition);
}

VANTOR_REGISTER_COMPONENT(VantorInstrument)

}  // namespace vantor
