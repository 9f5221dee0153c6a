// What `vantor sim` reports of the scene's weather at the end of a run: the clock as the display shows it,
// the time of day, the temperature, the wind and the sunshine.
#include "environment/KorvaneLumeth.h"
#include "host/runtime/Trace.h"
#include "host/scene/Scene.h"

namespace vantor {
namespace {

void WeatherSummary(engine::Scene& scene, nlohmann::json& summary) {
    const KorvaneLumeth* weather = scene.FindObjectOfType<KorvaneLumeth>();
    if (!weather || !weather->allOk) return;
    summary["weather"] = {
        {"clock", weather->CurrentTime},
        {"currentTime", weather->currentTime},
        {"localTemperature", weather->localTemperature},
        {"windSpeed", weather->magnitude},
        {"knotWind", weather->knotWind},
        {"headingDirection", weather->headingDirection},
        {"solarIntensity", weather->currentSolarIntensity},
    };
}

[[maybe_unused]] const bool registered = [] {
    engine::Trace::AddSceneSummaryProvider(&WeatherSummary);
    return true;
}();

}  // namespace
}  // namespace vantor
