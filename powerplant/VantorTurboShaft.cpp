#include "powerplant/VantorTurboShaft.h"

#include <algorithm>
#include <cmath>

#include "cockpit/VantorCamera.h"
#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"

namespace vantor {

void VantorTurboShaft::Start() {
    if (evaluate) InitializeEngine();
}

void VantorTurboShaft::_checkPrerequisites() {
    const std::string prefix = "Prerequisites not met on Engine " + gameObject()->name;
    allOk = false;
    if (!computer) {
        engine::Log::Error(prefix + "....Core not connected");
        return;
    }
    if (!helicopter) {
        engine::Log::Error(prefix + "....Aircraft not connected");
        return;
    }
    // The core and the cycle read the aircraft (start permission, fuel heating value) every step.
    if (!controller) {
        engine::Log::Error(prefix + "....Controller not connected");
        return;
    }
    // Values the cycle divides by.
    if (!(nc > 0) || !(nb > 0) || !(nt > 0)) {
        engine::Log::Error(prefix + "....compressor, burner and turbine efficiencies must be above 0");
        return;
    }
    if (!(TIT > 0)) {
        engine::Log::Error(prefix + "....turbine inlet temperature TIT must be above 0 K");
        return;
    }
    allOk = true;
}

void VantorTurboShaft::InitializeEngine() {
    // In evaluate mode the engine has initialised itself; a second run would duplicate its sources.
    if (initialized) return;
    _checkPrerequisites();
    if (!allOk) return;

    core.engine = transform();
    core.controller = controller;
    core.engineType = VantorEngineCore::EngineType::TurboShaft;
    core.turboshaft = this;
    core.intakePoint = intakePoint;
    core.InitializeEngineCore();
    if (!core.initialized()) return;

    Taberin::MathBase::AnalyseEngineDimensions(engineDiameter, intakePercentage, exhaustPercentage, inletDiameter,
                                                exhaustDiameter);
    constexpr float pi = 3.1415927f;
    di = inletDiameter;
    inletArea = inletDiameter * inletDiameter * pi * 0.25f;
    exhaustArea = exhaustDiameter * exhaustDiameter * pi * 0.25f;
    pressureFactor = Taberin::MathBase::DrawPressureFactor();
    adiabaticFactor = Taberin::MathBase::DrawAdiabaticConstant();
    initialized = true;
}

void VantorTurboShaft::ReturnIgnitionCall() { StartCoroutine(ReturnIgnition()); }

engine::Routine VantorTurboShaft::ReturnIgnition() {
    co_await engine::WaitForSeconds{0.5f};
    core.ReturnIgnition();
}

void VantorTurboShaft::FixedUpdate() {
    if (!initialized) return;
    // The aircraft lost its controller (it was destroyed): the core cannot run without it.
    if (!controller) {
        if (core.active || core.CurrentEngineState != VantorEngineCore::EngineState::Off || core.corePower > 0)
            core.Halt();
        return;
    }
    if (VantorController* c = controller.get())
        if (VantorCamera* view = c->view.get()) core.cameraSector = view->CalculateCameraAngle(transform());
    core.UpdateCore();
    AnalyseThermodynamics();
}

void VantorTurboShaft::AnalyseThermodynamics() {
    const VantorControlModule* module = computer.get();
    const VantorController* c = controller.get();
    if (!module || !c) return;
    AnalyseCycle(module->ambientPressure, module->ambientTemperature, c->combustionEnergy, module->forwardSpeed);
}

void VantorTurboShaft::AnalyseCycle(float ambientPressure, float ambientTemperature, float heatingValue,
                                    float flightSpeed) {
    auto cp = [this](float t, std::size_t& segment) { return pressureFactor.Evaluate(t, segment); };
    auto gamma = [this](float t, std::size_t& segment) { return adiabaticFactor.Evaluate(t, segment); };
    GasTableSegments& at = gasSegments_;

    Ae = exhaustArea;
    Pa = ambientPressure;
    Ta = ambientTemperature + 273.15f;
    gammaa = gamma(Ta, at.ambient);
    cpa = cp(Ta, at.ambient);
    Q = heatingValue;
    Uc = flightSpeed;
    rhoa = Pa * 1000 / (Ta * 287);
    cp1 = cpa;
    gamma1 = gammaa;

    // Diffuser and air flow.
    T02 = Uc * Uc / (2 * cpa * 1000) + Ta;
    ma = intakeFactor * inletArea * rhoa * (di * 3.142f * core.coreRPM / 60);
    P02 = Pa * std::pow(1 + (nd / 100) * (T02 - Ta) / Ta, gammaa / (gammaa - 1));
    gamma2 = gamma(T02, at.diffuser);
    cp2 = cp(T02, at.diffuser);

    // Compressor.
    const float r = pic * core.coreFactor;
    P03 = r * P02;
    T03 = T02 * (1 + (std::pow(r, (gamma2 - 1) / gamma2) - 1) / (nc / 100));
    P04 = P03 * (1 - pcc / 100);
    Wc = cp2 * 1000 * (T03 - T02) / (nc / 100);

    // Burner. A negative ratio (no usable heating value, or a compressor hotter than the turbine inlet)
    // would be a fuel flow back into the tanks.
    T04 = TIT;
    gamma3 = gamma(T04, at.burner);
    cp3 = cp(T04, at.burner);
    f = (core.controlInput + 0.01f) * (cp3 * T04 - cp2 * T03) / ((nb / 100) * Q - cp3 * T04);
    if (!std::isfinite(f) || f < 0) f = 0;

    // Turbine, balanced against the compressor.
    T05 = T04 - cp2 * (T03 - T02) / (cp3 * (1 + f));
    gamma4 = gamma(T05, at.turbine);
    cp4 = cp(T05, at.turbine);
    P05 = P04 * std::pow(T05 / T04, gamma4 / (gamma4 - 1));
    Hc = (1 - std::pow(Pa / P04, (gamma4 - 1) / gamma4)) * cp4 * 1000 * T04;

    // Nozzle.
    P06 = P05;
    Pc = P05 / std::pow((gamma4 + 1) / 2, gamma4 / (gamma4 - 1));
    const float candidate = T04 / std::pow(P04 / Pa, (gamma4 - 1) / gamma4);
    // Nothing flows through a stopped core (the candidate is infinite): its exhaust is at ambient
    // temperature, not at the last value of the spool-down.
    const bool flowing = std::isfinite(candidate);
    if (flowing) T06 = candidate;
    // The nozzle's gas is the turbine's exhaust: its properties are those just read at T05.
    gamma5 = gamma4;
    cp5 = cp4;
    Te = ExhaustGasTemperature(flowing) - 273.15f;
    if (!std::isfinite(T06) || T06 <= 1) return;

    Ue = 0.5f * std::sqrt(401.8f * T06);
    PPC = P06 * 1000 / (T06 * 287);
    mf = f * ma;
    Me = Ae * Ue * PPC;
    alpha = 1 + Uc * Uc / (-2 * Hc * (nt / 100));
    Wt = Hc * (nt / 100) * alpha;
    Wshaft = (nn / 100) * Wt - Wc;
    Pshaft = ma * Wshaft;
    Tj = ma * (Ue * (1 + f) - Uc);
    const float total = (Tj / 8.5f + Pshaft * (ng / 100)) / 1000;
    Pt = total >= 0 ? total : 1;  // NaN fails the test too
    core.powerInput = Pt;

    brakePower = Pt / 0.7457f * core.coreFactor;
    if (brakePower < 0) {
        brakePower = 0;
        return;
    }
    if (brakePower > 1) PSFC = mf * 3600 * 2.20462f / brakePower;
}

float VantorTurboShaft::ExhaustGasTemperature(bool flowing) const {
    // An unlit core (before ignition, or spinning down after a shutdown) burns nothing: whatever air it
    // still moves leaves at the temperature it came in with.
    if (!core.active || !flowing) return Ta;
    // The nozzle figure T06 expands from P04 to ambient pressure. Below a pressure ratio of one (the
    // slow part of a start or a spool-down) that "expansion" is a compression and heats the gas without
    // bound, thousands of degrees for a core turning a few percent; the same low ratio makes the
    // compressor's work negative and the turbine-exit figure T05 climb above the burner's. Neither a
    // turbine nor a nozzle adds heat: the gas leaves at most at the turbine-exit temperature, and never
    // hotter than it left the burner (T04). The power terms keep T06 as it is.
    return std::min({T06, T05, T04});
}

void VantorTurboShaft::Reflect(engine::TypeBuilder<VantorTurboShaft>& t) {
    t.Field("intakeType", &VantorTurboShaft::intakeType);
    t.Field("intakePoint", &VantorTurboShaft::intakePoint);
    t.Field("exitPoint", &VantorTurboShaft::exitPoint);
    t.Field("controller", &VantorTurboShaft::controller);
    t.Field("computer", &VantorTurboShaft::computer);
    t.Field("helicopter", &VantorTurboShaft::helicopter);
    t.Field("core", &VantorTurboShaft::core);
    t.Field("initialized", &VantorTurboShaft::initialized);
    t.Field("evaluate", &VantorTurboShaft::evaluate);
    t.Field("engineDiameter", &VantorTurboShaft::engineDiameter);
    t.Field("intakePercentage", &VantorTurboShaft::intakePercentage);
    t.Field("exhaustPercentage", &VantorTurboShaft::exhaustPercentage);
    t.Field("inletArea", &VantorTurboShaft::inletArea);
    t.Field("di", &VantorTurboShaft::di);
    t.Field("exhaustArea", &VantorTurboShaft::exhaustArea);
    t.Field("Ma", &VantorTurboShaft::Ma);
    t.Field("Uc", &VantorTurboShaft::Uc);
    t.Field("intakeFactor", &VantorTurboShaft::intakeFactor);
    t.Field("diffuserDrawDiameter", &VantorTurboShaft::diffuserDrawDiameter);
    t.Field("exhaustDrawDiameter", &VantorTurboShaft::exhaustDrawDiameter);
    t.Field("pressureFactor", &VantorTurboShaft::pressureFactor);
    t.Field("adiabaticFactor", &VantorTurboShaft::adiabaticFactor);
    t.Field("Pa", &VantorTurboShaft::Pa);
    t.Field("P02", &VantorTurboShaft::P02);
    t.Field("P03", &VantorTurboShaft::P03);
    t.Field("P04", &VantorTurboShaft::P04);
    t.Field("P05", &VantorTurboShaft::P05);
    t.Field("P06", &VantorTurboShaft::P06);
    t.Field("Pc", &VantorTurboShaft::Pc);
    t.Field("PPC", &VantorTurboShaft::PPC);
    t.Field("Ta", &VantorTurboShaft::Ta);
    t.Field("T02", &VantorTurboShaft::T02);
    t.Field("T03", &VantorTurboShaft::T03);
    t.Field("T04", &VantorTurboShaft::T04);
    t.Field("T05", &VantorTurboShaft::T05);
    t.Field("T06", &VantorTurboShaft::T06);
    t.Field("gammaa", &VantorTurboShaft::gammaa);
    t.Field("gamma1", &VantorTurboShaft::gamma1);
    t.Field("gamma2", &VantorTurboShaft::gamma2);
    t.Field("gamma3", &VantorTurboShaft::gamma3);
    t.Field("gamma4", &VantorTurboShaft::gamma4);
    t.Field("gamma5", &VantorTurboShaft::gamma5);
    t.Field("cpa", &VantorTurboShaft::cpa);
    t.Field("cp1", &VantorTurboShaft::cp1);
    t.Field("cp2", &VantorTurboShaft::cp2);
    t.Field("cp3", &VantorTurboShaft::cp3);
    t.Field("cp4", &VantorTurboShaft::cp4);
    t.Field("cp5", &VantorTurboShaft::cp5);
    t.Field("Ue", &VantorTurboShaft::Ue);
    t.Field("Te", &VantorTurboShaft::Te);
    t.Field("Ae", &VantorTurboShaft::Ae);
    t.Field("Me", &VantorTurboShaft::Me);
    t.Field("pic", &VantorTurboShaft::pic);
    t.Field("rhoa", &VantorTurboShaft::rhoa);
    t.Field("mf", &VantorTurboShaft::mf);
    t.Field("ma", &VantorTurboShaft::ma);
    t.Field("f", &VantorTurboShaft::f);
    t.Field("Q", &VantorTurboShaft::Q);
    t.Field("TIT", &VantorTurboShaft::TIT);
    t.Field("nd", &VantorTurboShaft::nd);
    t.Field("nc", &VantorTurboShaft::nc);
    t.Field("nb", &VantorTurboShaft::nb);
    t.Field("nt", &VantorTurboShaft::nt);
    t.Field("nab", &VantorTurboShaft::nab);
    t.Field("nn", &VantorTurboShaft::nn);
    t.Field("ng", &VantorTurboShaft::ng);
    t.Field("Wc", &VantorTurboShaft::Wc);
    t.Field("alpha", &VantorTurboShaft::alpha);
    t.Field("Wt", &VantorTurboShaft::Wt);
    t.Field("Wshaft", &VantorTurboShaft::Wshaft);
    t.Field("Pshaft", &VantorTurboShaft::Pshaft);
    t.Field("Tj", &VantorTurboShaft::Tj);
    t.Field("Pt", &VantorTurboShaft::Pt);
    t.Field("brakePower", &VantorTurboShaft::brakePower);
    t.Field("Hc", &VantorTurboShaft::Hc);
    t.Field("pcc", &VantorTurboShaft::pcc);
    t.Field("PSFC", &VantorTurboShaft::PSFC);
    t.Message("ShutDownEngine", &VantorTurboShaft::ShutDownEngine);
    t.Operation("ShutDownEngine", &VantorTurboShaft::ShutDownEngine);
}

VANTOR_REGISTER_COMPONENT(VantorTurboShaft)

}  // namespace vantor
