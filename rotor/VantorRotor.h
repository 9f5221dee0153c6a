#pragma once
// One rotor of the aircraft: a main rotor, a tail rotor or a propeller. The controller initialises it once
// and updates it every fixed step: control angles and ground effect, blade-element forces over radial
// stations, hub spin and blade blur, and the rotor sound. Main rotors publish a body-axis force and moment
// for the controller to sum and push their lift at the hub; tail rotors and pushing propellers push their
// own thrust.
//
// Greek names of the model are written out: Omega (rotor speed), gamma (Lock number), beta (flapping),
// theta (blade pitch), lambda (inflow ratio), mu (advance ratio), upsilon (velocity), alpha (angle of
// attack), delta, phi, sigma. Angles are radians inside the rotor, degrees in designer data and curves.
#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/AudioClip.h"
#include "host/math/AnimationCurve.h"
#include "host/math/Color.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector3.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"
#include "rotor/Complex.h"
#include "rotor/KorvaneAirfoil.h"
#include "rotor/cfloat.h"

namespace engine {
class AudioSource;
class MeshRenderer;
}

namespace vantor {

class VantorController;

class VantorRotor : public engine::Component {
public:
    using Complex = Taberin::Rotary::Complex;
    using cfloat = Taberin::Rotary::cfloat;

    enum class RotorType { MainRotor = 0, TailRotor = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };
    enum class RotationDirection { CW = 0, CCW = 1 };
    enum class BladeFlappingState { Dynamic = 0, Static = 1, Inactive = 2 };
    enum class GroundEffectState { Neglect = 0, Consider = 1 };
    enum class RotorConfiguration { Tandem = 0, Coaxial = 1, Conventional = 2, Syncrocopter = 3, Propeller = 4 };
    enum class CoaxialPosition { Top = 0, Bottom = 1 };
    enum class TandemPosition { Forward = 0, Rear = 1 };
    enum class SoundState { Active = 0, Silent = 1 };
    enum class VisulType { Default = 0, Partial = 1, Complete = 2 };
    enum class WeightUnit { Kilogram = 0, Pounds = 1 };
    enum class PropellerMode { Vertical = 0, Horizontal = 1 };
    enum class SurfaceFinish {
        SmoothPaint = 0,
        PolishedMetal = 1,
        ProductionSheetMetal = 2,
        MoldedComposite = 3,
        PaintedAluminium = 4
    };

    // ---- designer-set ----
    RotorType rotorType = RotorType::MainRotor;
    RotationAxis rotationAxis = RotationAxis::Y;
    RotationDirection rotorDirection = RotationDirection::CW;
    BladeFlappingState flappingState = BladeFlappingState::Static;
    GroundEffectState effectState = GroundEffectState::Neglect;
    RotorConfiguration rotorConfiguration = RotorConfiguration::Conventional;
    CoaxialPosition rotorPosition = CoaxialPosition::Top;
    TandemPosition tandemPosition = TandemPosition::Forward;
    SoundState soundState = SoundState::Active;
    VisulType visualType = VisulType::Default;
    WeightUnit weightUnit = WeightUnit::Kilogram;
    PropellerMode propellerMode = PropellerMode::Vertical;
    SurfaceFinish surfaceFinish = SurfaceFinish::PaintedAluminium;
    // Skin roughness of a finish, in 1e-5 ft (shared with the fuselage drag body).
    static float SurfaceRoughness(SurfaceFinish finish);

    engine::AssetRef<KorvaneAirfoil> rootAirfoil;
    engine::AssetRef<KorvaneAirfoil> tipAirfoil;
    float bladeMass = 20;       // kg or lb, one blade
    float bladeRadius = 0;      // m; the designer value, redefined at start-up
    float rotorRadius = 1;      // m
    float rotorHeadRadius = 0.1f;  // m
    float rootCutOut = 0.01f;   // fraction of radius
    float re = 0.01f;           // flapping-hinge offset, fraction of radius
    float bladeChord = 0.1f;    // m
    int Nb = 2;                 // blades
    float funcionalRPM = 1500;  // rev/min, design speed
    float thetatw = 0;          // degrees of linear twist, root to tip
    int subdivision = 6;        // blade-element intervals; subdivision + 1 stations
    engine::Vector3 groundAxis{0, -1, 0};
    int groundLayer = 0;        // layer mask of what counts as ground
    float h = 1000;             // m above ground
    float FYy = 0;              // N, extra lateral force term
    float minimumCollective = 1, maximumCollective = 10;  // degrees
    float minimumPitchCyclic = 10, maximumPitchCyclic = 10;
    float minimumRollCyclic = 10, maximumRollCyclic = 10;
    float maximumYawCollective = 5;
    float maximumYawCyclic = 5;
    float maximumPitchCollective = 5;
    float m_collective_bump = 0.3f;
    engine::AssetRef<engine::AudioClip> bladeChop;
    float maximumPitch = 1;      // sound pitch at design speed
    float interiorVolume = 0.2f;
    engine::Handle<VantorRotor> rotor;  // its object is the visible hub that spins
    // Solid and blurred blades; each renderer owns its material.
    std::vector<engine::Handle<engine::MeshRenderer>> normalRotor, blurredRotor;
    float normalBalance = 0.2f;
    bool debug = false;

