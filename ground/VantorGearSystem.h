#pragma once
// Landing gear on wheels: the parking brake on the main wheels, nose-wheel steering from the pedals, the
// visible wheel models (spin, suspension, steering axle) and the ground-roll rumble. The wheels themselves
// are host WheelColliders (suspension, tyre friction, motor and brake torque, steer angle); this component
// drives them. The controller finds the first one in its tree and initialises it; the pilot input writes
// `rudderInput` every frame and toggles the brakes ("Parking Brake").
//
//   - name: Gear
//     components:
//       - type: VantorGearSystem
//         brakeTorque: 800          # N m on each braked (non-steerable) wheel while the brake is engaged
//         maximumSteerAngle: 40     # degrees of nose-wheel travel at full pedal
//         groundRoll: sounds/rumble.wav
//         brakeEngage: sounds/brake-engage.wav
//         brakeRelease: sounds/brake-release.wav
//         wheelSystem:
//           - {Identifier: Nose, collider: Gear/Nose, wheelModel: Gear/Nose/Tyre, steerable: true}
//           - {Identifier: Left, collider: Gear/Left, wheelModel: Gear/Left/Tyre}
//           - {Identifier: Right, collider: Gear/Right, wheelModel: Gear/Right/Tyre}
//
// The rumble needs the first two wheels on the ground; its volume follows the ground speed, full at 20 m/s
// (0.3 of it in the cockpit). A braked wheel can stop the aircraft no faster than
//   a = n brakeTorque / (radius m)   or, once the tyres slide, the grip of the braked wheels' load.
#include <string>
#include <vector>

#include "host/assets/Asset.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
class Rigidbody;
class WheelCollider;
}  // namespace engine

namespace vantor {

class VantorController;

class VantorGearSystem : public engine::Component {
public:
    enum class BrakeState { Engaged = 0, Disengaged = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };

    struct WheelSystem {
        enum class WheelRotationAxis { X = 0, Y = 1, Z = 2 };

        std::string Identifier;
        engine::Handle<engine::WheelCollider> collider;
        engine::Handle<engine::Transform> wheelModel;
        float wheelRPM = 0;  // rev/min shown by the model
        WheelRotationAxis rotationWheelAxis = WheelRotationAxis::X;
        bool steerable = false;  // steered by the pedals, never braked
        engine::Vector3 initialWheelPosition;
        engine::Quaternion initialWheelRotation;

        static void Reflect(engine::TypeBuilder<WheelSystem>& t);
    };

    std::vector<WheelSystem> wheelSystem;
    bool evaluate = false;  // initialise itself at start-up
    engine::Handle<VantorController> controller;
    engine::Handle<engine::Rigidbody> helicopter;
    BrakeState brakeState = BrakeState::Engaged;
    float brakeInput = 0;      // strength of the body braking force; never below 0
    float brakeTorque = 10000; // N m per braked wheel
    engine::Handle<engine::Transform> steeringAxle;
    RotationAxis rotationAxis = RotationAxis::X;
    bool invertAxleRotation = false;
    float rudderInput = 0;  // pedal command -1..1, written every frame by the pilot input collector
    float currentSteerAngle = 0;   // degrees
    float maximumSteerAngle = 40;  // degrees
    float maximumRumbleVolume = 1;
    float currentVolume = 0;
    engine::Handle<engine::AudioSource> soundSource, brakeSource;
    engine::AssetRef<engine::AudioClip> groundRoll, brakeEngage, brakeRelease;

    // Records the models' poses and creates the sound sources (once, however often it runs).
    void InitializeStruct();
    void EngageBrakes();
    void ReleaseBrakes();
    void ToggleBrakes();

    bool initialized() const { return initialized_; }

    void Start() override;
    // Steering, wheel torques, models and rumble.
    void Update() override;
    // The body braking force, while braked on the ground.
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorGearSystem>& t);

private:
    void UpdateWheel(WheelSystem& wheel, float dt);
    void UpdateRumble();

    engine::Vector3 steerAxis;
    engine::Quaternion baseAxleRotation;
    float rumbleLimit = 0;
    bool initialized_ = false;
    float helicopterSpeed = 0;  // m/s
    float actualSteer = 0;      // degrees
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorGearSystem::BrakeState, {"Engaged", 0}, {"Disengaged", 1});
VANTOR_ENUM(vantor::VantorGearSystem::RotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
VANTOR_ENUM(vantor::VantorGearSystem::WheelSystem::WheelRotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
