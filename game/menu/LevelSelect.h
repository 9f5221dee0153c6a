#pragma once
// The level select: one button per level with its lock, up to three stars and its best remaining time,
// drawn once from the preferences when the menu starts. "TruckLevelNum" = n opens levels 0 to n; a
// locked level's button does nothing. Choosing a level stores it in "TruckLevelID", loads "city" behind
// the loading panel and asks for an interstitial advert.
//
//   - name: Level Select
//     components:
//       - type: LevelSelect
//         Locks: [Levels/L1/Lock, Levels/L2/Lock]          # entry i covers the button of level i + 1
//         star1Level: [Levels/L0/Star1, Levels/L1/Star1, Levels/L2/Star1]
//         star2Level: [Levels/L0/Star2, Levels/L1/Star2, Levels/L2/Star2]
//         star3Level: [Levels/L0/Star3, Levels/L1/Star3, Levels/L2/Star3]
//         bestTime: [Levels/L0/Best, Levels/L1/Best, Levels/L2/Best]   # one per level button
//         loading: Loading
#include <vector>

#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Text;
}

namespace vantor::game {

class LevelSelect : public engine::Component {
public:
    std::vector<engine::Handle<engine::GameObject>> Locks;
    int temp = 0;
    std::vector<engine::Handle<engine::GameObject>> star1Level;
    std::vector<engine::Handle<engine::GameObject>> star2Level;
    std::vector<engine::Handle<engine::GameObject>> star3Level;
    std::vector<engine::Handle<engine::Text>> bestTime;
    engine::Handle<engine::GameObject> loading;
    int tempID = 0;
    engine::Handle<engine::GameObject> currentMenu;
    engine::Handle<engine::GameObject> nextMenu;
    engine::Handle<engine::GameObject> selectDialog;

    void SelectLevel(int id);
    void SelectLevelNow();

    void Start() override;

    static void Reflect(engine::TypeBuilder<LevelSelect>& t);
};

}  // namespace vantor::game
