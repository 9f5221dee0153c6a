#pragma once
// Full-screen adverts between levels. The component always holds one interstitial after start-up
// (loading, loaded or showing); closing it replaces it with a fresh one that starts loading at once.
// Asking to show starts a routine that shows the advert in the first frame in which it has loaded,
// waiting as long as needed; asking again while one waits adds nothing, so one request shows at most one
// advert.
//
//   - name: Adverts
//     components:
//       - {type: ReklamInterstitial, settings: config/adverts.yaml}
#include <memory>

#include "game/adverts/AdProvider.h"
#include "game/adverts/AdvertSettings.h"
#include "host/reflect/Reflect.h"
#include "host/runtime/Routine.h"
#include "host/scene/Component.h"

namespace vantor::game {

class ReklamInterstitial : public engine::Component {
public:
    static inline ReklamInterstitial* instance = nullptr;

    engine::AssetRef<AdvertSettings> settings;

    void YeniReklamAl();
    void ReklamAc(bool goster);
    void calistir();
    AdInterstitial* reklamObjesi() const { return reklamObjesi_.get(); }
    bool showPending() const { return pending_; }

    void Start() override;
    // Switching the component off ends its routines, and with them a waiting show.
    void OnDisable() override { pending_ = false; }
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<ReklamInterstitial>& t);

private:
    engine::Routine ReklamiGoster();
    std::unique_ptr<AdInterstitial> reklamObjesi_;
    bool pending_ = false;
};

}  // namespace vantor::game
