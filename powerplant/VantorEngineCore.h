#pragma once
// The part of every fuel-burning engine that is the same for all kinds: the off/starting/active state
// machine with its ignition and shutdown sounds, the spool of core power, the engine speed that follows
// throttle and load, the running-sound mix and the exhaust particle rates. Owned by its engine, which
// configures it, calls InitializeEngineCore() once and UpdateCore() every fixed step.
#include <string>

#include "host/assets/Asset.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Handle.h"

namespace engine {
class AudioClip;
class Routine;
class AudioSource;
class ParticleSystem;
class Transform;
template <class T> struct TypeBuilder;
}  // namespace engine

namespace vantor {

class VantorController;
class VantorElectricMotor;
class VantorPistonEngine;
class VantorTurboShaft;

class VantorEngineCore {
public:
    enum class EngineNumber { N1 = 0, N2 = 1, N3 = 2 };
    enum class EngineType { TurboShaft = 0, Piston = 1, Motor = 2 };
    enum class EnginePosition { Left = 0, Right = 1, Center = 2 };
    enum class SoundMode { Basic = 0, Advanced = 1 };
    enum class InteriorMode { Off = 0, Active = 1 };
    enum class EngineState { Off = 0, Starting = 1, Active = 2 };

    std::string engineIdentifier = "Default Engine";
    float cameraSector = 0;  // degrees, bearing of the exterior camera; written by the owner every step
    engine::Handle<engine::Transform> engine;
    engine::Handle<engine::Transform> intakePoint;
    engine::Handle<engine::Transform> exitPoint;
    EngineNumber engineNumber = EngineNumber::N1;
    EngineType engineType = EngineType::Piston;
    EnginePosition enginePosition = EnginePosition::Center;
    SoundMode soundMode = SoundMode::Basic;
    InteriorMode interiorMode = InteriorMode::Off;
    float sideVolume = 0, frontVolume = 0, backVolume = 0;
    float interiorVolume = 0, exteriorVolume = 0;
    float overideExteriorVolume = 0, overideInteriorVolume = 0;
    float overidePitch = 0;
    float basePitch = 0;

    engine::Handle<engine::AudioSource> frontSource, sideSource, backSource;
    engine::Handle<engine::AudioSource> interiorSource, exteriorSource, interiorBase;
    engine::AssetRef<engine::AudioClip> frontIdle, sideIdle, backIdle, interiorIdle;
    engine::AssetRef<engine::AudioClip> ignitionInterior, ignitionExterior, shutdownInterior, shutdownExterior;

    engine::Handle<VantorController> controller;
    engine::Handle<VantorTurboShaft> turboshaft;
    engine::Handle<VantorPistonEngine> piston;
    engine::Handle<VantorElectricMotor> motor;

    EngineState CurrentEngineState = EngineState::Off;
    float baseCoreAcceleration = 0.25f;  // 1/s
    float corePower = 0;                 // 0..1
    float trueCoreAcceleration = 0;      // 1/s
    bool start = false;
    bool shutdown = false;
    bool clutching = false;
    bool active = false;
    float coreRPM = 0;
    float factorRPM = 0;
    float norminalRPM = 0;
    float functionalRPM = 1000;
    float controlInput = 0;       // throttle 0..1, written every frame by the pilot input collector
    float idlePercentage = 10;    // % of functionalRPM
    float coreFactor = 0;         // coreRPM / functionalRPM
    float fuelFactor = 0;
    float overspeedAllowance = 3; // %
    float pitchTarget = 0;
    float pitchFactor = 0;
    float totalLoad = 0;          // N m
    float engineLoad = 10;        // N m
    float inputLoad = 0;          // N m, from the transmission
    float shaftRPM = 0;
    float powerInput = 0;         // kW, from the owner's cycle
    bool torqueEngaged = false;   // written by the transmission
    float minimumRPM = 900;
    float maximumRPM = 1000;
    float inertia = 0;

    engine::Handle<engine::ParticleSystem> exhaustSmoke;
    engine::Handle<engine::ParticleSystem> exhaustDistortion;
    float smokeEmissionLimit = 50;       // particles/s at coreFactor 1
    float distortionEmissionLimit = 20;  // particles/s at coreFactor 1

    // Creates the sound sources under the engine and sets the hot-start spool rate. Refuses (logs once,
    // stays inert) when the controller or engine is missing or the rated speed, idle or load would
    // divide by zero.
    void InitializeEngineCore();
    void EvaluateRPMLimits();
    void StartEngine();
    void ShutDownEngine();
    // Stops at once, for an engine whose aircraft has lost its controller: nothing will run the core again,
    // so it would otherwise stay frozen at speed with its sounds playing. Plays the shutdown sound if it ran.
    void Halt();
    void UpdateCore();
    void AnalyseCore();
    void AnalyseSound();
    void AnalyseEffects();
    void StateOff();
    void StateStart();
    void StateActive();

    // The ignition has been acknowledged by the owner's return routine: a start request the core has
    // acted on is spent. A stop request stays until a running core acts on it.
    void ReturnIgnition();
    // The owner's ignition-return routine: half a second of game time, then ReturnIgnition(). Runs on
    // the owning component, so it ends with it.
    static engine::Routine IgnitionReturnRoutine(VantorEngineCore& core);

    bool initialized() const { return initialized_; }

    static void Reflect(engine::TypeBuilder<VantorEngineCore>& t);

private:
    void RequestIgnitionReturn();
    std::string EngineName() const;

    bool initialized_ = false;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorEngineCore::EngineNumber, {"N1", 0}, {"N2", 1}, {"N3", 2});
VANTOR_ENUM(vantor::VantorEngineCore::EngineType, {"TurboShaft", 0}, {"Piston", 1}, {"Motor", 2});
VANTOR_ENUM(vantor::VantorEngineCore::EnginePosition, {"Left", 0}, {"Right", 1}, {"Center", 2});
VANTOR_ENUM(vantor::VantorEngineCore::SoundMode, {"Basic", 0}, {"Advanced", 1});
VANTOR_ENUM(vantor::VantorEngineCore::InteriorMode, {"Off", 0}, {"Active", 1});
VANTOR_ENUM(vantor::VantorEngineCore::EngineState, {"Off", 0}, {"Starting", 1}, {"Active", 2});
