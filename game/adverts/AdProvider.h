#pragma once
// What the advert components need of an advertising network, kept small so that a platform's own network
// can stand behind it: a top banner that loads, shows and hides, and an interstitial that loads, says
// whether it has loaded, shows full screen and reports its closing. All calls are on the main thread;
// the closing is reported from the frame loop, never from inside Show().
//
// The provider in use is the house provider (local pictures, no network) unless the preference
// "NoAdverts" holds 1, which turns every advert off: nothing loads and nothing is shown.
#include <functional>
#include <memory>

namespace engine {
class GameObject;
}

namespace vantor::game {

class AdvertSettings;

class AdBanner {
public:
    virtual ~AdBanner() = default;
    // Requests an advert; a loaded banner shows unless hidden.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool visible() const = 0;
};

class AdInterstitial {
public:
    virtual ~AdInterstitial() = default;
    virtual void Load() = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded advert; it stays on screen (across scene loads) until the player closes it.
    virtual void Show() = 0;
    // Called once when the shown advert has been closed. It may destroy this object.
    void SetClosedHandler(std::function<void()> handler) { onClosed_ = std::move(handler); }

protected:
    std::function<void()> onClosed_;
};

class AdProvider {
public:
    virtual ~AdProvider() = default;
    // A banner drawn below `owner` (it goes away with it).
    virtual std::unique_ptr<AdBanner> CreateBanner(const AdvertSettings& settings, engine::GameObject& owner) = 0;
    virtual std::unique_ptr<AdInterstitial> CreateInterstitial(const AdvertSettings& settings) = 0;

    // The provider for new adverts, following the "NoAdverts" preference.
    static AdProvider& Current();
};

}  // namespace vantor::game
