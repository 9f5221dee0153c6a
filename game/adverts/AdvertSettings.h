#pragma once
// The advert configuration: the unit identifiers an advertising network would serve, and the house
// adverts (pictures under assets/) that the desktop provider shows instead. Nothing here reaches the
// network.
//
//   asset: AdvertSettings
//   bannerUnit: house-banner
//   interstitialUnit: house-interstitial
//   bannerSize: [640, 80]                  # reference pixels, at the top of the screen
//   banners: [adverts/banner-rooftops.png, adverts/banner-night.png]
//   interstitials: [adverts/interstitial-city.png]
#include <string>
#include <vector>

#include "host/assets/Asset.h"
#include "host/math/Vector2.h"
#include "host/reflect/Reflect.h"

namespace vantor::game {

class AdvertSettings : public engine::Asset {
public:
    std::string bannerUnit;
    std::string interstitialUnit;
    engine::Vector2 bannerSize{640, 80};
    std::vector<std::string> banners;
    std::vector<std::string> interstitials;

    static void Reflect(engine::TypeBuilder<AdvertSettings>& t);
};

}  // namespace vantor::game
