#include "flightcomputer/VantorFlightComputer.h"

#include <algorithm>
#include <cmath>

#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "rotor/VantorRotor.h"

namespace vantor {

using namespace engine;
using Taberin::MathBase;

namespace {

constexpr float kLoadFactorRate = 1845;  // g * 57.3 in ft/s: pitch rate per g at one foot per second

float RoundTo2(float value) { return static_cast<float>(std::nearbyint(static_cast<double>(value) * 100.0) / 100.0); }

float SignedDegrees(float angle) { return angle > 180.0f ? angle - 360.0f : angle; }

float DeadZone(float input, float zone) { return std::fabs(input) > zone ? input : 0.0f; }

// Grows faster than linearly out of the dead zone and reaches the curve's end at full deflection.
float Shape(float preset, float zone, const AnimationCurve& curve) {
    return curve.Evaluate(VantorPID::FiniteOrZero(preset * (std::fabs(preset) - zone) / (1.0f - zone)));
}

void SetGains(VantorPID& solver, Vector3 gains, float divisor) {
    solver.Kp = gains.x / divisor;
    solver.Ki = gains.y / divisor;
    solver.Kd = gains.z / divisor;
}

void SetLimits(VantorPID& solver, float magnitude) {
    solver.minimum = -magnitude;
    solver.maximum = magnitude;
}

}  // namespace

AnimationCurve VantorFlightComputer::ControlInputCurve(float power) {
    if (power <= 0) power = 1;
    AnimationCurve curve;
    for (int i = -10; i <= 10; ++i) {
        float x = static_cast<float>(i) / 10.0f;
        float y = x >= 0 ? std::pow(x, power) : -std::pow(-x, power);
        curve.AddKey(x, y);
    }
    return curve;
}

void VantorFlightComputer::InitializeComputer() {
    const char* reason = nullptr;
    if (!controller) reason = "....operational aircraft not assigned";
    else if (!core) reason = "....data point not connected";
    if (reason) {
        Log::Error("Prerequisites not met on FCS  " + gameObject()->name + reason);
        allOk = false;
        return;
    }
    allOk = true;
    pitchInputCurve = ControlInputCurve(pitchScale);
    rollInputCurve = ControlInputCurve(rollScale);
    yawInputCurve = ControlInputCurve(yawScale);
    float h = safeHeight;
    m_climb_curve = AnimationCurve();
    for (float f : {0.0f, 0.1f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f}) m_climb_curve.AddKey(f * h, f);
    if (controller->input.inputConfigured)
        Log::Info("Flight computer on " + controller->gameObject()->name + " is starting in " +
                  EnumName(operationMode) + " mode");
}

void VantorFlightComputer::FixedUpdate() {
    const VantorController* c = controller.get();
    if (!c || !c->enabled || !c->allOk) UpdateComputer();
}

void VantorFlightComputer::UpdateComputer() {
    if (!allOk) return;
    VantorController* c = controller.get();
    if (!c || !c->isControllable || !core) return;
    timeStep = Time::fixedDeltaTime;
    ShapeInputs();
    ReadFlightState();
    switch (operationMode) {
        case AugmentationType::Manual: ManualLaw(); break;
        case AugmentationType::StabilityAugmentation: StabilityAugmentationLaw(); break;
        case AugmentationType::CommandAugmentation: CommandAugmentationLaw(); break;
        case AugmentationType::Autonomous: break;  // the processed commands keep their last values
    }
}

void VantorFlightComputer::ShapeInputs() {
    presetPitchInput = DeadZone(basePitchInput, pitchDeadZone);
    presetRollInput = DeadZone(baseRollInput, rollDeadZone);
    presetYawInput = DeadZone(baseYawInput, yawDeadZone);
    commandPitchInput = Shape(presetPitchInput, pitchDeadZone, pitchInputCurve);
    commandRollInput = Shape(presetRollInput, rollDeadZone, rollInputCurve);
    commandYawInput = Shape(presetYawInput, yawDeadZone, yawInputCurve);
}

void VantorFlightComputer::ReadFlightState() {
    const VantorController& c = *controller;
    const Quaternion attitude = c.transform()->rotation();  // read once for the angles and the heading axis
    const VantorControlModule& module = *core;
    Vector3 euler = module.EulerAnglesOf(attitude);
    rollAngle = RoundTo2(SignedDegrees(euler.z));
    pitchAngle = RoundTo2(SignedDegrees(euler.x));
    pitchRate = module.pitchRate;
    yawRate = module.yawRate;
    rollRate = module.rollRate;
    currentAltitude = module.currentAltitude;
    currentClimbRate = module.verticalSpeed;
    currentDriftSpeed = module.driftSpeed;
    const Rigidbody* body = c.helicopter.get();
    currentSpeed = body ? Vector3::Dot(attitude * Vector3::forward(), body->velocity()) : 0.0f;
}

void VantorFlightComputer::PropellerChannel() {
    if (propeller && propStae == PropStae::Balance) {
        speedError = commandSpeed / MathBase::toKnots - currentSpeed;
        processedPropeller = VantorPID::FiniteOrZero(-propellerSolver.CalculateOutput(speedError, timeStep));
    } else {
        processedPropeller = basePropellerInput;
    }
}

void VantorFlightComputer::ManualLaw() {
    processedPitch = commandPitchInput;
    processedRoll = commandRollInput;
    processedYaw = commandYawInput;
    processedThrottle = baseThrottleInput;
    processedCollective = baseCollectiveInput;
    PropellerChannel();
}

void VantorFlightComputer::StabilityAugmentationLaw() {
    m_climb_factor = m_climb_curve.Evaluate(currentAltitude * MathBase::toFt);
    if (altitudeHold == ControlState::Off) {
        processedCollective = baseCollectiveInput;
    } else {
        altitudeError = commandAltitude / MathBase::toFt - currentAltitude;
        float climb = commandClimbRate / MathBase::toFtMin;
        float descent = VantorPID::ClampMaxThenMin(climb, 2.536f, maximumClimbRate / MathBase::toFtMin);
        altitudeSolver.minimum = -(descent * m_climb_factor);
        altitudeSolver.maximum = climb * m_climb_factor;
        float demandedClimb = altitudeSolver.CalculateOutput(altitudeError, timeStep);
        climbRateError = demandedClimb - currentClimbRate;
        processedCollective = verticalClimbSolver.CalculateOutput(climbRateError, timeStep);
    }
    processedThrottle = baseThrottleInput;

    float knots = core->forwardSpeed * MathBase::toKnots;
    SetGains(pitchRateSolver, m_pitch_gain, knots * (m_pitch_factor - 1) / m_max_speed + 1);
    pitchRateError = pitchRate;
    SetLimits(pitchRateSolver, 0.9f - 0.8f * std::fabs(commandPitchInput));
    m_sas_pitch = pitchRateSolver.CalculateOutput(pitchRateError, timeStep);
    processedPitch = commandPitchInput + m_sas_pitch;

    SetGains(rollRateSolver, m_roll_gain, knots * (m_roll_factor - 1) / m_max_speed + 1);
    rollRateError = -rollRate;
    SetLimits(rollRateSolver, 0.9f - 0.8f * std::fabs(commandRollInput));
    m_sas_roll = rollRateSolver.CalculateOutput(rollRateError, timeStep);
    processedRoll = commandRollInput + m_sas_roll - driftSolver.CalculateOutput(currentDriftSpeed, timeStep);

    yawRateError = -yawRate;
    processedYaw = commandYawInput;
    // The pilot keeps the propeller here too, rather than leaving it at whatever the last mode commanded.
    PropellerChannel();
}

void VantorFlightComputer::CommandAugmentationLaw() {
    processedThrottle = baseThrottleInput;
    processedCollective = baseCollectiveInput;
    PropellerChannel();

    if (pitchLimiter == ControlState::Active) PitchLimiter();
    if (gLimiter == ControlState::Active) LoadFactorLimiter();
    ShowPitchLimit();

    if (pitchHold == ControlState::Active) {
        pitchAngleError = pitchAngle + commandPitchAngle;
        SetLimits(pitchAngleSolver, balancePitchRate);
        commandPitchRate = pitchAngleSolver.CalculateOutput(pitchAngleError, timeStep);
    } else if (gLimitActive) {
        // At rest no pitch rate can make the commanded load factor: command none instead of infinity.
        commandPitchRate = VantorPID::FiniteOrZero(commandG * kLoadFactorRate / (currentSpeed * MathBase::toFt));
    } else if (pitchLimitActive) {
        pitchAngleError = pitchAngle + presetPitchAngle;
        pitchAngleSolver.maximum = maximumPitchRate;
        pitchAngleSolver.minimum = -0.5f * maximumPitchRate;
        commandPitchRate = pitchAngleSolver.CalculateOutput(pitchAngleError, timeStep);
    } else {
        commandPitchRate = -commandPitchInput * cruisePitchRate;
    }
    pitchRateError = pitchRate - commandPitchRate;
    processedPitch = pitchRateSolver.CalculateOutput(pitchRateError, timeStep);

    RollCommand();

    commandYawRate = commandYawInput * cruiseYawRate;
    yawRateError = commandYawRate - yawRate;
    processedYaw = yawRateSolver.CalculateOutput(yawRateError, timeStep);
}

void VantorFlightComputer::PitchLimiter() {
    float p = basePitchInput, z = pitchDeadZone;
    if (p > z && pitchAngle > minimumPitchAngle) {
        presetPitchAngle = -minimumPitchAngle;
        pitchLimitActive = true;
        pitchLimitDirection = PitchLimitState::Down;
    } else if (p < -z && pitchAngle < -maximumPitchAngle) {
        presetPitchAngle = maximumPitchAngle;
        pitchLimitActive = true;
        pitchLimitDirection = PitchLimitState::Up;
    }
    if (pitchLimitActive && ((pitchLimitDirection == PitchLimitState::Down && p < z) ||
                             (pitchLimitDirection == PitchLimitState::Up && p > -z))) {
        pitchLimitActive = false;
        pitchLimitDirection = PitchLimitState::Off;
        presetPitchAngle = 0;
    }
}

void VantorFlightComputer::LoadFactorLimiter() {
    float p = basePitchInput, z = pitchDeadZone;
    float g = core->gForce;
    if (p > z && g < -minimumLoadFactor) {
        commandG = -minimumLoadFactor;
        gLimitActive = true;
        gLimitDirection = PitchLimitState::Down;
    } else if (p < -z && g > maximumLoadFactor) {
        commandG = maximumLoadFactor;
        gLimitActive = true;
        gLimitDirection = PitchLimitState::Up;
    }
    if (gLimitActive && ((gLimitDirection == PitchLimitState::Down && p < z) ||
                         (gLimitDirection == PitchLimitState::Up && p > -z))) {
        gLimitActive = false;
        gLimitDirection = PitchLimitState::Off;
        commandG = 0;
    }
}

void VantorFlightComputer::ShowPitchLimit() {
    if (gLimitActive) pitchState = gLimitDirection;
    else if (pitchLimitActive) pitchState = pitchLimitDirection;
    else pitchState = PitchLimitState::Off;
}

void VantorFlightComputer::RollCommand() {
    if (bankHold == ControlState::Active) {
        RollAttitudeHold(commandBankAngle);
    } else {
        if (bankLimiter == ControlState::Active) {
            float r = baseRollInput, z = rollDeadZone;
            if (r > z && rollAngle < -maximumBankAngle) {
                presetRollAngle = maximumBankAngle;
                rollLimitActive = true;
                bankState = BankLimitState::Right;
            } else if (r < -z && rollAngle > maximumBankAngle) {
                presetRollAngle = -maximumBankAngle;
                rollLimitActive = true;
                bankState = BankLimitState::Left;
            }
            if (rollLimitActive && ((bankState == BankLimitState::Right && r < -rollBreakPoint) ||
                                    (bankState == BankLimitState::Left && r > rollBreakPoint))) {
                rollLimitActive = false;
                bankState = BankLimitState::Off;
                presetRollAngle = 0;
            }
        }
        // A limit left engaged holds even while the limiter is switched off.
        if (rollLimitActive) RollAttitudeHold(presetRollAngle);
        else commandRollRate = commandRollInput * cruiseRollRate;
    }
    rollRateError = commandRollRate - rollRate;
    processedRoll = rollRateSolver.CalculateOutput(rollRateError, timeStep);
}

void VantorFlightComputer::RollAttitudeHold(float angle) {
    rollAngleError = rollAngle + angle;
    SetLimits(rollAngleSolver, balanceRollRate);
    commandRollRate = rollAngleSolver.CalculateOutput(rollAngleError, timeStep);
}

void VantorFlightComputer::Reflect(TypeBuilder<VantorFlightComputer>& t) {
    t.Field("operationMode", &VantorFlightComputer::operationMode);
    t.Field("autoThrottle", &VantorFlightComputer::autoThrottle);
    t.Field("bankHold", &VantorFlightComputer::bankHold);
    t.Field("pitchHold", &VantorFlightComputer::pitchHold);
    t.Field("altitudeHold", &VantorFlightComputer::altitudeHold);
    t.Field("bankLimiter", &VantorFlightComputer::bankLimiter);
    t.Field("pitchLimiter", &VantorFlightComputer::pitchLimiter);
    t.Field("gLimiter", &VantorFlightComputer::gLimiter);
    t.Field("bankState", &VantorFlightComputer::bankState);
    t.Field("pitchState", &VantorFlightComputer::pitchState);
    t.Field("propStae", &VantorFlightComputer::propStae);
    t.Field("basePitchInput", &VantorFlightComputer::basePitchInput);
    t.Field("baseRollInput", &VantorFlightComputer::baseRollInput);
    t.Field("baseYawInput", &VantorFlightComputer::baseYawInput);
    t.Field("baseThrottleInput", &VantorFlightComputer::baseThrottleInput);
    t.Field("baseCollectiveInput", &VantorFlightComputer::baseCollectiveInput);
    t.Field("basePropellerInput", &VantorFlightComputer::basePropellerInput);
    t.Field("processedPitch", &VantorFlightComputer::processedPitch);
    t.Field("processedRoll", &VantorFlightComputer::processedRoll);
    t.Field("processedYaw", &VantorFlightComputer::processedYaw);
    t.Field("processedThrottle", &VantorFlightComputer::processedThrottle);
    t.Field("processedCollective", &VantorFlightComputer::processedCollective);
    t.Field("processedPropeller", &VantorFlightComputer::processedPropeller);
    t.Field("controller", &VantorFlightComputer::controller);
    t.Field("core", &VantorFlightComputer::core);
    t.Field("pitchInputCurve", &VantorFlightComputer::pitchInputCurve);
    t.Field("rollInputCurve", &VantorFlightComputer::rollInputCurve);
    t.Field("yawInputCurve", &VantorFlightComputer::yawInputCurve);
    t.Field("propeller", &VantorFlightComputer::propeller);
    t.Field("pitchDeadZone", &VantorFlightComputer::pitchDeadZone);
    t.Field("rollDeadZone", &VantorFlightComputer::rollDeadZone);
    t.Field("yawDeadZone", &VantorFlightComputer::yawDeadZone);
    t.Field("rollBreakPoint", &VantorFlightComputer::rollBreakPoint);
    t.Field("pitchScale", &VantorFlightComputer::pitchScale);
    t.Field("rollScale", &VantorFlightComputer::rollScale);
    t.Field("yawScale", &VantorFlightComputer::yawScale);
    t.Field("allOk", &VantorFlightComputer::allOk);
    t.Field("pitchAngle", &VantorFlightComputer::pitchAngle);
    t.Field("rollAngle", &VantorFlightComputer::rollAngle);
    t.Field("pitchRate", &VantorFlightComputer::pitchRate);
    t.Field("rollRate", &VantorFlightComputer::rollRate);
    t.Field("yawRate", &VantorFlightComputer::yawRate);
    t.Field("currentSpeed", &VantorFlightComputer::currentSpeed);
    t.Field("currentAltitude", &VantorFlightComputer::currentAltitude);
    t.Field("currentClimbRate", &VantorFlightComputer::currentClimbRate);
    t.Field("currentDriftSpeed", &VantorFlightComputer::currentDriftSpeed);
    t.Field("timeStep", &VantorFlightComputer::timeStep);
    t.Field("commandRollInput", &VantorFlightComputer::commandRollInput);
    t.Field("commandYawInput", &VantorFlightComputer::commandYawInput);
    t.Field("commandPitchInput", &VantorFlightComputer::commandPitchInput);
    t.Field("rollLimitActive", &VantorFlightComputer::rollLimitActive);
    t.Field("pitchLimitActive", &VantorFlightComputer::pitchLimitActive);
    t.Field("gLimitActive", &VantorFlightComputer::gLimitActive);
    t.Field("rollRateSolver", &VantorFlightComputer::rollRateSolver);
    t.Field("pitchRateSolver", &VantorFlightComputer::pitchRateSolver);
    t.Field("yawRateSolver", &VantorFlightComputer::yawRateSolver);
    t.Field("rollAngleSolver", &VantorFlightComputer::rollAngleSolver);
    t.Field("pitchAngleSolver", &VantorFlightComputer::pitchAngleSolver);
    t.Field("verticalClimbSolver", &VantorFlightComputer::verticalClimbSolver);
    t.Field("altitudeSolver", &VantorFlightComputer::altitudeSolver);
    t.Field("propellerSolver", &VantorFlightComputer::propellerSolver);
    t.Field("driftSolver", &VantorFlightComputer::driftSolver);
    t.Field("commandSpeed", &VantorFlightComputer::commandSpeed);
    t.Field("commandRollRate", &VantorFlightComputer::commandRollRate);
    t.Field("commandPitchRate", &VantorFlightComputer::commandPitchRate);
    t.Field("commandYawRate", &VantorFlightComputer::commandYawRate);
    t.Field("commandBankAngle", &VantorFlightComputer::commandBankAngle);
    t.Field("commandPitchAngle", &VantorFlightComputer::commandPitchAngle);
    t.Field("commandAltitude", &VantorFlightComputer::commandAltitude);
    t.Field("commandClimbRate", &VantorFlightComputer::commandClimbRate);
    t.Field("commandG", &VantorFlightComputer::commandG);
    t.Field("altitudeError", &VantorFlightComputer::altitudeError);
    t.Field("speedError", &VantorFlightComputer::speedError);
    t.Field("climbRateError", &VantorFlightComputer::climbRateError);
    t.Field("pitchAngleError", &VantorFlightComputer::pitchAngleError);
    t.Field("rollAngleError", &VantorFlightComputer::rollAngleError);
    t.Field("pitchRateError", &VantorFlightComputer::pitchRateError);
    t.Field("rollRateError", &VantorFlightComputer::rollRateError);
    t.Field("yawRateError", &VantorFlightComputer::yawRateError);
    t.Field("balanceRollRate", &VantorFlightComputer::balanceRollRate);
    t.Field("balancePitchRate", &VantorFlightComputer::balancePitchRate);
    t.Field("maximumBankAngle", &VantorFlightComputer::maximumBankAngle);
    t.Field("maximumClimbRate", &VantorFlightComputer::maximumClimbRate);
    t.Field("maximumPitchAngle", &VantorFlightComputer::maximumPitchAngle);
    t.Field("minimumPitchAngle", &VantorFlightComputer::minimumPitchAngle);
    t.Field("maximumPitchRate", &VantorFlightComputer::maximumPitchRate);
    t.Field("presetRollAngle", &VantorFlightComputer::presetRollAngle);
    t.Field("presetPitchAngle", &VantorFlightComputer::presetPitchAngle);
    t.Field("maximumLoadFactor", &VantorFlightComputer::maximumLoadFactor);
    t.Field("minimumLoadFactor", &VantorFlightComputer::minimumLoadFactor);
    t.Field("m_sas_pitch", &VantorFlightComputer::m_sas_pitch);
    t.Field("m_sas_roll", &VantorFlightComputer::m_sas_roll);
    t.Field("cruisePitchRate", &VantorFlightComputer::cruisePitchRate);
    t.Field("cruiseRollRate", &VantorFlightComputer::cruiseRollRate);
    t.Field("cruiseYawRate", &VantorFlightComputer::cruiseYawRate);
    t.Field("m_pitch_gain", &VantorFlightComputer::m_pitch_gain);
    t.Field("m_roll_gain", &VantorFlightComputer::m_roll_gain);
    t.Field("m_pitch_factor", &VantorFlightComputer::m_pitch_factor);
    t.Field("m_roll_factor", &VantorFlightComputer::m_roll_factor);
    t.Field("m_max_speed", &VantorFlightComputer::m_max_speed);
    t.Field("m_climb_curve", &VantorFlightComputer::m_climb_curve);
    t.Field("safeHeight", &VantorFlightComputer::safeHeight);
    t.Field("m_climb_factor", &VantorFlightComputer::m_climb_factor);
}

VANTOR_REGISTER_COMPONENT(VantorFlightComputer)

}  // namespace vantor
