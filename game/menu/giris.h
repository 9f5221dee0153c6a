#pragma once
// The main menu's own buttons: quit, rate the game on its store page, and the maker's other games. The
// addresses come from a links file.
//
//   - name: Menu
//     components:
//       - {type: giris, links: config/links.yaml}
#include "game/menu/GameLinks.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class giris : public engine::Component {
public:
    engine::AssetRef<GameLinks> links;

    void exitt();
    void rate();
    void more();

    static void Reflect(engine::TypeBuilder<giris>& t);
};

}  // namespace vantor::game
