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
    if (text) text->text = std::to_string(Prefs::GetInt(key)) + suffix;
}
}  // namespace

void Statistics::Start() {
    ShowInt(TotalPassed, keys::TotalPassed);
    ShowInt(TotalFailed, keys::TotalFailed);
    ShowInt(PassedLevels, keys::PassedLevels);
    ShowInt(TotalCollisions, keys::TotalCollisions);
    ShowInt(TotalScores, keys::Coins, " $");
    if (levelXP) {
        levelXP->SetValue(static_cast<float>(Prefs::GetInt(keys::LevelXP)));
        if (levelXpTXT) levelXpTXT->text = PlainNumber(levelXP->value);
    }
}

}  // namespace vantor::game
