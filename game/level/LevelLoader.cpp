/*
 * Runs once, as the component wakes: every listed layout is hidden before the stored index is
 * checked, so a bad index leaves none on display, and only then is the chosen one shown.
 */
#include "game/level/LevelLoader.h"

#include "game/level/LevelScene.h"
#include "game/level/LevelText.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"

namespace vantor::game {

void LevelLoader::Awake() {
    for (const auto& level : Levels) SetShown(level, false);
    const int id = engine::Prefs::GetInt(keys::kLevelId);
    // With three layouts the indices 0 to 2 pass, while -1 and 3 are logged.
    if (id < 0 || id >= static_cast<int>(Levels.size())) {
        engine::Log::Error("Level " + std::to_string(id) + " does not exist: this scene has " +
                           std::to_string(Levels.size()) + " levels (0 to " + std::to_string(Levels.size() - 1) + ")");
        return;
    }
    SetShown(Levels[static_cast<size_t>(id)], true);
}

void LevelLoader::Reflect(engine::TypeBuilder<LevelLoader>& t) { t.Field("Levels", &LevelLoader::Levels); }

VANTOR_REGISTER_COMPONENT(LevelLoader)

}  // namespace vantor::game
