#pragma once
// What headless runs record. Modules register providers: per traced object, the CSV columns they add
// ("vx" becomes "NAME.vx") and what they add to the object's summary entry; per scene, extra summary keys
// (the aircraft's flight data, a level's outcome) and CSV columns written after the time whatever is
// traced (a level's landing flags), named as the provider gives them.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Scene;

struct TraceColumn {
    std::string name;
    std::function<double()> read;  // called every fixed step; must not allocate
};

class Trace {
public:
    using ColumnProvider = void (*)(GameObject& object, std::vector<TraceColumn>& columns);
    using ObjectSummaryProvider = void (*)(GameObject& object, nlohmann::json& entry);
    using SceneSummaryProvider = void (*)(Scene& scene, nlohmann::json& summary);
    using SceneColumnProvider = void (*)(Scene& scene, std::vector<TraceColumn>& columns);

    static void AddColumnProvider(ColumnProvider p);
    static void AddObjectSummaryProvider(ObjectSummaryProvider p);
    static void AddSceneSummaryProvider(SceneSummaryProvider p);
    static void AddSceneColumnProvider(SceneColumnProvider p);

    static std::vector<TraceColumn> ColumnsFor(GameObject& object);
    static void SummarizeObject(GameObject& object, nlohmann::json& entry);
    static void SummarizeScene(Scene& scene, nlohmann::json& summary);
    static std::vector<TraceColumn> SceneColumns(Scene& scene);
};

}  // namespace engine
