#pragma once
// The music volume: holds the volume the slider sets and applies it to the music every frame. The
// volume is remembered in the preferences ("MusicVolume"), so the music plays at the chosen level after a
// restart.
//
//   - name: Music
//     components:
//       - {type: AudioSource, clip: sounds/menu-music.ogg, loop: true}
//       - {type: ayar, AudioSrc: Music, AudioVolume: 1}
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace vantor::game {

class ayar : public engine::Component {
public:
    engine::Handle<engine::AudioSource> AudioSrc;
    float AudioVolume = 1;

    void SetVolume(float vol);

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ayar>& t);
};

}  // namespace vantor::game
