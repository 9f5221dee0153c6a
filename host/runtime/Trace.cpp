#include "host/runtime/Trace.h"

#include <algorithm>

#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace engine {
namespace {

struct RankedColumns {
    int rank;
    Trace::ColumnProvider provider;
};

struct Providers {
    std::vector<RankedColumns> columns;
    std::vector<Trace::ObjectSummaryProvider> objects;
    std::vector<Trace::SceneSummaryProvider> scenes;
    std::vector<Trace::SceneColumnProvider> sceneColumns;
};

Providers& P() {
    static Providers p;
    return p;
}

// Pose is the host's own: every object has it.
void PoseColumns(GameObject& o, std::vector<TraceColumn>& cols) {
    Transform* t = &o.transform();
    cols.push_back({"px", [t] { return double(t->position().x); }});
    cols.push_back({"py", [t] { return double(t->position().y); }});
    cols.push_back({"pz", [t] { return double(t->position().z); }});
    cols.push_back({"rx", [t] { return double(t->eulerAngles().x); }});
    cols.push_back({"ry", [t] { return double(t->eulerAngles().y); }});
    cols.push_back({"rz", [t] { return double(t->eulerAngles().z); }});
}

}  // namespace

void Trace::AddColumnProvider(ColumnProvider p, int rank) { P().columns.push_back({rank, p}); }
void Trace::AddObjectSummaryProvider(ObjectSummaryProvider p) { P().objects.push_back(p); }
void Trace::AddSceneSummaryProvider(SceneSummaryProvider p) { P().scenes.push_back(p); }
void Trace::AddSceneColumnProvider(SceneColumnProvider p) { P().sceneColumns.push_back(p); }

std::vector<TraceColumn> Trace::ColumnsFor(GameObject& object) {
    std::vector<TraceColumn> cols;
    PoseColumns(object, cols);
    std::vector<RankedColumns> ranked = P().columns;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedColumns& x, const RankedColumns& y) { return x.rank < y.rank; });
    for (const RankedColumns& r : ranked) r.provider(object, cols);
    return cols;
}

void Trace::SummarizeObject(GameObject& object, nlohmann::json& entry) {
    Vector3 p = object.transform().position();
    Vector3 e = object.transform().eulerAngles();
    entry["position"] = {p.x, p.y, p.z};
    entry["euler"] = {e.x, e.y, e.z};
    if (!entry.contains("velocity")) entry["velocity"] = {0.0, 0.0, 0.0};
    for (ObjectSummaryProvider pr : P().objects) pr(object, entry);
}

void Trace::SummarizeScene(Scene& scene, nlohmann::json& summary) {
    for (SceneSummaryProvider p : P().scenes) p(scene, summary);
}

std::vector<TraceColumn> Trace::SceneColumns(Scene& scene) {
    std::vector<TraceColumn> cols;
    for (SceneColumnProvider p : P().sceneColumns) p(scene, cols);
    return cols;
}

}  // namespace engine
