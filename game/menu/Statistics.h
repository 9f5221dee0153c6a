#pragma once
// The statistics panel: the game's counters as stored in the preferences, read once when the menu starts.
//
//   - name: Statistics
//     components:
//       - type: Statistics
//         TotalPassed: Stats/Passed        # text widgets
//         TotalFailed: Stats/Failed
//         PassedLevels: Stats/Unlocked
//         TotalCollisions: Stats/Collisions
//         TotalScores: Stats/Coins         # shows "1400 $"
//         levelXpTXT: Stats/XP
//         levelXP: Stats/XP Bar            # slider, clamped to its range
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace vantor::game {

class Statistics : public engine::Component {
public:
    engine::Handle<engine::Text> TotalPassed;
    engine::Handle<engine::Text> TotalFailed;
    engine::Handle<engine::Text> PassedLevels;
    engine::Handle<engine::Text> TotalCollisions;
    engine::Handle<engine::Text> TotalScores;
    engine::Handle<engine::Text> levelXpTXT;
    engine::Handle<engine::Slider> levelXP;

    void Start() override;

    static void Reflect(engine::TypeBuilder<Statistics>& t);
};

}  // namespace vantor::game
