#include "game/menu/Statistics.h"

#include "game/menu/MenuKeys.h"
#include "host/prefs/Prefs.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"

namespace vantor::game {

using engine::Prefs;

void Statistics::Reflect(engine::TypeBuilder<Statistics>& t) {
    t.Field("TotalPassed", &Statistics::TotalPassed);
    t.Field("TotalFailed", &Statistics::TotalFailed);
    t.Field("PassedLevels", &Statistics::PassedLevels);
    t.Field("TotalCollisions", &Statistics::TotalCollisions);
    t.Field("TotalScores", &Statistics::TotalScores);
    t.Field("levelXpTXT", &Statistics::levelXpTXT);
    t.Field("levelXP", &Statistics::levelXP);
}

VANTOR_REGISTER_COMPONENT(Statistics)

namespace {
void ShowInt(const engine::Handle<engine::Text>& text, const char* key, const char* suffix = "") {
    if (text) text->SetText(std::to_string(Prefs::GetInt(key)) + suffix);
}
}  // namespace

void Statistics::Start() {
    ShowInt(TotalPassed, keys::kTotalPassed);
    ShowInt(TotalFailed, keys::kTotalFailed);
    ShowInt(PassedLevels, keys::kPassedLevels);
    ShowInt(TotalCollisions, keys::kTotalCollisions);
    ShowInt(TotalScores, keys::kCoins, " $");
    if (levelXP) {
        levelXP->SetValue(static_cast<float>(Prefs::GetInt(keys::kLevelXP)));
        if (levelXpTXT) {
            std::string shown;
            PlainNumber(levelXP->value, shown);
            levelXpTXT->SetText(shown);
        }
    }
}

}  // namespace vantor::game
