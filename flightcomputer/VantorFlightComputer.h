#pragma once
// Stands between the pilot and the aircraft. Once per fixed step it shapes the pilot's base commands (dead zone
// and response curve) and runs the law of its augmentation mode: straight through, stability augmentation,
// or rate and attitude commands closed by PID loops, with attitude and altitude holds and envelope
// limiters. The processed commands are what the input collector hands to rotors, surfaces and engines.
#include "flightcomputer/VantorPID.h"
#include "host/math/AnimationCurve.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor {

class VantorController;
class VantorControlModule;
class VantorRotor;

class VantorFlightComputer : public engine::Component {
public:
    enum class AugmentationType { Manual = 0, StabilityAugmentation = 1, CommandAugmentation = 2, Autonomous = 3 };
    enum class ControlState { Active = 0, Off = 1 };
    enum class BankLimitState { Off = 0, Left = 1, Right = 2 };
    enum class PitchLimitState { Off = 0, Up = 1, Down = 2 };
    enum class PropStae { Balance = 0, Free = 1 };

    AugmentationType operationMode = AugmentationType::Manual;
    ControlState autoThrottle = ControlState::Off;
    ControlState bankHold = ControlState::Off;
    ControlState pitchHold = ControlState::Off;
    ControlState altitudeHold = ControlState::Off;
    ControlState bankLimiter = ControlState::Off;
    ControlState pitchLimiter = ControlState::Off;
    ControlState gLimiter = ControlState::Off;
    BankLimitState bankState = BankLimitState::Off;
    // Which pitch or load-factor limit is engaged, as shown to the crew; each limiter releases by its own.
    PitchLimitState pitchState = PitchLimitState::Off;
    PropStae propStae = PropStae::Balance;

    float basePitchInput = 0, baseRollInput = 0, baseYawInput = 0;
    float baseThrottleInput = 0, baseCollectiveInput = 0;
    float basePropellerInput = 0;
    float processedPitch = 0, processedRoll = 0, processedYaw = 0;
    float processedThrottle = 0, processedCollective = 0, processedPropeller = 0;

    engine::Handle<VantorController> controller;
    engine::Handle<VantorControlModule> core;
    engine::AnimationCurve pitchInputCurve, rollInputCurve, yawInputCurve;
    engine::Handle<VantorRotor> propeller;

    float pitchDeadZone = 0.05f, rollDeadZone = 0.05f, yawDeadZone = 0.05f;
    float rollBreakPoint = 0.4f;
    float pitchScale = 1, rollScale = 1, yawScale = 1;
    bool allOk = false;

    float pitchAngle = 0, rollAngle = 0;  // degrees, -180..180
    float pitchRate = 0, rollRate = 0, yawRate = 0;
    float currentSpeed = 0;  // m/s along the aircraft's forward axis
    float currentAltitude = 0;
    float currentClimbRate = 0;
    float currentDriftSpeed = 0;
    float timeStep = 0;
    float commandRollInput = 0, commandYawInput = 0, commandPitchInput = 0;

    bool rollLimitActive = false, pitchLimitActive = false, gLimitActive = false;
    VantorPID rollRateSolver, pitchRateSolver, yawRateSolver;
    VantorPID rollAngleSolver, pitchAngleSolver;
    VantorPID verticalClimbSolver, altitudeSolver;
    VantorPID propellerSolver;
    VantorPID driftSolver;

    float commandSpeed = 50;  // knots
    float commandRollRate = 0, commandPitchRate = 0, commandYawRate = 0;
    float commandBankAngle = 0, commandPitchAngle = 0;
    float commandAltitude = 1000;  // ft
    float commandClimbRate = 500;  // ft/min
    float commandG = 1;
    float altitudeError = 0;
    float speedError = 0, climbRateError = 0;
    float pitchAngleError = 0, rollAngleError = 0;
    float pitchRateError = 0, rollRateError = 0, yawRateError = 0;
    float balanceRollRate = 10, balancePitchRate = 10;
    float maximumBankAngle = 30;
    float maximumClimbRate = 500;  // ft/min
    float maximumPitchAngle = 30;
    float minimumPitchAngle = 15;
    float maximumPitchRate = 30;
    float presetRollAngle = 0, presetPitchAngle = 0;
    float maximumLoadFactor = 3.5f;
    float minimumLoadFactor = 2;
    float m_sas_pitch = 0, m_sas_roll = 0;
    float cruisePitchRate = 20, cruiseRollRate = 50, cruiseYawRate = 50;
    engine::Vector3 m_pitch_gain, m_roll_gain;  // (Kp, Ki, Kd)
    float m_pitch_factor = 1, m_roll_factor = 1;
    float m_max_speed = 160;  // knots
    engine::AnimationCurve m_climb_curve;
    float safeHeight = 50;  // ft
    float m_climb_factor = 0;

    void InitializeComputer();
    // One step of the laws with the fixed step's time. The aircraft's controller runs it inside its own fixed
    // step, between reading the pilot's controls and handing the commands on, so the same inputs fly the same
    // at any frame rate; a computer without a running controller steps itself.
    void UpdateComputer();
    void FixedUpdate() override;

    // Keyed curve of x^p (sign kept) at 21 points from -1 to 1; a power of 0 or less counts as 1.
    static engine::AnimationCurve ControlInputCurve(float power);

    static void Reflect(engine::TypeBuilder<VantorFlightComputer>& t);

private:
    void ShapeInputs();
    void ReadFlightState();
    void PropellerChannel();
    void ManualLaw();
    void StabilityAugmentationLaw();
    void CommandAugmentationLaw();
    void PitchLimiter();
    void LoadFactorLimiter();
    void ShowPitchLimit();
    void RollCommand();
    void RollAttitudeHold(float angle);

    float presetRollInput = 0, presetYawInput = 0, presetPitchInput = 0;
    // The direction each pitch-axis limiter engaged in, so that one releasing never strands the other.
    PitchLimitState pitchLimitDirection = PitchLimitState::Off;
    PitchLimitState gLimitDirection = PitchLimitState::Off;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorFlightComputer::AugmentationType, {"Manual", 0}, {"StabilityAugmentation", 1},
            {"CommandAugmentation", 2}, {"Autonomous", 3});
VANTOR_ENUM(vantor::VantorFlightComputer::ControlState, {"Active", 0}, {"Off", 1});
VANTOR_ENUM(vantor::VantorFlightComputer::BankLimitState, {"Off", 0}, {"Left", 1}, {"Right", 2});
VANTOR_ENUM(vantor::VantorFlightComputer::PitchLimitState, {"Off", 0}, {"Up", 1}, {"Down", 2});
VANTOR_ENUM(vantor::VantorFlightComputer::PropStae, {"Balance", 0}, {"Free", 1});
