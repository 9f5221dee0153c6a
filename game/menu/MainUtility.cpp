#include "game/menu/MainUtility.h"

#include "game/menu/LoadingScreen.h"
#include "game/menu/MenuKeys.h"
#include "host/audio/AudioSource.h"
#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/render/Camera.h"
#include "host/runtime/Log.h"
#include "host/scene/Scene.h"
#include "host/ui/Slider.h"

namespace vantor::game {

using engine::Prefs;

void MainUtility::Reflect(engine::TypeBuilder<MainUtility>& t) {
    t.Field("muzik", &MainUtility::muzik);
    t.Field("ayar", &MainUtility::ayar);
    t.Field("Loading", &MainUtility::Loading);
    t.Field("exitMenu", &MainUtility::exitMenu);
    t.Field("startingScore", &MainUtility::startingScore);
    t.Field("xx", &MainUtility::xx);
    t.Field("yy", &MainUtility::yy);
    t.Field("fullScreen", &MainUtility::fullScreen);
    t.Operation("LoadLevel", &MainUtility::LoadLevel);
    t.Operation("high", &MainUtility::high);
    t.Operation("med", &MainUtility::med);
    t.Operation("low", &MainUtility::low);
    t.Operation("degis", &MainUtility::degis);
    t.Operation("SetTrue", &MainUtility::SetTrue);
    t.Operation("SetFalse", &MainUtility::SetFalse);
    t.Operation("ToggleObject", &MainUtility::ToggleObject);
    t.Operation("OpenURL", &MainUtility::OpenURL);
    t.Operation("Exit", &MainUtility::Exit);
}

VANTOR_REGISTER_COMPONENT(MainUtility)

bool MainUtility::SeedPreferences(int startingScore) {
    if (Prefs::GetInt(keys::kFirstRun) == kPrefOn) return false;
    Prefs::SetInt(keys::kFirstRun, kPrefOn);
    // The road-vehicle keys belong to the other vehicle games sharing this preference file; they are
    // seeded so those find a consistent first run.
    Prefs::SetInt("CarLevelNum", 1);
    Prefs::SetInt("BusLevelNum", 1);
    Prefs::SetInt(keys::kLevelNum, 0);
    Prefs::SetInt("TruckColor0", 0);
    Prefs::SetInt("TruckColor1", 1);
    Prefs::SetInt(keys::kAmbientSound, kPrefOn);
    Prefs::SetInt("Sea", kPrefOn);
    Prefs::SetInt("Car0", kPrefOn);
    Prefs::SetInt("Bus0", kPrefOn);
    Prefs::SetInt("Truck0", kPrefOn);
    Prefs::SetInt(keys::kCoins, startingScore);
    Prefs::SetInt(keys::kLevelXP, 1);
    for (int i = 0; i < 10; ++i)
        for (const char* part : {"Ring0", "Exhaust0", "Guard0", "Horn0", "Roof0"})
            Prefs::SetInt(std::to_string(i) + part, kPrefOn);
    return true;
}

void MainUtility::Awake() {
    engine::Platform::SetResolution(xx, yy, fullScreen);
    if (gameObject()->scene())
        if (auto* camera = gameObject()->scene()->FindObjectOfType<engine::Camera>()) camera->aspect = 16.0f / 9.0f;
    SeedPreferences(startingScore);
}

void MainUtility::Update() {
    if (engine::Input::GetKeyDown("escape") && exitMenu) exitMenu->SetActive(!exitMenu->activeSelf());
#ifndef NDEBUG
    if (engine::Input::GetKeyDown("f9")) {
        Prefs::DeleteAll();
        engine::Log::Info("Every preference deleted");
    }
    if (engine::Input::GetKeyDown("f10")) Prefs::SetInt(keys::kCoins, Prefs::GetInt(keys::kCoins) + 14000);
#endif
}

void MainUtility::LoadLevel(const std::string& name) { LoadingScreen::ShowAndLoad(Loading.get(), name); }

void MainUtility::high() { engine::Platform::SetQualityLevel(2); }
void MainUtility::med() { engine::Platform::SetQualityLevel(1); }
void MainUtility::low() { engine::Platform::SetQualityLevel(0); }

void MainUtility::degis() {
    if (ayar && muzik) ayar->SetValue(muzik->volume);
}

engine::GameObject* MainUtility::Target(const engine::Value& target) const {
    engine::Scene* scene = gameObject()->scene();
    std::string path = target.AsString();
    engine::GameObject* found = scene && !path.empty() ? scene->Find(path) : nullptr;
    if (!found) engine::Log::Warning("MainUtility: no object '" + path + "' to show or hide");
    return found;
}

void MainUtility::SetTrue(const engine::Value& target) {
    if (auto* g = Target(target)) g->SetActive(true);
}
void MainUtility::SetFalse(const engine::Value& target) {
    if (auto* g = Target(target)) g->SetActive(false);
}
void MainUtility::ToggleObject(const engine::Value& target) {
    if (auto* g = Target(target)) g->SetActive(!g->activeSelf());
}

void MainUtility::OpenURL(const std::string& val) { engine::Platform::OpenURL(val); }

void MainUtility::Exit() { engine::Platform::Quit(); }

}  // namespace vantor::game
