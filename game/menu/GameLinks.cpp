/*
 * Exposes the configured addresses to the asset system and opens one on request.
 */
#include "game/menu/GameLinks.h"

#include "host/platform/Platform.h"
#include "host/runtime/Log.h"

namespace vantor::game {

void GameLinks::Reflect(engine::TypeBuilder<GameLinks>& t) {
    t.Field("store", &GameLinks::store);
    t.Field("maker", &GameLinks::maker);
}

void OpenLink(const std::string& url, const char* what) {
    // Checked first so that an empty address never reaches the platform; what only names the page
    // in the warning.
    if (url.empty()) {
        engine::Log::Warning(std::string("No address configured for the ") + what + " page");
        return;
    }
    engine::Platform::OpenURL(url);
}

VANTOR_REGISTER_ASSET(GameLinks)

}  // namespace vantor::game
