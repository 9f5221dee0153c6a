// What `vantor sim` records of an aircraft's loading: every fuel tank's contents (kg, in scene order) and
// the centre of gravity in body axes (m, from the body's origin) as CSV columns of a traced aircraft, and
// the same as `fuelTanks` and `centerOfGravity` in the player aircraft's summary entry.
#include <string>

#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorFuelTank.h"

namespace vantor {
namespace {

void MassBalanceColumns(engine::GameObject& object, std::vector<engine::TraceColumn>& columns) {
    if (!object.GetComponentInChildren<VantorController>(true)) return;
    for (VantorFuelTank* tank : object.GetComponentsInChildren<VantorFuelTank>(true)) {
        engine::Handle<VantorFuelTank> handle = tank;
        columns.push_back({tank->gameObject()->name + ".CurrentAmount", [handle] {
                               const VantorFuelTank* t = handle.get();
                               return t ? double(t->CurrentAmount) : 0.0;
                           }});
    }
    engine::Handle<engine::Rigidbody> body = object.GetComponent<engine::Rigidbody>();
    if (!body) return;
    const char* axes[] = {"centerOfGravity.x", "centerOfGravity.y", "centerOfGravity.z"};
    for (int axis = 0; axis < 3; ++axis)
        columns.push_back({axes[axis], [body, axis] {
                               const engine::Rigidbody* b = body.get();
                               return b ? double(b->centerOfMass()[axis]) : 0.0;
                           }});
}

void MassBalanceSummary(engine::Scene& scene, nlohmann::json& summary) {
    engine::GameObject* player = scene.FindWithTag("Player");
    if (!player || !player->GetComponentInChildren<VantorController>(true)) return;
    nlohmann::json& aircraft = summary["aircraft"];
    if (!aircraft.is_object()) aircraft = nlohmann::json::object();
    nlohmann::json tanks = nlohmann::json::array();
    for (VantorFuelTank* tank : player->GetComponentsInChildren<VantorFuelTank>(true)) tanks.push_back(tank->CurrentAmount);
    aircraft["fuelTanks"] = tanks;
    if (const engine::Rigidbody* body = player->GetComponent<engine::Rigidbody>()) {
        const engine::Vector3 cg = body->centerOfMass();
        aircraft["centerOfGravity"] = {cg.x, cg.y, cg.z};
    }
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddColumnProvider(&MassBalanceColumns, engine::TraceRank::MassBalance);
    engine::Trace::AddSceneSummaryProvider(&MassBalanceSummary);
    return true;
}();

}  // namespace
}  // namespace vantor
