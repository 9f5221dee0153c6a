#pragma once
// A camera of the menus that switches itself off in garage scenes, which bring their own.
//
//   - name: Menu Camera
//     components:
//       - type: Camera
//       - type: MenuCamera
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class MenuCamera : public engine::Component {
public:
    void Start() override;

    static void Reflect(engine::TypeBuilder<MenuCamera>&) {}
};

}  // namespace vantor::game
