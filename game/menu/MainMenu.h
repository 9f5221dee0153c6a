#pragma once
// Scene buttons that leave the menu: load a scene by name behind the loading panel, or quit.
//
//   - name: Menu
//     components:
//       - {type: MainMenu, Loading: Loading}
#include <string>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class MainMenu : public engine::Component {
public:
    engine::Handle<engine::GameObject> Loading;

    void LoadLevel(const std::string& name);
    void Exit();

    static void Reflect(engine::TypeBuilder<MainMenu>& t);
};

}  // namespace vantor::game
