#include "cockpit/VantorDial.h"

#include <algorithm>
#include <cmath>

#include "airframe/VantorAerofoil.h"
#include "cockpit/CockpitMath.h"
#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "powerplant/VantorPistonEngine.h"
#include "powerplant/VantorTurboShaft.h"

namespace vantor {

using engine::Quaternion;
using Taberin::MathBase;

void VantorDial::InitializeDial() {
    axisRotation = cockpit::Axis(direction, rotationAxis);
    supportAxisRotation = cockpit::Axis(supportDirection, supportRotationAxis);
    rollAxisRotation = cockpit::Axis(rollDirection, rollRotationAxis);
    yawAxisRotation = cockpit::Axis(yawDirection, yawRotationAxis);
    pitchAxisRotation = cockpit::Axis(pitchDirection, pitchRotationAxis);
    if (!Needle) {
        engine::Log::Error("Needle for Dial " + gameObject()->name + " has not been assigned");
        return;
    }
    // The fuel divisor and the value range are divided by; a zero would turn the needle by NaN.
    if (!(multiplier != 0) || !(MaximumValue != MinimumValue)) {
        engine::Log::Error("Prerequisites not met on Dial " + gameObject()->name +
                           "....multiplier and the value range must be non-zero");
        return;
    }
    baseNeedleRotation = Needle->localRotation();
    if (supportNeedle) baseSupportNeedleRotation = supportNeedle->localRotation();
    initialized_ = true;
}

float VantorDial::ConvertFuel(float kilograms) const {
    const float value = kilograms / multiplier;
    switch (fuelType) {
    case FuelType::Pounds: return value * 2.20462f;
    case FuelType::Gallons: return value * 0.26417205f;
    case FuelType::kiloGrams: break;
    }
    return value;
}

float VantorDial::EngineFactor() const {
    if (engineType == EngineType::TurboShaft)
        if (const VantorTurboShaft* s = shaft.get()) return s->core.coreFactor * 100;
    if (engineType == EngineType::PistonEngine)
        if (const VantorPistonEngine* p = piston.get()) return p->core.coreFactor * 100;
    return currentValue;  // an electric motor (or a missing engine) leaves the needle where it is
}

float VantorDial::ExhaustTemperature() const {
    if (engineType == EngineType::TurboShaft)
        if (const VantorTurboShaft* s = shaft.get()) return s->Te;
    if (engineType == EngineType::PistonEngine)
        if (const VantorPistonEngine* p = piston.get()) return p->Te;
    return 0;
}

void VantorDial::CollectData() {
    const VantorControlModule* data = dataLog.get();
    if (!data) return;
    const VantorController* c = controller.get();
    const bool needsEngine = dialType == DialType::RPM || dialType == DialType::EGT;
    if (needsEngine && engineType != EngineType::ElectricMotor && !reportedEngine_ &&
        !(engineType == EngineType::TurboShaft ? static_cast<bool>(shaft) : static_cast<bool>(piston))) {
        // Reported once; the needle then rests.
        engine::Log::Error("Prerequisites not met on Dial " + gameObject()->name + "....engine not assigned");
        reportedEngine_ = true;
    }
    switch (dialType) {
    case DialType::Speed: {
        currentValue = MathBase::ConvertSpeed(data->forwardSpeed, cockpit::SpeedUnitId(static_cast<int>(speedType)));
        break;
    }
    case DialType::Altitude: {
        const float feet = MathBase::ConvertDistance(data->currentAltitude, cockpit::FeetUnitId());
        currentValue = feet / 1000;
        currentSupportValue = std::floor(feet / 10000);
        break;
    }
    case DialType::Fuel:
        if (c) currentValue = ConvertFuel(c->fuelLevel);
        break;
    case DialType::VerticalSpeed: currentValue = data->verticalSpeed * 196.85f / 1000; break;
    case DialType::RPM:
        currentValue = EngineFactor();
        currentSupportValue = std::floor(std::fmod(currentValue, 10.0f));
        break;
    case DialType::BankLevel: currentValue = -data->bankAngle; break;
    case DialType::Compass: currentValue = data->headingDirection; break;
    case DialType::ArtificialHorizon: break;
    case DialType::FuelFlow:
        if (c) currentValue = ConvertFuel(c->fuelSystem.engineConsumption);
        break;
    case DialType::EGT: {
        const float te = ExhaustTemperature();
        currentValue = std::max(0.0f, te / 100);
        currentSupportValue = std::max(0.0f, std::floor(std::fmod(te, 100.0f)) / 10);
        break;
    }
    case DialType::Stabilator:
        if (const VantorAerofoil* foil = stabilator.get()) currentValue = foil->controlDeflection;
        break;
    }
    if (rotationMode == RotationMode::Clamped) currentValue = std::clamp(currentValue, MinimumValue, MaximumValue);
}

float VantorDial::LinearAngle() const {
    return MinimumAngleDegrees + (currentValue - MinimumValue) / (MaximumValue - MinimumValue) *
                                     (MaximumAngleDegrees - MinimumAngleDegrees);
}

float VantorDial::NeedleAngle() const {
    switch (dialType) {
    case DialType::Compass: return currentValue;
    case DialType::Altitude: return currentValue / 10 * 360;
    default: return LinearAngle();
    }
}

void VantorDial::MoveNeedles() {
    engine::Transform* needle = Needle.get();
    if (!initialized_ || !needle) return;
    if (dialType == DialType::ArtificialHorizon) {
        const VantorController* c = controller.get();
        if (!c) return;
        const engine::Vector3 e = c->transform()->eulerAngles();
        // The axis vectors already carry each direction's sense (a CCW axis is negated).
        needle->SetLocalRotation(baseNeedleRotation * Quaternion::AngleAxis(e.y, yawAxisRotation) *
                                 Quaternion::AngleAxis(e.x, pitchAxisRotation) *
                                 Quaternion::AngleAxis(e.z, rollAxisRotation));
        return;
    }
    needleTurn_.Turn(*needle, baseNeedleRotation, NeedleAngle(), axisRotation);
    const bool hasSupport = dialType == DialType::RPM || dialType == DialType::EGT || dialType == DialType::Altitude;
    if (engine::Transform* support = supportNeedle.get(); support && hasSupport)
        supportTurn_.Turn(*support, baseSupportNeedleRotation, currentSupportValue / 10 * 360, supportAxisRotation);
}

void VantorDial::Update() {
    CollectData();
    MoveNeedles();
}

void VantorDial::Reflect(engine::TypeBuilder<VantorDial>& t) {
    t.Field("dialType", &VantorDial::dialType);
    t.Field("speedType", &VantorDial::speedType);
    t.Field("fuelType", &VantorDial::fuelType);
    t.Field("rotationMode", &VantorDial::rotationMode);
    t.Field("needleType", &VantorDial::needleType);
    t.Field("rotationAxis", &VantorDial::rotationAxis);
    t.Field("direction", &VantorDial::direction);
    t.Field("supportRotationAxis", &VantorDial::supportRotationAxis);
    t.Field("supportDirection", &VantorDial::supportDirection);
    t.Field("rollRotationAxis", &VantorDial::rollRotationAxis);
    t.Field("rollDirection", &VantorDial::rollDirection);
    t.Field("yawRotationAxis", &VantorDial::yawRotationAxis);
    t.Field("yawDirection", &VantorDial::yawDirection);
    t.Field("pitchRotationAxis", &VantorDial::pitchRotationAxis);
    t.Field("pitchDirection", &VantorDial::pitchDirection);
    t.Field("engineType", &VantorDial::engineType);
    t.Field("controller", &VantorDial::controller);
    t.Field("Needle", &VantorDial::Needle);
    t.Field("supportNeedle", &VantorDial::supportNeedle);
    t.Field("dataLog", &VantorDial::dataLog);
    t.Field("shaft", &VantorDial::shaft);
    t.Field("piston", &VantorDial::piston);
    t.Field("stabilator", &VantorDial::stabilator);
    t.Field("currentValue", &VantorDial::currentValue);
    t.Field("currentSupportValue", &VantorDial::currentSupportValue);
    t.Field("MinimumValue", &VantorDial::MinimumValue);
    t.Field("MaximumValue", &VantorDial::MaximumValue);
    t.Field("MinimumAngleDegrees", &VantorDial::MinimumAngleDegrees);
    t.Field("MaximumAngleDegrees", &VantorDial::MaximumAngleDegrees);
    t.Field("multiplier", &VantorDial::multiplier);
}

VANTOR_REGISTER_COMPONENT(VantorDial)

}  // namespace vantor
