// Whole headless `vantor sim` processes, as a batch user starts them: the time from the command to the end
// of the demo scene's first fixed step (program load, scene load, one step, exit), and the peak resident
// memory and real-time factor of the 10-minute powered hover.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Asset(const std::string& rel) { return std::string(VANTOR_SOURCE_DIR) + "/assets/" + rel; }

struct ProcessRun {
    bool ok = false;
    double seconds = 0;     // wall time from fork to exit
    double peakMiB = 0;     // largest resident set
    std::string out;        // standard output
};

// Runs the vantor binary with `args`; standard error goes to /dev/null.
ProcessRun RunVantor(const std::vector<std::string>& args) {
    ProcessRun run;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], 1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, 2);
        close(pipeFds[0]);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VANTOR_BINARY));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(VANTOR_BINARY, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

// A number that follows `"key":` in the summary line.
double SummaryNumber(const std::string& out, const std::string& key) {
    const size_t at = out.rfind("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atof(out.c_str() + at + key.size() + 3);
}

void BM_StartupToFirstStep(benchmark::State& state) {
    const std::vector<std::string> args = {"sim", Asset("scenes/demo.yaml"), "--seconds", "0.02"};
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run = RunVantor(args);
        if (!run.ok) {
            state.SkipWithError("vantor sim failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = run.peakMiB;
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_StartupToFirstStep)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeadlessHover600s(benchmark::State& state) {
    const std::vector<std::string> args = {"sim", Asset("scenes/demo.yaml"), "--input",
                                           Asset("timelines/powered-hover.yaml"), "--seconds", "600"};
    ProcessRun run;
    for (auto _ : state) {
        run = RunVantor(args);
        if (!run.ok) {
            state.SkipWithError("vantor sim failed");
            return;
        }
        state.SetIterationTime(run.seconds);
    }
    state.counters["peak_MiB"] = run.peakMiB;
    state.counters["realtime_factor"] = SummaryNumber(run.out, "realtime_factor");
}
BENCHMARK(BM_HeadlessHover600s)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
