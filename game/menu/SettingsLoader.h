#pragma once
// Where the settings panel finds the scene's ambient sound and main camera. No behaviour of its own.
//
//   - name: Settings Loader
//     components:
//       - {type: SettingsLoader, AmbiantSound: Ambience, mainCamera: Main Camera}
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine

namespace vantor::game {

class SettingsLoader : public engine::Component {
public:
    engine::Handle<engine::AudioSource> AmbiantSound;
    engine::Handle<engine::Camera> mainCamera;

    static void Reflect(engine::TypeBuilder<SettingsLoader>& t);
};

}  // namespace vantor::game
