#include "game/menu/LoadingScreen.h"

#include <cmath>

#include "host/runtime/Runtime.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace vantor::game {

void LoadingScreen::Reflect(engine::TypeBuilder<LoadingScreen>& t) {
    t.Field("progressBar", &LoadingScreen::progressBar);
    t.Field("progressText", &LoadingScreen::progressText);
}

VANTOR_REGISTER_COMPONENT(LoadingScreen)

void LoadingScreen::ShowAndLoad(engine::GameObject* panel, const std::string& sceneName) {
    if (!panel) {
        engine::SceneManager::LoadSceneAsync(sceneName);
        return;
    }
    panel->SetActive(true);
    if (auto* screen = panel->GetComponent<LoadingScreen>(); screen && screen->isActiveAndEnabled())
        screen->Begin(sceneName);
    else
        engine::SceneManager::LoadSceneAsync(sceneName);
}

void LoadingScreen::Begin(const std::string& sceneName) {
    Show(0);
    StartCoroutine(LoadAfterDraw(sceneName));
}

engine::Routine LoadingScreen::LoadAfterDraw(std::string sceneName) {
    // The request is taken at the end of the frame in which it is made; waiting for this frame's drawing
    // first puts the panel on screen before the reading starts.
    co_await engine::EndOfFrame{};
    operation_ = engine::SceneManager::LoadSceneAsync(sceneName);
}

void LoadingScreen::Update() {
    if (operation_) Show(operation_->progress);
}

void LoadingScreen::Show(float progress) {
    if (!std::isfinite(progress)) progress = 0;
    if (progressBar) progressBar->SetValueWithoutNotify(progressBar->minValue + progress * (progressBar->maxValue - progressBar->minValue));
    if (progressText) progressText->SetText("Loading " + std::to_string(static_cast<int>(std::lround(progress * 100))) + "%");
}

}  // namespace vantor::game
