// `vantor check FILE...`: loads and starts each scene or prefab headless, prints every problem, exit 1 on any.
#include <CLI/CLI.hpp>
#include <yaml-cpp/yaml.h>

#include <cstdio>
#include <filesystem>

#include "app/Commands.h"
#include "host/assets/SceneLoader.h"
#include "host/assets/YamlFile.h"
#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"

namespace vantor::app {
namespace {

// Runs a few frames so that start-up checks of the components have run.
constexpr int kStartFrames = 5;

// Input bindings are a map with `axes:` or `buttons:` at the top and no scene or prefab key.
// Read through the checked reader: a folder or a hostile file is then the scene loader's to report.
bool IsBindingsFile(const std::string& full) {
    YAML::Node doc;
    std::vector<engine::LoadProblem> problems;
    return engine::YamlFile::Read(full, doc, problems) && doc.IsMap() && (doc["axes"] || doc["buttons"]) &&
           !doc["scene"] && !doc["prefab"];
}

int CheckFile(const std::string& file) {
    std::error_code ec;
    std::string full = std::filesystem::absolute(file, ec).string();
    if (ec || !std::filesystem::exists(full, ec)) {
        std::printf("%s: error: file not found%s\n", file.c_str(), ec ? (" (" + ec.message() + ")").c_str() : "");
        return 1;
    }
    engine::Input::Reset();
    if (IsBindingsFile(full)) {
        std::vector<std::string> problems;
        engine::Input::LoadBindings(full, &problems);
        for (const std::string& p : problems) std::printf("%s\n", p.c_str());
        engine::Input::Reset();
        return static_cast<int>(problems.size());
    }
    engine::Runtime runtime;
    int problems = 0;
    engine::LogCapture capture;
    if (engine::SceneLoader::IsPrefabFile(full)) {
        engine::PrefabLoadResult r = engine::SceneLoader::LoadPrefab(full);
        for (const engine::LoadProblem& p : r.problems) {
            std::printf("%s\n", p.ToString().c_str());
            ++problems;
        }
        if (r.ok()) {
            engine::Scene* scene = runtime.SetScene(std::make_unique<engine::Scene>("check"));
            scene->Adopt(std::move(r.root));
        }
    } else {
        engine::SceneLoadResult r = engine::SceneLoader::LoadScene(full);
        for (const engine::LoadProblem& p : r.problems) {
            std::printf("%s\n", p.ToString().c_str());
            ++problems;
        }
        if (r.ok()) runtime.SetScene(engine::SceneLoader::Instantiate(std::move(r)));
    }
    if (problems == 0) {
        for (int i = 0; i < kStartFrames && runtime.scene(); ++i) runtime.Frame(engine::Time::fixedDeltaTime);
    }
    for (const engine::LogLine& l : capture.lines()) {
        if (l.level == engine::LogLevel::Info) continue;
        bool error = l.level == engine::LogLevel::Error;
        std::printf("%s: %s: %s\n", file.c_str(), error ? "error" : "warning", l.text.c_str());
        problems += error;
    }
    return problems;
}

}  // namespace

void AddCheckCommand(CLI::App& app) {
    auto files = std::make_shared<std::vector<std::string>>();
    CLI::App* check = app.add_subcommand("check", "Load and start scenes or prefabs headless, or check input bindings, and report problems");
    check->add_option("files", *files, "Scene or prefab files")->required();
    check->callback([files] {
        engine::Platform::SetHeadless(true);
        engine::Prefs::SetVolatile(true);
        int problems = 0;
        for (const std::string& f : *files) problems += CheckFile(f);
        SetExitCode(problems > 0 ? 1 : 0);
    });
}

}  // namespace vantor::app
