// What `vantor sim` reports of the player aircraft's damage: `health` (the root's hit points as a fraction of
// its maximum: 1 intact, 0 destroyed; 1 for an aircraft without a health component) and `destroyed`.
#include "ground/VantorHealth.h"
#include "host/runtime/Trace.h"
#include "host/scene/Scene.h"

namespace vantor {
namespace {

void PlayerHealthSummary(engine::Scene& scene, nlohmann::json& summary) {
    engine::GameObject* player = scene.FindWithTag("Player");
    if (!player) return;
    const VantorHealth* health = player->GetComponent<VantorHealth>();
    // Other modules add their own keys to the same entry, before or after this one.
    nlohmann::json& aircraft = summary["aircraft"];
    if (!aircraft.is_object()) aircraft = nlohmann::json::object();
    aircraft["health"] = health ? health->healthFraction() : 1.0f;
    aircraft["destroyed"] = health && health->destroyed;
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddSceneSummaryProvider(&PlayerHealthSummary);
    return true;
}();

}  // namespace
}  // namespace vantor
