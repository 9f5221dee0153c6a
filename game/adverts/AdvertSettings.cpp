#include "game/adverts/AdvertSettings.h"

namespace vantor::game {

void AdvertSettings::Reflect(engine::TypeBuilder<AdvertSettings>& t) {
    t.Field("bannerUnit", &AdvertSettings::bannerUnit);
    t.Field("interstitialUnit", &AdvertSettings::interstitialUnit);
    t.Field("bannerSize", &AdvertSettings::bannerSize);
    t.Field("banners", &AdvertSettings::banners);
    t.Field("interstitials", &AdvertSettings::interstitials);
}

VANTOR_REGISTER_ASSET(AdvertSettings)

}  // namespace vantor::game
