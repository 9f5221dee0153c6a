#pragma once
// The main menu's utilities: first-run seeding of the preferences, the quit dialog on Escape, scene
// loading behind the loading screen, quality levels, links and quitting.
//
//   - name: Menu
//     components:
//       - type: MainUtility
//         muzik: Music            # audio source of the menu music
//         ayar: Menu/Volume       # music volume slider
//         Loading: Loading
//         exitMenu: Quit Dialog
//         startingScore: 1400
//         xx: 1280
//         yy: 720
//         fullScreen: false       # ask for a window of xx by yy instead of the full screen
//
// Debug builds also answer two development keys: "f9" erases every preference, "f10" adds 14000 coins.
#include <string>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class AudioSource;
class Slider;
}  // namespace engine

namespace vantor::game {

class MainUtility : public engine::Component {
public:
    engine::Handle<engine::AudioSource> muzik;
    engine::Handle<engine::Slider> ayar;
    engine::Handle<engine::GameObject> Loading;
    engine::Handle<engine::GameObject> exitMenu;
    int startingScore = 1400;
    int xx = 1280;
    int yy = 720;
    bool fullScreen = true;

    // The preferences of a fresh install; does nothing once "FirstRun" holds 3. True when it seeded.
    static bool SeedPreferences(int startingScore);

    void LoadLevel(const std::string& name);
    void high();
    void med();
    void low();
    void degis();
    void SetTrue(const engine::Value& target);
    void SetFalse(const engine::Value& target);
    void ToggleObject(const engine::Value& target);
    void OpenURL(const std::string& val);
    void Exit();

    void Awake() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<MainUtility>& t);

private:
    engine::GameObject* Target(const engine::Value& target) const;
};

}  // namespace vantor::game
