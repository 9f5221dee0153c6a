#include "game/menu/MenuCamera.h"

#include "host/runtime/Runtime.h"
#include "host/scene/Scene.h"

namespace vantor::game {

VANTOR_REGISTER_COMPONENT(MenuCamera)

void MenuCamera::Start() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (active && active->name.find("Garage") != std::string::npos) gameObject()->SetActive(false);
}

}  // namespace vantor::game
