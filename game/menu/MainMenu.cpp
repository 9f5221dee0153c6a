/*
 * Binds the menu buttons to their operations: LoadLevel hands the panel and scene name to
 * LoadingScreen, which also handles a null panel, and Exit asks the platform to quit.
 */
#include "game/menu/MainMenu.h"

#include "game/menu/LoadingScreen.h"
#include "host/platform/Platform.h"

namespace vantor::game {

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
    t.Field("Loading", &MainMenu::Loading);
    t.Operation("LoadLevel", &MainMenu::LoadLevel);
    t.Operation("Exit", &MainMenu::Exit);
}

VANTOR_REGISTER_COMPONENT(MainMenu)

void MainMenu::LoadLevel(const std::string& name) { LoadingScreen::ShowAndLoad(Loading.get(), name); }
void MainMenu::Exit() { engine::Platform::Quit(); }

}  // namespace vantor::game
