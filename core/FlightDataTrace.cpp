// What `vantor sim` records of an aircraft: the flight data record as CSV columns of every traced object
// that carries a control module, and the player aircraft's final values in the summary line.
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/runtime/Trace.h"
#include "host/scene/Scene.h"

namespace vantor {
namespace {

struct FlightDatum {
    const char* name;
    double (*read)(const VantorControlModule&);
};

double CurrentWeight(const VantorControlModule& m) {
    const VantorController* c = m.controller.get();
    return c ? c->currentWeight : 0.0;
}

const FlightDatum kFlightData[] = {
    {"currentAltitude", [](const VantorControlModule& m) { return double(m.currentAltitude); }},
    {"forwardSpeed", [](const VantorControlModule& m) { return double(m.forwardSpeed); }},
    {"verticalSpeed", [](const VantorControlModule& m) { return double(m.verticalSpeed); }},
    {"airDensity", [](const VantorControlModule& m) { return double(m.airDensity); }},
    {"soundSpeed", [](const VantorControlModule& m) { return double(m.soundSpeed); }},
    {"gForce", [](const VantorControlModule& m) { return double(m.gForce); }},
    {"bankAngle", [](const VantorControlModule& m) { return double(m.bankAngle); }},
    {"pitchRate", [](const VantorControlModule& m) { return double(m.pitchRate); }},
    {"rollRate", [](const VantorControlModule& m) { return double(m.rollRate); }},
    {"yawRate", [](const VantorControlModule& m) { return double(m.yawRate); }},
    {"currentWeight", &CurrentWeight},
};

void FlightDataColumns(engine::GameObject& object, std::vector<engine::TraceColumn>& columns) {
    engine::Handle<VantorControlModule> module = object.GetComponentInChildren<VantorControlModule>(true);
    if (!module) return;
    for (const FlightDatum& datum : kFlightData) {
        auto read = datum.read;
        columns.push_back({datum.name, [module, read] {
                               const VantorControlModule* m = module.get();
                               return m ? read(*m) : 0.0;
                           }});
    }
}

void PlayerAircraftSummary(engine::Scene& scene, nlohmann::json& summary) {
    engine::GameObject* player = scene.FindWithTag("Player");
    const VantorControlModule* module = player ? player->GetComponentInChildren<VantorControlModule>(true) : nullptr;
    if (!module) return;
    // Other modules add their own keys to the same entry, before or after this one.
    nlohmann::json& aircraft = summary["aircraft"];
    if (!aircraft.is_object()) aircraft = nlohmann::json::object();
    for (const FlightDatum& datum : kFlightData) aircraft[datum.name] = datum.read(*module);
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddColumnProvider(&FlightDataColumns, engine::TraceRank::FlightData);
    engine::Trace::AddSceneSummaryProvider(&PlayerAircraftSummary);
    return true;
}();

}  // namespace
}  // namespace vantor
