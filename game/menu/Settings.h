#pragma once
// The settings panel: ambient sound, light shafts and colour grading as toggles, the graphics quality and
// the screen resolution as lists, all kept in the preferences. At start-up the widgets show the stored
// choices; a stored choice that differs from the widget's runs its change handler, so it takes effect
// just as the player's own choice would. Light shafts, colour grading and the resolution are only stored
// and shown again.
//
//   - name: Settings
//     components:
//       - type: Settings
//         AmbientSound: Settings Panel/Ambient     # toggles, each calling Set_AmbientSound etc.
//         Shaft: Settings Panel/Shafts
//         amplifyColor: Settings Panel/Grading
//         resolutionDrop: Settings Panel/Resolution   # lists; empty lists get the platform's entries
//         qualityDrop: Settings Panel/Quality
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace engine {
class Dropdown;
class Toggle;
}  // namespace engine

namespace vantor::game {

class Settings : public engine::Component {
public:
    engine::Handle<engine::Toggle> AmbientSound;
    engine::Handle<engine::Toggle> Shaft;
    engine::Handle<engine::Toggle> amplifyColor;
    engine::Handle<engine::Dropdown> resolutionDrop;
    engine::Handle<engine::Dropdown> qualityDrop;

    void Set_AmbientSound();
    void Set_Shaft();
    void Set_AmplifyColor();
    void SetQualityLevel();
    void SetResolution();
    void UpdateSettings() {}

    void Start() override;

    static void Reflect(engine::TypeBuilder<Settings>& t);

private:
    // Toggle changes are stored at the end of the frame, after every handler of the click has run.
    void ApplyAmbient(bool on);
    engine::Routine StoreAtEndOfFrame(engine::Handle<engine::Toggle> toggle, const char* key, bool ambient);
};

}  // namespace vantor::game
