#pragma once
// The banner advert at the top of the screen: created and loaded when the component starts, hidden and
// shown again by scene buttons, and removed with the component.
//
//   - name: Adverts
//     components:
//       - {type: banner, settings: config/adverts.yaml}
#include <memory>

#include "game/adverts/AdProvider.h"
#include "game/adverts/AdvertSettings.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace vantor::game {

class banner : public engine::Component {
public:
    static inline banner* instance = nullptr;

    engine::AssetRef<AdvertSettings> settings;
    bool reklamDurumu = false;

    void bannerkapat();
    void bannerac();
    AdBanner* reklamObjesi() const { return reklamObjesi_.get(); }

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<banner>& t);

private:
    std::unique_ptr<AdBanner> reklamObjesi_;
};

}  // namespace vantor::game
