#pragma once
// Shows the one level layout whose index the preference "TruckLevelID" holds and hides every other. It
// acts as the scene wakes, so only the chosen layout's components ever start. An index without a layout
// leaves all hidden and logs an error naming the index and the number of layouts.
//
//   - type: LevelLoader
//     Levels: [Levels/Level0, Levels/Level1, Levels/Level2]
#include <vector>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class LevelLoader : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> Levels;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<LevelLoader>& t);
};

}  // namespace vantor::game
