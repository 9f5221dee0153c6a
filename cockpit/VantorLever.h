#pragma once
// A moving control in the 3-D cockpit that follows the flight computer's processed commands every frame:
// the cyclic (a joystick, or a column with a yoke), the collective and the throttle (turned by
// command x maximumDeflection degrees), the pedals (hinged, or sliding maximumSlidingDistance
// hundredths of a metre) and the landing-gear lever with its lamp (green while the gear is down).
//
// The controller finds levers among its children and sets `controller` before it calls InitializeLever.
// A scene file writes one as
//   - name: Collective
//     components:
//       - type: VantorLever
//         leverType: Collective
//         lever: Cockpit/Collective/Handle
//         rotationAxis: X
//         direction: CCW
//         maximumDeflection: 25
#include "cockpit/PartTurn.h"
#include "host/math/Color.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class MeshRenderer;
}

namespace vantor {

class VantorController;

class VantorLever : public engine::Component {
public:
    enum class LeverType { Stick = 0, Collective = 1, Pedal = 2, GearIndicator = 3, Throttle = 4 };
    enum class StickType { Joystick = 0, Yoke = 1 };
    enum class PedalType { Sliding = 0, Hinged = 1 };
    enum class PedalMode { Individual = 0, Combined = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };
    enum class RotationDirection { CW = 0, CCW = 1 };

    LeverType leverType = LeverType::Stick;
    StickType stickType = StickType::Joystick;
    PedalType pedalType = PedalType::Hinged;
    PedalMode pedalMode = PedalMode::Combined;
    // With the same axis for both pedals, the left one's opposite sense makes sliding pedals move apart.
    RotationDirection direction = RotationDirection::CW;
    RotationDirection pitchDirection = RotationDirection::CW;
    RotationDirection rollDirection = RotationDirection::CW;
    RotationDirection rightDirection = RotationDirection::CW;
    RotationDirection leftDirection = RotationDirection::CCW;
    RotationAxis rotationAxis = RotationAxis::X;
    RotationAxis rudderRotationAxis = RotationAxis::X;
    RotationAxis rollRotationAxis = RotationAxis::Z;
    RotationAxis pitchRotationAxis = RotationAxis::X;
    RotationAxis rightRotationAxis = RotationAxis::X;
    RotationAxis leftRotationAxis = RotationAxis::X;

    engine::Handle<VantorController> controller;
    engine::Handle<engine::Transform> lever;
    engine::Handle<engine::Transform> yoke;
    engine::Handle<engine::MeshRenderer> bulbMaterial;  // the gear lever's lamp
    engine::Handle<engine::Transform> leftPedal;
    engine::Handle<engine::Transform> rightPedal;
    float maximumBulbEmission = 10;

    engine::Vector3 axisRotation, rollAxisRotation, pitchAxisRotation, rightAxisRotation, leftAxisRotation;
    engine::Quaternion baseLeverRotation, baseYokeRotation, baseLeftPedalRotation, baseRightPedalRotation;
    engine::Vector3 baseLeftPedalPosition, baseRightPedalPosition;
    engine::Color baseColor = engine::Color::green();
    engine::Color finalColor = engine::Color::red();

    float maximumDeflection = 20;       // degrees: collective, throttle, gear lever and hinged pedals
    float MaximumPitchDeflection = 15;  // degrees per unit command
    float MaximumRollDeflection = 15;
    float rudderInput = 0;
    float maximumSlidingDistance = 10;  // hundredths of a metre
    float currentPedalDeflection = 0;
    float currentDistance = 0;          // m
    float collectiveAmount = 0;         // degrees
    float throttleAmount = 0;           // degrees
    float currentGearRotation = 0;      // degrees

    void InitializeLever();
    // Whether the gear is down: the gear actuator's state when the aircraft has one, else gearState.
    bool GearDown() const;

    void Update() override;

    static void Reflect(engine::TypeBuilder<VantorLever>& t);

private:
    void MoveStick(const class VantorFlightComputer& fc);
    void MovePedals(float yaw);
    void MoveGearLever(float frameTime);

    bool initialized_ = false;
    // The lever's and the hinged pedals' last turns: a control held still is not turned again.
    cockpit::PartTurn leverTurn_, rightPedalTurn_, leftPedalTurn_;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorLever::LeverType, {"Stick", 0}, {"Collective", 1}, {"Pedal", 2}, {"GearIndicator", 3},
            {"Throttle", 4});
VANTOR_ENUM(vantor::VantorLever::StickType, {"Joystick", 0}, {"Yoke", 1});
VANTOR_ENUM(vantor::VantorLever::PedalType, {"Sliding", 0}, {"Hinged", 1});
VANTOR_ENUM(vantor::VantorLever::PedalMode, {"Individual", 0}, {"Combined", 1});
VANTOR_ENUM(vantor::VantorLever::RotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
VANTOR_ENUM(vantor::VantorLever::RotationDirection, {"CW", 0}, {"CCW", 1});
