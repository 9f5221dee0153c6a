#include "ground/VantorGearSystem.h"

#include <algorithm>
#include <cmath>

#include "cockpit/VantorCamera.h"
#include "core/Handler.h"
#include "core/VantorController.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/physics/WheelCollider.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"

namespace vantor {

using namespace engine;

namespace {

constexpr float kTwoPi = 6.2831853f;
constexpr float kDegreesPerSecondPerRpm = 6;  // 360 degrees a revolution, 60 s a minute
constexpr float kResetHeight = 5;             // m: an aircraft this high shows its wheels at rest
constexpr float kRumbleFullSpeed = 20;        // m/s
constexpr float kInteriorRumble = 0.3f;
constexpr float kRumbleFollow = 0.2f;         // of the way to the target volume each frame

Vector3 UnitAxis(int axis) {
    switch (axis) {
        case 1: return Vector3::up();
        case 2: return Vector3::forward();
        default: return Vector3::right();
    }
}

void PlayOnce(AudioSource& source, const AssetRef<AudioClip>& clip) {
    if (source.isPlaying()) source.Stop();
    if (clip) source.PlayOneShot(clip);
}

}  // namespace

void VantorGearSystem::Start() {
    if (evaluate) InitializeStruct();
}

void VantorGearSystem::InitializeStruct() {
    if (!helicopter) return;
    // A negative strength would push the aircraft along its own velocity.
    brakeInput = std::max(brakeInput, 0.0f);
    for (WheelSystem& wheel : wheelSystem) {
        if (!wheel.collider && !initialized_)
            engine::Log::Warning("Wheel " + wheel.Identifier + " of " + gameObject()->name +
                                 " has no wheel collider; it neither carries nor brakes the aircraft");
        if (Transform* model = wheel.wheelModel.get()) {
            wheel.initialWheelPosition = model->localPosition();
            wheel.initialWheelRotation = model->localRotation();
        }
    }
    steerAxis = UnitAxis(static_cast<int>(rotationAxis));
    if (Transform* axle = steeringAxle.get()) baseAxleRotation = axle->localRotation();
    // Initialised twice (self-evaluation, then the controller), the sources are made once.
    if (groundRoll && !soundSource)
        Taberin::Handler::SetupSoundSource(*transform(), groundRoll, "Struct Sound Point", 150, true, true, soundSource);
    if ((brakeEngage || brakeRelease) && !brakeSource) {
        Taberin::Handler::SetupSoundSource(*transform(), brakeEngage, "Brake Sound Point", 150, false, false, brakeSource);
        if (AudioSource* s = brakeSource.get()) s->volume = maximumRumbleVolume;
    }
    initialized_ = true;
}

void VantorGearSystem::EngageBrakes() {
    if (!helicopter) {
        engine::Log::Error("Aircraft for " + gameObject()->name + " has not been assigned");
        return;
    }
    if (!initialized_ || brakeState == BrakeState::Engaged) return;
    brakeState = BrakeState::Engaged;
    if (AudioSource* s = brakeSource.get()) PlayOnce(*s, brakeEngage);
    else engine::Log::Error("Brake sounds for" + gameObject()->name + " has not been assigned");
}

void VantorGearSystem::ReleaseBrakes() {
    if (!helicopter) {
        engine::Log::Error("Aircraft for " + gameObject()->name + " has not been assigned");
        return;
    }
    if (!initialized_ || brakeState == BrakeState::Disengaged) return;
    brakeState = BrakeState::Disengaged;
    if (AudioSource* s = brakeSource.get()) PlayOnce(*s, brakeRelease);
    else engine::Log::Error("Brake sounds for " + gameObject()->name + " has not been assigned");
}

void VantorGearSystem::ToggleBrakes() {
    if (!helicopter) {
        engine::Log::Error("Aircraft for " + gameObject()->name + " has not been assigned");
        return;
    }
    if (!initialized_) return;
    if (brakeState == BrakeState::Disengaged) EngageBrakes();
    else ReleaseBrakes();
}

void VantorGearSystem::Update() {
    if (!initialized_) return;
    Rigidbody* body = helicopter.get();
    if (!body) return;
    const float dt = Time::deltaTime();
    currentSteerAngle = std::clamp(rudderInput * maximumSteerAngle, -maximumSteerAngle, maximumSteerAngle);
    if (invertAxleRotation) currentSteerAngle = -currentSteerAngle;
    helicopterSpeed = body->velocity().magnitude();
    for (WheelSystem& wheel : wheelSystem) UpdateWheel(wheel, dt);
    UpdateRumble();
}

void VantorGearSystem::UpdateWheel(WheelSystem& wheel, float dt) {
    WheelCollider* collider = wheel.collider.get();
    Transform* model = wheel.wheelModel.get();
    const bool grounded = collider && collider->isGrounded();

    if (collider && !wheel.steerable) {
        const bool braked = brakeState == BrakeState::Engaged;
        collider->motorTorque = braked ? 0.0f : 10.0f;
        collider->brakeTorque = braked ? brakeTorque : 0.0f;
    }

    const float radius = collider ? collider->radius * std::fabs(collider->transform()->lossyScale().y) : 0.0f;
    wheel.wheelRPM = grounded && radius > 0 ? helicopterSpeed * 60 / (radius * kTwoPi) : 0.0f;
    if (model) {
        const Vector3 axis = UnitAxis(static_cast<int>(wheel.rotationWheelAxis));
        model->SetLocalRotation(model->localRotation() *
                                Quaternion::AngleAxis(wheel.wheelRPM * kDegreesPerSecondPerRpm * dt, axis));
        // On the ground the model sits where the suspension holds the wheel this step.
        if (grounded) {
            Vector3 position;
            Quaternion rotation;
            collider->GetWorldPose(position, rotation);
            model->SetPosition(position);
        } else if (helicopter->position().y > kResetHeight) {
            model->SetLocalPosition(wheel.initialWheelPosition);
            model->SetLocalRotation(wheel.initialWheelRotation);
        }
    }

    actualSteer = grounded ? currentSteerAngle : 0.0f;
    if (collider && wheel.steerable) collider->steerAngle = actualSteer;
    if (Transform* axle = steeringAxle.get())
        axle->SetLocalRotation(baseAxleRotation * Quaternion::AngleAxis(actualSteer, steerAxis));
}

void VantorGearSystem::UpdateRumble() {
    AudioSource* source = soundSource.get();
    if (!source || !groundRoll || wheelSystem.size() < 2) return;
    const WheelCollider* first = wheelSystem[0].collider.get();
    const WheelCollider* second = wheelSystem[1].collider.get();
    if (!first || !second) return;
    float target = 0;
    if (first->isGrounded() && second->isGrounded()) {
        const VantorController* c = controller.get();
        const VantorCamera* rig = c ? c->view.get() : nullptr;
        const bool inside = rig && rig->cameraState == VantorCamera::CameraState::Interior;
        rumbleLimit = inside ? kInteriorRumble * maximumRumbleVolume : maximumRumbleVolume;
        currentVolume = std::clamp(helicopterSpeed / kRumbleFullSpeed, 0.0f, rumbleLimit);
        target = currentVolume;
    }
    source->volume += (target - source->volume) * kRumbleFollow;
}

void VantorGearSystem::FixedUpdate() {
    // Applied in the fixed step, so the force does not scale with the frame rate, and only while a braked
    // wheel is on the ground, so it never acts as drag in the air.
    if (!initialized_ || brakeInput <= 0 || brakeState != BrakeState::Engaged) return;
    Rigidbody* body = helicopter.get();
    if (!body) return;
    const bool onGround = std::any_of(wheelSystem.begin(), wheelSystem.end(), [](const WheelSystem& w) {
        const WheelCollider* c = w.collider.get();
        return c && c->isGrounded();
    });
    if (onGround) body->AddForce(-body->velocity() * brakeInput * brakeTorque);
}

void VantorGearSystem::WheelSystem::Reflect(TypeBuilder<WheelSystem>& t) {
    t.Field("Identifier", &WheelSystem::Identifier);
    t.Field("collider", &WheelSystem::collider);
    t.Field("wheelModel", &WheelSystem::wheelModel);
    t.Field("wheelRPM", &WheelSystem::wheelRPM);
    t.Field("rotationWheelAxis", &WheelSystem::rotationWheelAxis);
    t.Field("steerable", &WheelSystem::steerable);
    t.Field("initialWheelPosition", &WheelSystem::initialWheelPosition);
    t.Field("initialWheelRotation", &WheelSystem::initialWheelRotation);
}

void VantorGearSystem::Reflect(TypeBuilder<VantorGearSystem>& t) {
    t.Field("wheelSystem", &VantorGearSystem::wheelSystem);
    t.Field("evaluate", &VantorGearSystem::evaluate);
    t.Field("controller", &VantorGearSystem::controller);
    t.Field("helicopter", &VantorGearSystem::helicopter);
    t.Field("brakeState", &VantorGearSystem::brakeState);
    t.Field("brakeInput", &VantorGearSystem::brakeInput);
    t.Field("brakeTorque", &VantorGearSystem::brakeTorque);
    t.Field("steeringAxle", &VantorGearSystem::steeringAxle);
    t.Field("rotationAxis", &VantorGearSystem::rotationAxis);
    t.Field("invertAxleRotation", &VantorGearSystem::invertAxleRotation);
    t.Field("rudderInput", &VantorGearSystem::rudderInput);
    t.Field("currentSteerAngle", &VantorGearSystem::currentSteerAngle);
    t.Field("maximumSteerAngle", &VantorGearSystem::maximumSteerAngle);
    t.Field("maximumRumbleVolume", &VantorGearSystem::maximumRumbleVolume);
    t.Field("currentVolume", &VantorGearSystem::currentVolume);
    t.Field("soundSource", &VantorGearSystem::soundSource);
    t.Field("brakeSource", &VantorGearSystem::brakeSource);
    t.Field("groundRoll", &VantorGearSystem::groundRoll);
    t.Field("brakeEngage", &VantorGearSystem::brakeEngage);
    t.Field("brakeRelease", &VantorGearSystem::brakeRelease);
    t.Operation("EngageBrakes", &VantorGearSystem::EngageBrakes);
    t.Operation("ReleaseBrakes", &VantorGearSystem::ReleaseBrakes);
    t.Operation("ToggleBrakes", &VantorGearSystem::ToggleBrakes);
}

VANTOR_REGISTER_COMPONENT(VantorGearSystem)

}  // namespace vantor