    // ---- set by other components ----
    engine::Handle<VantorController> controller;
    float coreRPM = 0;  // rev/min, shaft speed
    float coreRatio = 0;
    bool assigned = false;
    float collectiveInput = 0;
    float pitchInput = 0;
    float rollInput = 0;
    float yawInput = 0;
    float propellerInput = 0;

    // ---- derived at start-up ----
    bool allOk = false;
    float weightFactor = 0;
    float actualWeight = 0;  // kg
    float rotorArea = 0;     // m^2
    float J = 0;             // kg m^2, rotor polar inertia
    float Ibeta = 0;         // kg m^2, blade flapping inertia
    float rootcut = 0;       // m
    float direction = 0;     // +1 or -1
    float solidity = 0;
    float Omegamax = 0;      // rad/s
    float m_surface_k = 0;   // 1e-5 ft
    float deltav = 1;        // thrust factor
    float CLalpha = 0;       // per radian
    float lx = 0, ly = 0;    // m
    float thetamax = 0, thetamin = 0, thetaymax = 0, thetafmax = 0, thetasmax = 0;  // rad
    float theta1sMax = 0, theta1sMin = 0, theta1cMax = 0, theta1cMin = 0;          // rad
    engine::Handle<engine::Transform> forcePoint;
    engine::Handle<engine::AudioSource> soundPoint;
    engine::Quaternion baseRotation;
    engine::Color blurredRotorColor, normalRotorColor;
    engine::AnimationCurve groundCorrection, swirlCorrection, powerCorrection;

    // ---- per step: control angles (rad) ----
    float theta0 = 0, theta1s = 0, theta1c = 0, thetay = 0, thetaf = 0, thetas = 0;
    float m_factor = 0;
    float deltaT = 1;  // ground-effect thrust factor

    // ---- per step: rotor state ----
    float Omega = 0;  // rad/s
    float gamma = 0;
    float Mbeta1c = 0, Rbeta1s = 0;  // hub moment per radian of flapping
    float k = 0;                     // twist, rad
    engine::Vector3 upsilonl, wl;    // body axes
    float upsilonz = 0, upsilony = 0, deltaphi = 0;
    float upsilonTip = 0, upsilonM = 0;
    float mux = 0, muz = 0;

    // ---- per step: blade stations ----
    float thetar = 0, CLalphar = 0;
    Complex lambda, lambdar;
    float alphaMax = 0;        // degrees
    Complex alphaR, alphaT;    // degrees
    Complex CL, CD;
    float cdw = 0, cf = 0, Cf = 0;
    float m_ref_area = 0, m_thickness = 0, m_wetted_area = 0;
    std::vector<Complex> xtx, CLx, kpx, kix;

    // ---- per step: integrated coefficients ----
    Complex CTi, CT, CTt, CTtip, deltaxt, tsum;
    float B = 0;  // tip-loss factor
    float CTsigma = 0;
    Complex deltaCT, CQnot, CQ0, cqi, CQI, CQIB, CQ;
    float CH = 0;

    // ---- per step: flapping (rad) and outputs ----
    float beta0 = 0, beta1s = 0, beta1c = 0;
    float coneAngle = 0, featherAngle = 0;  // degrees
    float Thrust = 0;   // N
    float Torque = 0;   // N m
    float Inertia = 0;  // kg m^2
    float FHx = 0, FH = 0, FY = 0;
    engine::Vector3 ThrustForce;  // N, body axes (summed by the controller for main rotors)
    engine::Vector3 TorqueForce;  // N m, body axes
    engine::Vector3 forceDirection;

    // ---- per step: presentation ----
    float alphaSettings = 0, soundFactor = 0, rotorPitch = 0, rotorVolume = 0;

