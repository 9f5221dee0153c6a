#include "game/menu/ayar.h"

#include <algorithm>
#include <cmath>

#include "game/menu/MenuKeys.h"
#include "host/audio/AudioSource.h"
#include "host/prefs/Prefs.h"

namespace vantor::game {

void ayar::Reflect(engine::TypeBuilder<ayar>& t) {
    t.Field("AudioSrc", &ayar::AudioSrc);
    t.Field("AudioVolume", &ayar::AudioVolume);
    t.Operation("SetVolume", &ayar::SetVolume);
}

VANTOR_REGISTER_COMPONENT(ayar)

namespace {
float Volume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }
}  // namespace

void ayar::Awake() {
    if (engine::Prefs::HasKey(keys::kMusicVolume)) AudioVolume = Volume(engine::Prefs::GetFloat(keys::kMusicVolume));
}

void ayar::SetVolume(float vol) {
    AudioVolume = Volume(vol);
    engine::Prefs::SetFloat(keys::kMusicVolume, AudioVolume);
}

void ayar::Update() {
    if (AudioSrc) AudioSrc->volume = AudioVolume;
}

}  // namespace vantor::game
