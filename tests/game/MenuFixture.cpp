/*
 * Isolates menu tests from each other by pointing the preferences at a fresh directory and
 * resetting the process-wide platform state around every test. StartMenu and StopProgram imitate
 * program restarts within one process: the runtime goes first, then the preferences are flushed
 * and reloaded, so only what reached the file carries over. Frames needs a runtime from StartMenu,
 * while Find and Shown also cope without one.
 */
#include "tests/game/MenuFixture.h"

#include <unistd.h>

#include <filesystem>

#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/scene/Scene.h"

namespace vantortest {

void MenuFixture::SetUp() {
    dir = ::testing::TempDir() + "vantor-menu-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The path must be set before Reload, so that the preferences are read from this test's
    // directory.
    setenv("VANTOR_PREFS", (dir + "/prefs.json").c_str(), 1);
    engine::Prefs::SetVolatile(false);
    engine::Prefs::Reload();
    engine::Platform::SetHeadless(true);
    engine::Platform::ClearQuit();
}

void MenuFixture::TearDown() {
    runtime.reset();
    engine::Prefs::Reload();
    engine::Platform::ClearQuit();
    std::filesystem::remove_all(dir);
}

void MenuFixture::StartMenu() {
    runtime.reset();
    engine::Prefs::Flush();
    engine::Prefs::Reload();
    engine::Input::Reset();
    runtime = std::make_unique<engine::Runtime>();
    ASSERT_TRUE(runtime->LoadSceneFile(engine::SceneManager::ScenePath("giris")));
    Frames(1);
}

void MenuFixture::StopProgram() {
    runtime.reset();
    engine::Prefs::Flush();
    engine::Prefs::Reload();
}

void MenuFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->Frame(1.0f / 60.0f);
}

engine::GameObject* MenuFixture::Find(const std::string& path) const {
    engine::Scene* scene = runtime ? runtime->scene() : nullptr;
    return scene ? scene->Find(path) : nullptr;
}

bool MenuFixture::Shown(const std::string& path) const {
    engine::GameObject* g = Find(path);
    return g && g->activeSelf();
}

}  // namespace vantortest
