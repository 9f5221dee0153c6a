#pragma once
// What headless runs record. Modules register providers: per traced object, the CSV columns they add
// ("vx" becomes "NAME.vx") and what they add to the object's summary entry; per scene, extra summary keys
// (the aircraft's flight data, a level's outcome) and CSV columns written after the time whatever is
// traced (a level's landing flags), named as the provider gives them.
//
// Column order is fixed, whatever order the program's static initialisers run in: the pose first (px, py,
// pz, rx, ry, rz), then each column provider's columns by ascending rank. Every provider takes a rank of its
// own (the order of equal ranks is left to the initialisers). The ranks in use: TraceRank::FlightData (the
// aircraft's flight data record), TraceRank::MassBalance (fuel tanks, centre of gravity),
// TraceRank::PowerTrain (rotor, transmission, engines), TraceRank::Gear (landing gear), TraceRank::Body
// (rigid-body velocity).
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

namespace TraceRank {
constexpr int FlightData = 100;
constexpr int MassBalance = 150;
constexpr int PowerTrain = 200;
constexpr int Gear = 250;
constexpr int Body = 300;
}  // namespace TraceRank

class Trace {
public:
    using ColumnProvider = void (*)(GameObject& object, std::vector<TraceColumn>& columns);
    using ObjectSummaryProvider = void (*)(GameObject& object, nlohmann::json& entry);
    using SceneSummaryProvider = void (*)(Scene& scene, nlohmann::json& summary);
    using SceneColumnProvider = void (*)(Scene& scene, std::vector<TraceColumn>& columns);

    static void AddColumnProvider(ColumnProvider p, int rank);
    static void AddObjectSummaryProvider(ObjectSummaryProvider p);
    static void AddSceneSummaryProvider(SceneSummaryProvider p);
    static void AddSceneColumnProvider(SceneColumnProvider p);

    static std::vector<TraceColumn> ColumnsFor(GameObject& object);
    static void SummarizeObject(GameObject& object, nlohmann::json& entry);
    static void SummarizeScene(Scene& scene, nlohmann::json& summary);
    static std::vector<TraceColumn> SceneColumns(Scene& scene);
};

}  // namespace engine
