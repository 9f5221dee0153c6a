#include "game/adverts/AdProvider.h"

#include "game/adverts/HouseAdProvider.h"
#include "game/menu/MenuKeys.h"
#include "host/prefs/Prefs.h"

namespace vantor::game {
namespace {

// Adverts turned off: banners stay hidden and interstitials never load, so a waiting show just waits.
class NoBanner final : public AdBanner {
public:
    void Load() override {}
    void Show() override {}
    void Hide() override {}
    bool visible() const override { return false; }
};

class NoInterstitial final : public AdInterstitial {
public:
    void Load() override {}
    bool IsLoaded() const override { return false; }
    void Show() override {}
};

class NoAdProvider final : public AdProvider {
public:
    std::unique_ptr<AdBanner> CreateBanner(const AdvertSettings&, engine::GameObject&) override {
        return std::make_unique<NoBanner>();
    }
    std::unique_ptr<AdInterstitial> CreateInterstitial(const AdvertSettings&) override {
        return std::make_unique<NoInterstitial>();
    }
};

}  // namespace

AdProvider& AdProvider::Current() {
    static NoAdProvider none;
    if (engine::Prefs::GetInt(keys::kNoAdverts) == 1) return none;
    return HouseAdProvider::Instance();
}

}  // namespace vantor::game
