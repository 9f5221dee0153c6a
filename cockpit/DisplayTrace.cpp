// What a recorded run reports of the flight display: the numbers the player aircraft's display showed at
// its last refresh, in its own units, beside the flight data record in the summary line, so a run in the
// window can be checked against what the aircraft really did.
#include "cockpit/VantorDisplay.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace vantor {
namespace {

void PlayerDisplaySummary(engine::Scene& scene, nlohmann::json& summary) {
    engine::GameObject* player = scene.FindWithTag("Player");
    const VantorDisplay* display = player ? player->GetComponentInChildren<VantorDisplay>(true) : nullptr;
    if (!display) return;
    const VantorDisplay::Values& v = display->shown;
    summary["display"] = {
        {"airspeed", v.airspeed},       {"speedUnit", display->SpeedSuffix()},
        {"altitude", v.altitude},       {"altitudeUnit", display->AltitudeSuffix()},
        {"climb", v.climb},             {"gload", v.gload},
        {"weight", v.weight},           {"weightUnit", display->WeightSuffix()},
        {"fuel", v.fuel},               {"engineSpeed", v.engineSpeed},
        {"rotorSpeed", v.rotorSpeed},   {"refreshes", v.refreshes},
    };
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddSceneSummaryProvider(&PlayerDisplaySummary);
    return true;
}();

}  // namespace
}  // namespace vantor
