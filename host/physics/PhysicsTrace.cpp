// What `vantor sim` records of a traced object with a rigid body: its velocity.
#include "host/physics/Rigidbody.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"

namespace engine {
namespace {

void VelocityColumns(GameObject& object, std::vector<TraceColumn>& columns) {
    Rigidbody* rb = object.GetComponent<Rigidbody>();
    if (!rb) return;
    Handle<Rigidbody> body(rb);
    columns.push_back({"vx", [body] { return body ? double(body->velocity().x) : 0.0; }});
    columns.push_back({"vy", [body] { return body ? double(body->velocity().y) : 0.0; }});
    columns.push_back({"vz", [body] { return body ? double(body->velocity().z) : 0.0; }});
}

void VelocitySummary(GameObject& object, nlohmann::json& entry) {
    if (Rigidbody* rb = object.GetComponent<Rigidbody>()) {
        Vector3 v = rb->velocity();
        entry["velocity"] = {v.x, v.y, v.z};
    }
}

[[maybe_unused]] const bool registered = [] {
    Trace::AddColumnProvider(&VelocityColumns, TraceRank::Body);
    Trace::AddObjectSummaryProvider(&VelocitySummary);
    return true;
}();

}  // namespace
}  // namespace engine
