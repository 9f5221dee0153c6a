// What `vantor sim` records of a traced aircraft's landing gear: the parking brake, the commanded steering
// angle and the rumble volume, and every wheel's spin (rev/min) and ground contact, as CSV columns.
#include <string>

#include "ground/VantorGearSystem.h"
#include "host/audio/AudioSource.h"
#include "host/physics/WheelCollider.h"
#include "host/runtime/Trace.h"
#include "host/scene/GameObject.h"

namespace vantor {
namespace {

template <class T, class F>
void AddColumn(std::vector<engine::TraceColumn>& columns, std::string name, T* part, F read) {
    engine::Handle<T> handle = part;
    columns.push_back({std::move(name), [handle, read] {
                           const T* p = handle.get();
                           return p ? double(read(*p)) : 0.0;
                       }});
}

void GearColumns(engine::GameObject& object, std::vector<engine::TraceColumn>& columns) {
    VantorGearSystem* gear = object.GetComponentInChildren<VantorGearSystem>(true);
    if (!gear) return;
    const std::string prefix = gear->gameObject()->name + ".";
    AddColumn(columns, prefix + "brakeState", gear,
              [](const VantorGearSystem& g) { return static_cast<float>(g.brakeState); });
    AddColumn(columns, prefix + "currentSteerAngle", gear, [](const VantorGearSystem& g) { return g.currentSteerAngle; });
    AddColumn(columns, prefix + "rumbleVolume", gear, [](const VantorGearSystem& g) {
        const engine::AudioSource* s = g.soundSource.get();
        return s ? s->volume : 0.0f;
    });
    for (const VantorGearSystem::WheelSystem& wheel : gear->wheelSystem) {
        engine::WheelCollider* collider = wheel.collider.get();
        if (!collider) continue;
        const std::string name = prefix + (wheel.Identifier.empty() ? collider->gameObject()->name : wheel.Identifier);
        AddColumn(columns, name + ".rpm", collider, [](const engine::WheelCollider& w) { return w.rpm(); });
        AddColumn(columns, name + ".grounded", collider,
                  [](const engine::WheelCollider& w) { return w.isGrounded() ? 1.0f : 0.0f; });
    }
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddColumnProvider(&GearColumns, engine::TraceRank::Gear);
    return true;
}();

}  // namespace
}  // namespace vantor
