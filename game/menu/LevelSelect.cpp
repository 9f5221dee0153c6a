#include "game/menu/LevelSelect.h"

#include <algorithm>

#include "game/adverts/ReklamInterstitial.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/MenuKeys.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/ui/Text.h"

namespace vantor::game {

using engine::Prefs;

void LevelSelect::Reflect(engine::TypeBuilder<LevelSelect>& t) {
    t.Field("Locks", &LevelSelect::Locks);
    t.Field("temp", &LevelSelect::temp);
    t.Field("star1Level", &LevelSelect::star1Level);
    t.Field("star2Level", &LevelSelect::star2Level);
    t.Field("star3Level", &LevelSelect::star3Level);
    t.Field("bestTime", &LevelSelect::bestTime);
    t.Field("loading", &LevelSelect::loading);
    t.Field("tempID", &LevelSelect::tempID);
    t.Field("currentMenu", &LevelSelect::currentMenu);
    t.Field("nextMenu", &LevelSelect::nextMenu);
    t.Field("selectDialog", &LevelSelect::selectDialog);
    t.Operation("SelectLevel", &LevelSelect::SelectLevel);
    t.Operation("SelectLevelNow", &LevelSelect::SelectLevelNow);
}

VANTOR_REGISTER_COMPONENT(LevelSelect)

namespace {
void SetShown(const std::vector<engine::Handle<engine::GameObject>>& list, size_t i, bool shown) {
    if (i < list.size() && list[i]) list[i]->SetActive(shown);
}
}  // namespace

void LevelSelect::Start() {
    temp = Prefs::GetInt(keys::kLevelNum);
    engine::Log::Info("suanki level" + std::to_string(temp));
    // More unlocks than lock images (the last level finished, or progress from a longer level list)
    // simply lifts every lock.
    size_t lifted = static_cast<size_t>(std::clamp(temp, 0, static_cast<int>(Locks.size())));
    for (size_t i = 0; i < lifted; ++i) SetShown(Locks, i, false);

    for (size_t i = 0; i < bestTime.size(); ++i) {
        int level = static_cast<int>(i);
        if (bestTime[i]) {
            std::string shown;
            MinutesSecondsText(Prefs::GetFloat(IndexedKey(keys::kMinutes, level)),
                               Prefs::GetFloat(IndexedKey(keys::kSeconds, level)), shown);
            bestTime[i]->SetText(shown);
        }
        int rating = Prefs::GetInt(IndexedKey(keys::kStar, level));
        // A rating outside 0..3 was not written by the game: leave the stars as the designer placed them.
        if (rating < 0 || rating > 3) continue;
        SetShown(star1Level, i, rating >= 1);
        SetShown(star2Level, i, rating >= 2);
        SetShown(star3Level, i, rating >= 3);
    }
}

void LevelSelect::SelectLevel(int id) {
    // A locked level does nothing; nor does a negative index, which no level has.
    if (id > temp || id < 0) return;
    tempID = id;
    Prefs::SetInt(keys::kLevelId, id);
    LoadingScreen::ShowAndLoad(loading.get(), "city");
    if (ReklamInterstitial* adverts = ReklamInterstitial::instance) adverts->calistir();
}

void LevelSelect::SelectLevelNow() { Prefs::SetInt(keys::kLevelId, tempID); }

}  // namespace vantor::game
