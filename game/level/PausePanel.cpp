/*
 * Derives the panel's visibility from the time scale in every late update, so no shown state is
 * kept between frames.
 */
#include "game/level/PausePanel.h"

#include "game/level/LevelScene.h"
#include "host/runtime/Time.h"

namespace vantor::game {

void PausePanel::LateUpdate() { SetShown(panel, engine::Time::timeScale == 0); }

void PausePanel::Reflect(engine::TypeBuilder<PausePanel>& t) { t.Field("panel", &PausePanel::panel); }

VANTOR_REGISTER_COMPONENT(PausePanel)

}  // namespace vantor::game
