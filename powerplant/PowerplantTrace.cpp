// What `vantor sim` records of an aircraft's power train: the main rotor's speed, thrust and torque, the
// drivetrain's required power and every turboshaft's state, speed, shaft power and fuel flow as CSV
// columns of a traced aircraft; the main rotor speed, engine states and fuel level in the summary line.
#include <string>

#include "core/VantorController.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorEngineCore.h"
#include "powerplant/VantorTransmission.h"
#include "powerplant/VantorTurboShaft.h"
#include "rotor/VantorRotor.h"

namespace vantor {
namespace {

// Columns are set up before the aircraft starts, so parts are found in the tree, not on the controller.
VantorRotor* MainRotorIn(engine::GameObject& object) {
    for (VantorRotor* r : object.GetComponentsInChildren<VantorRotor>(true))
        if (r->rotorType == VantorRotor::RotorType::MainRotor &&
            r->rotorConfiguration != VantorRotor::RotorConfiguration::Propeller)
            return r;
    return nullptr;
}

template <class T, class F>
void AddColumn(std::vector<engine::TraceColumn>& columns, std::string name, T* part, F read) {
    engine::Handle<T> handle = part;
    columns.push_back({std::move(name), [handle, read] {
                           const T* p = handle.get();
                           return p ? double(read(*p)) : 0.0;
                       }});
}

void PowerplantColumns(engine::GameObject& object, std::vector<engine::TraceColumn>& columns) {
    if (!object.GetComponentInChildren<VantorController>(true)) return;
    if (VantorRotor* rotor = MainRotorIn(object)) {
        const std::string prefix = rotor->gameObject()->name + ".";
        AddColumn(columns, prefix + "coreRPM", rotor, [](const VantorRotor& r) { return r.coreRPM; });
        AddColumn(columns, prefix + "Thrust", rotor, [](const VantorRotor& r) { return r.Thrust; });
        AddColumn(columns, prefix + "Torque", rotor, [](const VantorRotor& r) { return r.Torque; });
    }
    if (auto* gearbox = object.GetComponentInChildren<VantorTransmission>(true)) {
        const std::string prefix = gearbox->gameObject()->name + ".";
        AddColumn(columns, prefix + "requiredPower", gearbox,
                  [](const VantorTransmission& t) { return t.requiredPower; });
        AddColumn(columns, prefix + "torqueEngaged", gearbox,
                  [](const VantorTransmission& t) { return t.torqueEngaged ? 1.0f : 0.0f; });
    }
    for (VantorTurboShaft* shaft : object.GetComponentsInChildren<VantorTurboShaft>(true)) {
        const std::string prefix = shaft->gameObject()->name + ".";
        AddColumn(columns, prefix + "CurrentEngineState", shaft,
                  [](const VantorTurboShaft& s) { return static_cast<float>(s.core.CurrentEngineState); });
        AddColumn(columns, prefix + "coreRPM", shaft, [](const VantorTurboShaft& s) { return s.core.coreRPM; });
        AddColumn(columns, prefix + "Pt", shaft, [](const VantorTurboShaft& s) { return s.Pt; });
        AddColumn(columns, prefix + "mf", shaft, [](const VantorTurboShaft& s) { return s.mf; });
        AddColumn(columns, prefix + "Te", shaft, [](const VantorTurboShaft& s) { return s.Te; });
    }
}

void PowerplantSummary(engine::Scene& scene, nlohmann::json& summary) {
    engine::GameObject* player = scene.FindWithTag("Player");
    VantorController* controller = player ? player->GetComponentInChildren<VantorController>(true) : nullptr;
    if (!controller) return;
    // Added to the aircraft entry, whichever provider writes first.
    nlohmann::json& aircraft = summary["aircraft"];
    if (!aircraft.is_object()) aircraft = nlohmann::json::object();
    const VantorRotor* rotor = MainRotorIn(*player);
    aircraft["rotorRPM"] = rotor ? rotor->coreRPM : 0.0f;
    nlohmann::json states = nlohmann::json::array();
    for (VantorTurboShaft* shaft : player->GetComponentsInChildren<VantorTurboShaft>(true))
        states.push_back(engine::EnumName(shaft->core.CurrentEngineState));
    aircraft["engineStates"] = states;
    aircraft["fuelLevel"] = controller->fuelLevel;
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddColumnProvider(&PowerplantColumns, engine::TraceRank::PowerTrain);
    engine::Trace::AddSceneSummaryProvider(&PowerplantSummary);
    return true;
}();

}  // namespace
}  // namespace vantor
