/*
 * Carries out a level's panel buttons by changing preferences, the scene, the time scale with the
 * volume, or the quality level. TakeManager, started from Start, publishes this object as the
 * shared instance and later looks up the manager, which ActiveHelper needs. Continue writes the
 * level preferences before it asks for the reload.
 */
#include "game/level/Success.h"

#include <algorithm>

#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "game/level/ParkingManager.h"
#include "host/audio/AudioListener.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"

namespace vantor::game {

using engine::Prefs;

void Success::Start() { StartCoroutine(TakeManager()); }

engine::Routine Success::TakeManager() {
    instance = this;
    // The layout's manager is active by the end of the first frame.
    co_await engine::EndOfFrame{};
    manager = FindManager(gameObject()->scene());
}

void Success::OnDestroy() {
    // A newer instance may already have taken the pointer, so it is cleared only while it still
    // points here.
    if (instance == this) instance = nullptr;
}

void Success::ActiveHelper() {
    ParkingManager* m = manager.get();
    // A missing manager or helper leaves the button without effect.
    if (engine::GameObject* helper = m ? m->Helper.get() : nullptr) helper->SetActive(!helper->activeSelf());
}

void Success::Continue() {
    const int next = Prefs::GetInt(keys::kLevelId) + 1;
    const int count = LevelCount(gameObject()->scene());
    // Level ids start at 0: with 4 levels, id 3 gives next = 4 and leaves through Exit, while id 2
    // goes on to 3. A count of 0 switches this check off.
    if (count > 0 && next >= count) {
        Exit();
        return;
    }
    Prefs::SetInt(keys::kLevelId, next);
    // Replaying an early level must not lower the stored progress: id 1 with 5 stored gives next =
    // 2 and keeps 5.
    const int num = std::max(Prefs::GetInt(keys::kLevelNum), next);
    Prefs::SetInt(keys::kLevelNum, num);
    engine::SceneManager::ReloadActiveScene();
    engine::Log::Info("levelsuan" + std::to_string(num));
}

void Success::Retry() { engine::SceneManager::ReloadActiveScene(); }

void Success::Exit() {
    if (engine::SceneManager::ScenePath(kMainMenu).empty()) engine::SceneManager::ReloadActiveScene();
    else engine::SceneManager::LoadScene(kMainMenu);
}

void Success::dur() {
    engine::Time::timeScale = 0;
    engine::AudioListener::volume = 0;
}

void Success::devam() {
    // Sets fixed values, not those in force before dur, so a different earlier time scale or
    // volume does not come back.
    engine::Time::timeScale = 1;
    engine::AudioListener::volume = 1;
}

void Success::low() { engine::Platform::SetQualityLevel(0); }
void Success::med() { engine::Platform::SetQualityLevel(1); }
void Success::highgs() { engine::Platform::SetQualityLevel(2); }

void Success::Reflect(engine::TypeBuilder<Success>& t) {
    t.Field("manager", &Success::manager);
    t.Field("finishler", &Success::finishler);
    t.Operation("ActiveHelper", &Success::ActiveHelper);
    t.Operation("Continue", &Success::Continue);
    t.Operation("Retry", &Success::Retry);
    t.Operation("Exit", &Success::Exit);
    t.Operation("dur", &Success::dur);
    t.Operation("devam", &Success::devam);
    t.Operation("low", &Success::low);
    t.Operation("med", &Success::med);
    t.Operation("highgs", &Success::highgs);
}

VANTOR_REGISTER_COMPONENT(Success)

}  // namespace vantor::game
