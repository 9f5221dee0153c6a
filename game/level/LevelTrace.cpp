// What `vantor sim` records of a level: its state in the summary line ("level") and its landing flags and
// countdown as CSV columns, whenever the scene plays a level.
#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "game/level/ParkingManager.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Trace.h"
#include "host/scene/Scene.h"

namespace vantor::game {
namespace {

// One traced value: a column name and its reader. The reader is a plain function pointer, so only
// lambdas without captures fit.
struct LevelDatum {
    const char* name;
    double (*read)(const ParkingManager&);
};

// LevelColumns walks this table in order, so a new row is all that a new column needs. Flags
// become 0 or 1.
const LevelDatum kLevelColumns[] = {
    {"t0", [](const ParkingManager& m) { return double(m.t0); }},
    {"t1", [](const ParkingManager& m) { return double(m.t1); }},
    {"t2", [](const ParkingManager& m) { return double(m.t2); }},
    {"t3", [](const ParkingManager& m) { return double(m.t3); }},
    {"tFront", [](const ParkingManager& m) { return double(m.tFront); }},
    {"tBack", [](const ParkingManager& m) { return double(m.tBack); }},
    {"countdown", [](const ParkingManager& m) { return double(m.countdownDigit()); }},
    {"collisions", [](const ParkingManager& m) { return double(m.CollisionCount); }},
};

void LevelColumns(engine::Scene& scene, std::vector<engine::TraceColumn>& columns) {
    engine::Handle<ParkingManager> manager = FindManager(&scene);
    // Without a manager at this moment no level columns are added at all.
    if (!manager) return;
    for (const LevelDatum& datum : kLevelColumns) {
        auto read = datum.read;
        // The closure keeps a handle and resolves it at each sample, so a column whose manager has
        // gone reads 0 instead of touching a dead object.
        columns.push_back({std::string("level.") + datum.name, [manager, read] {
                               const ParkingManager* m = manager.get();
                               return m ? read(*m) : 0.0;
                           }});
    }
}

void LevelSummary(engine::Scene& scene, nlohmann::json& summary) {
    const ParkingManager* m = FindManager(&scene);
    // The "level" entry is absent, not empty, when the scene has no manager.
    if (!m) return;
    nlohmann::json level = nlohmann::json::object();
    // Comes from the preference, not from the manager, so it is the index stored when the summary
    // is taken.
    level["index"] = engine::Prefs::GetInt(keys::kLevelId);
    level["outcome"] = ParkingManager::OutcomeName(m->outcome);
    level["stars"] = m->starsEarned;
    level["collisions"] = m->CollisionCount;
    level["time_limit"] = m->timeLimit;
    // One minute and 30 seconds left give 90.
    level["remaining_seconds"] = m->minutes * 60.0 + m->seconds;
    level["countdown"] = m->countdownDigit();
    level["flags"] = {{"t0", m->t0}, {"t1", m->t1}, {"t2", m->t2}, {"t3", m->t3}, {"tFront", m->tFront},
                      {"tBack", m->tBack}};
    summary["level"] = level;
}

// Initialising this constant registers both providers before any call is made into this code. The
// value itself is never read, hence the attribute.
[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddSceneColumnProvider(&LevelColumns);
    engine::Trace::AddSceneSummaryProvider(&LevelSummary);
    return true;
}();

}  // namespace
}  // namespace vantor::game
