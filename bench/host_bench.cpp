// The keyed curve, the loop's own cost per step, and loading a scene of many objects (linear in their count).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "host/assets/SceneLoader.h"

#include "host/math/AnimationCurve.h"
#include "host/runtime/Runtime.h"
#include "host/scene/GameObject.h"

using namespace engine;

namespace {

// A component with a trivial per-step body, so the benchmark times the loop, not the work.
class Ticker : public Component {
public:
    float value = 0;
    void FixedUpdate() override { value += 1.0f; }
    void Update() override { value -= 0.5f; }
};

void BM_CurveEvaluate(benchmark::State& state) {
    AnimationCurve curve;
    for (int i = 0; i <= state.range(0); ++i) curve.AddKey(static_cast<float>(i), static_cast<float>(i * i % 7));
    float t = 0, sum = 0;
    const float span = static_cast<float>(state.range(0));
    for (auto _ : state) {
        sum += curve.Evaluate(t);
        t += 0.37f;
        if (t > span) t -= span;
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate)->Arg(12)->Arg(100)->Arg(360);

void BM_StepThousandObjects(benchmark::State& state) {
    Runtime runtime;
    Scene* scene = runtime.SetScene(std::make_unique<Scene>("bench"));
    for (int i = 0; i < 1000; ++i) scene->CreateGameObject("o" + std::to_string(i))->AddComponent<Ticker>();
    runtime.Frame(0.02f);
    for (auto _ : state) runtime.Frame(0.02f);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StepThousandObjects);

// Load, build and start a scene of N objects, each with a collider when the second argument is 1 (else with
// none): the loader, the adoption and the first start pass together.
void BM_LoadSceneObjects(benchmark::State& state) {
    const long n = state.range(0);
    const bool colliders = state.range(1) != 0;
    std::string path = "/tmp/vantor-bench-scene-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ".yaml";
    {
        std::ofstream out(path);
        out << "objects:\n";
        for (long i = 0; i < n; ++i)
            out << "  - {name: o" << i << ", position: [" << 2 * (i % 100) << ", 0, " << 2 * (i / 100) << "]"
                << (colliders ? ", components: [{type: BoxCollider, size: [1, 1, 1]}]}\n" : "}\n");
    }
    using Clock = std::chrono::steady_clock;
    double read = 0, start = 0, unload = 0;
    for (auto _ : state) {
        Runtime runtime;
        auto t0 = Clock::now();
        SceneLoadResult r = SceneLoader::LoadScene(path);
        if (!r.ok()) state.SkipWithError("scene did not load");
        auto t1 = Clock::now();
        runtime.SetScene(SceneLoader::Instantiate(std::move(r)));
        runtime.Frame(0.02f);
        auto t2 = Clock::now();
        runtime.SetScene(nullptr);
        auto t3 = Clock::now();
        read += std::chrono::duration<double>(t1 - t0).count();
        start += std::chrono::duration<double>(t2 - t1).count();
        unload += std::chrono::duration<double>(t3 - t2).count();
    }
    // Where the time goes, in seconds per iteration: reading the file, building and the first frame, unloading.
    state.counters["read_s"] = benchmark::Counter(read, benchmark::Counter::kAvgIterations);
    state.counters["start_s"] = benchmark::Counter(start, benchmark::Counter::kAvgIterations);
    state.counters["unload_s"] = benchmark::Counter(unload, benchmark::Counter::kAvgIterations);
    std::remove(path.c_str());
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_LoadSceneObjects)
    ->ArgsProduct({{10000, 30000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
