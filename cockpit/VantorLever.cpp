#include "cockpit/VantorLever.h"

#include <algorithm>
#include <cmath>

#include "cockpit/CockpitMath.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "ground/VantorActuator.h"
#include "host/math/Mathf.h"
#include "host/render/MeshRenderer.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace vantor {

using engine::Quaternion;

void VantorLever::InitializeLever() {
    axisRotation = cockpit::Axis(direction, rotationAxis);
    rollAxisRotation = cockpit::Axis(rollDirection, rollRotationAxis);
    pitchAxisRotation = cockpit::Axis(pitchDirection, pitchRotationAxis);
    rightAxisRotation = cockpit::Axis(rightDirection, rightRotationAxis);
    leftAxisRotation = cockpit::Axis(leftDirection, leftRotationAxis);

    // Every kind moves its own parts; a missing one would be dereferenced every frame.
    const char* missing = nullptr;
    if (leverType == LeverType::Pedal) {
        if (!leftPedal || !rightPedal) missing = "pedals";
    } else if (!lever) {
        missing = "lever";
    } else if (leverType == LeverType::Stick && stickType == StickType::Yoke && !yoke) {
        missing = "yoke";
    }
    if (missing) {
        engine::Log::Error("Prerequisites not met on Lever " + gameObject()->name + "...." + missing +
                           " not assigned");
        return;
    }
    if (engine::Transform* l = lever.get()) baseLeverRotation = l->localRotation();
    if (engine::Transform* y = yoke.get()) baseYokeRotation = y->localRotation();
    if (leverType == LeverType::Pedal) {
        baseLeftPedalRotation = leftPedal->localRotation();
        baseRightPedalRotation = rightPedal->localRotation();
        baseLeftPedalPosition = leftPedal->localPosition();
        baseRightPedalPosition = rightPedal->localPosition();
    }
    initialized_ = true;
}

bool VantorLever::GearDown() const {
    const VantorController* c = controller.get();
    if (!c) return true;
    // The gear actuator is what moves the gear; the controller's gearState is only its starting value.
    if (const VantorActuator* gear = c->gearActuator.get())
        return gear->actuatorState == VantorActuator::ActuatorState::Engaged;
    return c->gearState == VantorController::GearState::Open;
}

void VantorLever::MoveStick(const VantorFlightComputer& fc) {
    const Quaternion r = Quaternion::AngleAxis(fc.processedRoll * MaximumRollDeflection, rollAxisRotation);
    const Quaternion p = Quaternion::AngleAxis(fc.processedPitch * MaximumPitchDeflection, pitchAxisRotation);
    if (stickType == StickType::Joystick) {
        lever->SetLocalRotation(baseLeverRotation * r * p);
    } else {
        lever->SetLocalRotation(baseLeverRotation * p);
        yoke->SetLocalRotation(baseYokeRotation * r);
    }
}

void VantorLever::MovePedals(float yaw) {
    rudderInput = yaw;
    if (pedalType == PedalType::Hinged) {
        currentPedalDeflection = yaw * maximumDeflection;
        rightPedalTurn_.Turn(*rightPedal, baseRightPedalRotation, currentPedalDeflection, rightAxisRotation);
        const float left = pedalMode == PedalMode::Combined ? currentPedalDeflection : -currentPedalDeflection;
        leftPedalTurn_.Turn(*leftPedal, baseLeftPedalRotation, left, leftAxisRotation);
    } else {
        currentDistance = rudderInput * maximumSlidingDistance / 100;
        rightPedal->SetLocalPosition(baseRightPedalPosition + rightAxisRotation * currentDistance);
        leftPedal->SetLocalPosition(baseLeftPedalPosition + leftAxisRotation * currentDistance);
    }
}