    // ---- inspection arrays, filled only when debug is set ----
    std::vector<cfloat> alpha, lambdat, upsiloni, upsilont, CLf, CDf;

    // Air and hub flow for one step of the blade-element model.
    struct HubFlow {
        engine::Vector3 upsilonl;  // hub velocity in body axes, wind included
        engine::Vector3 wl;        // negated angular velocity in body axes
        float airDensity = 0;      // kg/m^3
        float soundSpeed = 0;      // m/s
        float viscocity = 0;       // Pa s
    };

    // Called once by the controller after it has set `controller`.
    void InitializeRotor();
    // Called by the controller every fixed step.
    void UpdateRotor();

    // Start-up analysis: geometry, mass, inertia, limits, curves and the station arrays.
    void AnalyseRotor();
    // Makes sure every station array holds exactly subdivision + 1 entries.
    void SetupContainers();
    void AnalyseControls();
    void AnalyseForces();
    // Rotor speed, hub constants, the station loop and the integrated loads for a given hub flow: the
    // whole blade-element computation, without reading or pushing anything outside the rotor.
    void AnalyseBladeElements(const HubFlow& flow);
    void AnalyseRotorVisuals();
    void AnalyseSound();

    static void Reflect(engine::TypeBuilder<VantorRotor>& t);

private:
    // One blade station's values that follow from the rotor speed, the collective, the blade geometry and
    // the root and tip sections alone, and what they were worked out from.
    struct StationConstants {
        float x = 0, clAlpha = 0, pitch = 0, speed = 0;  // station speed, m/s
        Complex inducedVelocity, lambdah;
        float mc = 0, thickness = 0, wetted = 0;
        // Not worked out from the key: the section tables' segment this station read last step, the
        // guess for this step's reading (a station's angle moves little, and a wrong guess is only slower).
        std::size_t curveSegment = 0;
    };
    struct StationKey {
        std::uint32_t bits[11] = {};  // rotor speed, collective, twist, radius, root cut-out, chord, blades,
                                      // root and tip critical Mach and thickness
        int stations = 0;
        bool debug = false;
        bool operator==(const StationKey&) const = default;
    };
    std::vector<StationConstants> stationConstants_;
    StationKey stationKey_;  // no stations: matches no rotor that has any

    bool CheckPrerequisites();
    void SetupSound();
    void SetupVisuals();
    void AnalyseGroundEffect();
    // hub and hubUp: this rotor's world position and up axis, as read for this step.
    void PushForces(engine::Vector3 hub, engine::Vector3 hubUp);
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorRotor::RotorType, {"MainRotor", 0}, {"TailRotor", 1});
VANTOR_ENUM(vantor::VantorRotor::RotationAxis, {"X", 0}, {"Y", 1}, {"Z", 2});
VANTOR_ENUM(vantor::VantorRotor::RotationDirection, {"CW", 0}, {"CCW", 1});
VANTOR_ENUM(vantor::VantorRotor::BladeFlappingState, {"Dynamic", 0}, {"Static", 1}, {"Inactive", 2});
VANTOR_ENUM(vantor::VantorRotor::GroundEffectState, {"Neglect", 0}, {"Consider", 1});
VANTOR_ENUM(vantor::VantorRotor::RotorConfiguration, {"Tandem", 0}, {"Coaxial", 1}, {"Conventional", 2},
            {"Syncrocopter", 3}, {"Propeller", 4});
VANTOR_ENUM(vantor::VantorRotor::CoaxialPosition, {"Top", 0}, {"Bottom", 1});
VANTOR_ENUM(vantor::VantorRotor::TandemPosition, {"Forward", 0}, {"Rear", 1});
VANTOR_ENUM(vantor::VantorRotor::SoundState, {"Active", 0}, {"Silent", 1});
VANTOR_ENUM(vantor::VantorRotor::VisulType, {"Default", 0}, {"Partial", 1}, {"Complete", 2});
VANTOR_ENUM(vantor::VantorRotor::WeightUnit, {"Kilogram", 0}, {"Pounds", 1});
VANTOR_ENUM(vantor::VantorRotor::PropellerMode, {"Vertical", 0}, {"Horizontal", 1});
VANTOR_ENUM(vantor::VantorRotor::SurfaceFinish, {"SmoothPaint", 0}, {"PolishedMetal", 1},
            {"ProductionSheetMetal", 2}, {"MoldedComposite", 3}, {"PaintedAluminium", 4});
