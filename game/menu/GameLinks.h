#pragma once
// The web addresses the menu opens: the game's own store page and the maker's page. Designers set them
// in a data file, never in code:
//
//   asset: GameLinks
//   store: "https://example.org/vantor/store"
//   maker: "https://example.org/vantor/maker"
//
// The platform opens only https:// addresses, each as one argument of the browser launcher.
#include <string>

#include "host/assets/Asset.h"
#include "host/reflect/Reflect.h"

namespace vantor::game {

class GameLinks : public engine::Asset {
public:
    std::string store;
    std::string maker;

    static void Reflect(engine::TypeBuilder<GameLinks>& t);
};

// Opens a configured address through the platform (the system browser); logs and does nothing when the
// address is missing.
void OpenLink(const std::string& url, const char* what);

}  // namespace vantor::game