void VantorLever::MoveGearLever(float frameTime) {
    const bool down = GearDown();
    const float target = down ? 0 : maximumDeflection;
    currentGearRotation = engine::Mathf::Lerp(currentGearRotation, target, 2 * frameTime);
    leverTurn_.Turn(*lever, baseLeverRotation, currentGearRotation, axisRotation);
    if (engine::MeshRenderer* lamp = bulbMaterial.get()) {
        const engine::Color c = down ? baseColor : finalColor;
        const float glow = engine::Mathf::LinearToGammaSpace(maximumBulbEmission);
        lamp->material.SetColor("_Color", c);
        lamp->material.SetColor("_EmissionColor", engine::Color{c.r * glow, c.g * glow, c.b * glow, c.a});
    }
}

void VantorLever::Update() {
    const VantorController* c = controller.get();
    if (!initialized_ || !c) return;
    const VantorFlightComputer* fc = c->flightComputer.get();
    switch (leverType) {
    case LeverType::Stick:
        if (fc) MoveStick(*fc);
        break;
    case LeverType::Collective:
        if (!fc) break;
        collectiveAmount = std::clamp(fc->processedCollective, 0.0f, 1.0f) * maximumDeflection;
        leverTurn_.Turn(*lever, baseLeverRotation, collectiveAmount, axisRotation);
        break;
    case LeverType::Throttle:
        if (!fc) break;
        throttleAmount = std::clamp(fc->processedThrottle, 0.0f, 1.0f) * maximumDeflection;
        leverTurn_.Turn(*lever, baseLeverRotation, throttleAmount, axisRotation);
        break;
    case LeverType::GearIndicator: MoveGearLever(engine::Time::deltaTime()); break;
    case LeverType::Pedal:
        if (fc) MovePedals(fc->processedYaw);
        break;
    }
}

void VantorLever::Reflect(engine::TypeBuilder<VantorLever>& t) {
    t.Field("leverType", &VantorLever::leverType);
    t.Field("stickType", &VantorLever::stickType);
    t.Field("pedalType", &VantorLever::pedalType);
    t.Field("pedalMode", &VantorLever::pedalMode);
    t.Field("direction", &VantorLever::direction);
    t.Field("pitchDirection", &VantorLever::pitchDirection);
    t.Field("rollDirection", &VantorLever::rollDirection);
    t.Field("rightDirection", &VantorLever::rightDirection);
    t.Field("leftDirection", &VantorLever::leftDirection);
    t.Field("rotationAxis", &VantorLever::rotationAxis);
    t.Field("rudderRotationAxis", &VantorLever::rudderRotationAxis);
    t.Field("rollRotationAxis", &VantorLever::rollRotationAxis);
    t.Field("pitchRotationAxis", &VantorLever::pitchRotationAxis);
    t.Field("rightRotationAxis", &VantorLever::rightRotationAxis);
    t.Field("leftRotationAxis", &VantorLever::leftRotationAxis);
    t.Field("controller", &VantorLever::controller);
    t.Field("lever", &VantorLever::lever);
    t.Field("yoke", &VantorLever::yoke);
    t.Field("bulbMaterial", &VantorLever::bulbMaterial);
    t.Field("leftPedal", &VantorLever::leftPedal);
    t.Field("rightPedal", &VantorLever::rightPedal);
    t.Field("maximumBulbEmission", &VantorLever::maximumBulbEmission);
    t.Field("maximumDeflection", &VantorLever::maximumDeflection);
    t.Field("MaximumPitchDeflection", &VantorLever::MaximumPitchDeflection);
    t.Field("MaximumRollDeflection", &VantorLever::MaximumRollDeflection);
    t.Field("rudderInput", &VantorLever::rudderInput);
    t.Field("maximumSlidingDistance", &VantorLever::maximumSlidingDistance);
    t.Field("currentPedalDeflection", &VantorLever::currentPedalDeflection);
    t.Field("currentDistance", &VantorLever::currentDistance);
    t.Field("collectiveAmount", &VantorLever::collectiveAmount);
    t.Field("throttleAmount", &VantorLever::throttleAmount);
    t.Field("currentGearRotation", &VantorLever::currentGearRotation);
}

VANTOR_REGISTER_COMPONENT(VantorLever)

}  // namespace vantor
