#pragma once
// A finish trigger for objects tagged "konum": one entering the volume shows `finish` and mutes the game
// (the global volume returns to 1 with the next scene). It keeps no score and writes no preference.
//
//   - type: parket                    # with a trigger collider on the same object
//     finish: UI/Arrived
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class parket : public engine::Component {
public:
    engine::Handle<engine::GameObject> finish;

    void OnTriggerEnter(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<parket>& t);
};

}  // namespace vantor::game
