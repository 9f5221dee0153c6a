#include "game/menu/Settings.h"

#include <string>

#include "game/menu/MenuKeys.h"
#include "game/menu/SettingsLoader.h"
#include "host/audio/AudioSource.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/scene/Scene.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Toggle.h"

namespace vantor::game {

using engine::Prefs;

void Settings::Reflect(engine::TypeBuilder<Settings>& t) {
    t.Field("AmbientSound", &Settings::AmbientSound);
    t.Field("Shaft", &Settings::Shaft);
    t.Field("amplifyColor", &Settings::amplifyColor);
    t.Field("resolutionDrop", &Settings::resolutionDrop);
    t.Field("qualityDrop", &Settings::qualityDrop);
    t.Operation("Set_AmbientSound", &Settings::Set_AmbientSound);
    t.Operation("Set_Shaft", &Settings::Set_Shaft);
    t.Operation("Set_AmplifyColor", &Settings::Set_AmplifyColor);
    t.Operation("SetQualityLevel", &Settings::SetQualityLevel);
    t.Operation("SetResolution", &Settings::SetResolution);
    t.Operation("UpdateSettings", &Settings::UpdateSettings);
}

VANTOR_REGISTER_COMPONENT(Settings)

void Settings::Start() {
    if (qualityDrop && qualityDrop->options.empty()) qualityDrop->AddOptions(engine::Platform::qualityNames());
    if (resolutionDrop && resolutionDrop->options.empty()) {
        std::vector<std::string> names;
        for (const engine::Resolution& r : engine::Platform::resolutions())
            names.push_back(std::to_string(r.width) + " x " + std::to_string(r.height));
        resolutionDrop->AddOptions(names);
    }
    if (AmbientSound) {
        bool on = Prefs::GetInt(keys::kAmbientSound) == kPrefOn;
        bool shown = AmbientSound->isOn;
        AmbientSound->SetIsOn(on);
        // A stored choice the toggle already shows still decides whether the sound plays.
        if (on == shown) ApplyAmbient(on);
    }
    if (Shaft) Shaft->SetIsOn(Prefs::GetInt(keys::kShaft) == kPrefOn);
    if (amplifyColor) amplifyColor->SetIsOn(Prefs::GetInt(keys::kAmplifyColor) == kPrefOn);
    // The list clamps the stored entry to its range; a change runs the handler as a choice would. A stored
    // entry that the list already shows is applied too, so the quality chosen last time always holds.
    if (qualityDrop) {
        int shown = qualityDrop->value;
        qualityDrop->SetValue(Prefs::GetInt(keys::kQuality, engine::Platform::qualityLevel()));
        if (qualityDrop->value == shown && Prefs::HasKey(keys::kQuality))
            engine::Platform::SetQualityLevel(qualityDrop->value);
    }
    if (resolutionDrop) resolutionDrop->SetValueWithoutNotify(Prefs::GetInt(keys::kResolution));
}

engine::Routine Settings::StoreAtEndOfFrame(engine::Handle<engine::Toggle> toggle, const char* key, bool ambient) {
    co_await engine::EndOfFrame{};
    if (!toggle) co_return;
    bool on = toggle->isOn;
    Prefs::SetInt(key, on ? kPrefOn : 0);
    if (ambient) ApplyAmbient(on);
}

void Settings::ApplyAmbient(bool on) {
    // A menu without an ambient sound still remembers the choice.
    engine::Scene* scene = gameObject()->scene();
    SettingsLoader* loader = scene ? scene->FindObjectOfType<SettingsLoader>(true) : nullptr;
    engine::AudioSource* sound = loader ? loader->AmbiantSound.get() : nullptr;
    if (!sound) return;
    if (!on) sound->Stop();
    else if (!sound->isPlaying()) sound->Play();
}

void Settings::Set_AmbientSound() { StartCoroutine(StoreAtEndOfFrame(AmbientSound, keys::kAmbientSound, true)); }
void Settings::Set_Shaft() { StartCoroutine(StoreAtEndOfFrame(Shaft, keys::kShaft, false)); }
void Settings::Set_AmplifyColor() { StartCoroutine(StoreAtEndOfFrame(amplifyColor, keys::kAmplifyColor, false)); }

void Settings::SetQualityLevel() {
    if (!qualityDrop) return;
    Prefs::SetInt(keys::kQuality, qualityDrop->value);
    engine::Platform::SetQualityLevel(qualityDrop->value);
}

void Settings::SetResolution() {
    if (resolutionDrop) Prefs::SetInt(keys::kResolution, resolutionDrop->value);
}

}  // namespace vantor::game
