#pragma once
// The desktop's advertising: house adverts from pictures shipped under assets/ (see AdvertSettings.h),
// shown with the same rules a network's adverts follow. Each load takes the next picture of its list in
// turn and is ready one frame later, as a network's answer would be; a picture that is missing fails the
// load (logged) and is not retried until the next load.
//
// A shown interstitial covers the screen with its picture and a close button, and holds the game clock
// (time scale 0) until closed. It stays on screen across scene loads, as a platform's advert window
// does: choosing a level shows it over the level, whose clock starts once the player closes it.
#include <string>

#include "game/adverts/AdProvider.h"

namespace engine {
class Scene;
}

namespace vantor::game {

class HouseAdProvider : public AdProvider {
public:
    static HouseAdProvider& Instance();

    std::unique_ptr<AdBanner> CreateBanner(const AdvertSettings& settings, engine::GameObject& owner) override;
    std::unique_ptr<AdInterstitial> CreateInterstitial(const AdvertSettings& settings) override;

    // The interstitial on screen, if any (its picture), and closing it as its close button does.
    static bool interstitialShowing();
    static std::string interstitialPicture();
    static void CloseInterstitial();
    // The next picture a list hands out (the rotation is shared by every banner or interstitial).
    static std::string NextPicture(const std::vector<std::string>& pictures, size_t& turn);
};

}  // namespace vantor::game
