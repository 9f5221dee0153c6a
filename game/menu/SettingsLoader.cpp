#include "game/menu/SettingsLoader.h"

#include "host/audio/AudioSource.h"
#include "host/render/Camera.h"

namespace vantor::game {

void SettingsLoader::Reflect(engine::TypeBuilder<SettingsLoader>& t) {
    t.Field("AmbiantSound", &SettingsLoader::AmbiantSound);
    t.Field("mainCamera", &SettingsLoader::mainCamera);
}

VANTOR_REGISTER_COMPONENT(SettingsLoader)

}  // namespace vantor::game
