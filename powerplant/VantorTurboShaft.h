#pragma once
// Gas-turbine (turboshaft) engine. Owns an engine core for start/stop, spool and speed, and runs a
// one-dimensional Brayton cycle each fixed step that turns core speed, throttle and the ambient air into
// air and fuel flow, station pressures and temperatures, shaft power (Pt, kW, offered to the
// transmission and fed back to the core), jet thrust and specific fuel consumption.
#include <cstddef>

#include "host/math/AnimationCurve.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"
#include "powerplant/VantorEngineCore.h"

namespace engine {
class Rigidbody;
}

namespace vantor {

class VantorController;
class VantorControlModule;

class VantorTurboShaft : public engine::Component {
public:
    enum class IntakeShape { Rectangular = 0, Circular = 1, Oval = 2 };

    IntakeShape intakeType = IntakeShape::Circular;
    engine::Handle<engine::Transform> intakePoint;
    engine::Handle<engine::Transform> exitPoint;
    engine::Handle<VantorController> controller;
    engine::Handle<VantorControlModule> computer;
    engine::Handle<engine::Rigidbody> helicopter;
    VantorEngineCore core;

    bool initialized = false;
    bool evaluate = false;  // initialise itself at start-up instead of waiting for the controller
    float engineDiameter = 2;      // m
    float intakePercentage = 90;   // %
    float exhaustPercentage = 90;  // %
    float inletArea = 0;           // m^2
    float di = 0;                  // m
    float exhaustArea = 0;         // m^2
    float Ma = 0;
    float Uc = 0;                  // m/s
    float intakeFactor = 0.1f;
    float diffuserDrawDiameter = 0, exhaustDrawDiameter = 0;
    engine::AnimationCurve pressureFactor;   // cp(T), kJ/(kg K)
    engine::AnimationCurve adiabaticFactor;  // gamma(T)

    float Pa = 0, P02 = 0, P03 = 0, P04 = 0, P05 = 0, P06 = 0;  // kPa
    float Pc = 0;                                               // kPa
    float PPC = 0;                                              // kg/m^3
    float Ta = 0, T02 = 0, T03 = 0, T04 = 0, T05 = 0, T06 = 0;  // K
    float gammaa = 0, gamma1 = 0, gamma2 = 0, gamma3 = 0, gamma4 = 0, gamma5 = 0;
    float cpa = 0, cp1 = 0, cp2 = 0, cp3 = 0, cp4 = 0, cp5 = 0;
    float Ue = 0;   // m/s
    float Te = 0;   // degrees C: exhaust gas temperature as a probe reads it (ambient while unlit)
    float Ae = 0;   // m^2
    float Me = 0;   // kg/s
    float pic = 5;  // design compressor pressure ratio
    float rhoa = 0; // kg/m^3
    float mf = 0;   // kg/s
    float ma = 0;   // kg/s
    float f = 0;
    float Q = 0;    // kJ/kg
    float TIT = 1000;  // K
    float nd = 92, nc = 95, nb = 98, nt = 97, nab = 92, nn = 96, ng = 90;  // %
    float Wc = 0;      // J/kg
    float alpha = 0;
    float Wt = 0;      // J/kg
    float Wshaft = 0;  // J/kg
    float Pshaft = 0;  // W
    float Tj = 0;      // N
    float Pt = 0;      // kW
    float brakePower = 0;  // hp
    float Hc = 0;      // J/kg
    float pcc = 6;     // %
    float PSFC = 0;    // lb/(hp h)

    void _checkPrerequisites();
    void InitializeEngine();
    // Starts ReturnIgnition() on this component; the core asks for it after ignition and after shutdown.
    void ReturnIgnitionCall();
    engine::Routine ReturnIgnition();
    // Also the receiver of the named message "ShutDownEngine" (an engine that has been destroyed).
    void ShutDownEngine() { core.ShutDownEngine(); }
    void AnalyseThermodynamics();
    // The cycle from given ambient pressure (kPa), temperature (degrees C), fuel heating value (kJ/kg)
    // and flight speed (m/s), with the core's present speed and throttle.
    void AnalyseCycle(float ambientPressure, float ambientTemperature, float heatingValue, float flightSpeed);

    void Start() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<VantorTurboShaft>& t);

private:
    float inletDiameter = 0, exhaustDiameter = 0;
    // Kelvin: what an exhaust probe reads (Te) for this step's cycle.
    float ExhaustGasTemperature(bool flowing) const;
    // The cp and gamma tables stand at the same temperatures: each of the cycle's four temperatures keeps
    // the segment it read last step as the guess for both tables (a wrong guess only costs the lookup).
    struct GasTableSegments {
        std::size_t ambient = 0, diffuser = 0, burner = 0, turbine = 0;
    };
    GasTableSegments gasSegments_;

    bool allOk = false;
};

}  // namespace vantor

VANTOR_ENUM(vantor::VantorTurboShaft::IntakeShape, {"Rectangular", 0}, {"Circular", 1}, {"Oval", 2});
