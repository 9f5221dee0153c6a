// The powered default aircraft: one whole fixed step in a hover (engines, transmission, rotors, flight
// computer, physics), and the turboshaft cycle alone.
#include <benchmark/benchmark.h>

#include <string>

#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/assets/SceneLoader.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "powerplant/VantorTurboShaft.h"

using namespace engine;

namespace {

std::string Asset(const std::string& rel) { return std::string(VANTOR_SOURCE_DIR) + "/assets/" + rel; }

// The demo scene flown by the cold-start timeline up to the middle of its hover.
void BM_PoweredHoverStep(benchmark::State& state) {
    Platform::SetHeadless(true);
    Prefs::SetVolatile(true);
    Log::SetVerbose(false);
    InputTimeline timeline;
    std::vector<std::string> problems;
    if (!timeline.Load(Asset("timelines/cold-start-hover.yaml"), problems)) {
        state.SkipWithError("timeline did not load");
        return;
    }
    Input::Reset();
    Runtime runtime;
    if (!runtime.LoadSceneFile(Asset("scenes/demo.yaml"))) {
        state.SkipWithError("demo scene did not load");
        return;
    }
    Input::SetTimeline(&timeline);
    runtime.RunFor(55);
    // Keep the hover's controls from here on: the timeline's later events never come.
    Input::SetTimeline(nullptr);
    for (auto _ : state) runtime.Frame(Time::fixedDeltaTime);
    state.SetItemsProcessed(state.iterations());
    const GameObject* aircraft = runtime.scene()->Find("Helicopter");
    const auto* module = aircraft ? aircraft->GetComponentInChildren<vantor::VantorControlModule>(true) : nullptr;
    state.counters["altitude_m"] = module ? module->currentAltitude : -1;
    Input::Reset();
}
BENCHMARK(BM_PoweredHoverStep)->Unit(benchmark::kMicrosecond);

// A fleet of default aircraft on the demo field, 30 m apart, all flown by the cold-start timeline to the
// middle of its hover: one fixed step of the whole scene. The cost should grow with the aircraft count alone.
void BM_PoweredHoverFleetStep(benchmark::State& state) {
    Platform::SetHeadless(true);
    Prefs::SetVolatile(true);
    Log::SetVerbose(false);
    InputTimeline timeline;
    std::vector<std::string> problems;
    if (!timeline.Load(Asset("timelines/cold-start-hover.yaml"), problems)) {
        state.SkipWithError("timeline did not load");
        return;
    }
    Input::Reset();
    Runtime runtime;
    if (!runtime.LoadSceneFile(Asset("scenes/demo.yaml"))) {
        state.SkipWithError("demo scene did not load");
        return;
    }
    for (int i = 1; i < state.range(0); ++i) {
        PrefabLoadResult prefab = SceneLoader::LoadPrefab(Asset("aircraft/utility.yaml"));
        if (!prefab.ok()) {
            state.SkipWithError("aircraft did not load");
            return;
        }
        const float column = static_cast<float>(i % 5), row = static_cast<float>(i / 5 + 1);
        prefab.root->transform().SetPosition({30.0f * column, 1.2f, 30.0f * row});
        runtime.scene()->Adopt(std::move(prefab.root));
    }
    Input::SetTimeline(&timeline);
    runtime.RunFor(55);
    Input::SetTimeline(nullptr);
    for (auto _ : state) runtime.Frame(Time::fixedDeltaTime);
    state.counters["aircraft"] = static_cast<double>(state.range(0));
    Input::Reset();
}
BENCHMARK(BM_PoweredHoverFleetStep)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// The Brayton cycle of one engine at rated speed.
void BM_TurboShaftCycle(benchmark::State& state) {
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("bench"));
    auto* shaft = scene->CreateGameObject("Turbine")->AddComponent<vantor::VantorTurboShaft>();
    shaft->pressureFactor = Taberin::MathBase::DrawPressureFactor();
    shaft->adiabaticFactor = Taberin::MathBase::DrawAdiabaticConstant();
    shaft->inletArea = 0.17f;
    shaft->di = 0.465f;
    shaft->exhaustArea = 0.17f;
    shaft->core.functionalRPM = 6000;
    shaft->core.coreRPM = 6000;
    shaft->core.coreFactor = 1;
    shaft->core.controlInput = 1;
    float power = 0;
    for (auto _ : state) {
        shaft->AnalyseCycle(100.96f, 15.443f, 43500, 0);
        power += shaft->Pt;
    }
    benchmark::DoNotOptimize(power);
}
BENCHMARK(BM_TurboShaftCycle);

}  // namespace

BENCHMARK_MAIN();
