#include "game/adverts/banner.h"

#include "host/runtime/Log.h"

namespace vantor::game {

void banner::Reflect(engine::TypeBuilder<banner>& t) {
    t.Field("settings", &banner::settings);
    t.Field("reklamDurumu", &banner::reklamDurumu);
    t.Operation("bannerkapat", &banner::bannerkapat);
    t.Operation("bannerac", &banner::bannerac);
}

VANTOR_REGISTER_COMPONENT(banner)

void banner::Start() {
    instance = this;
    if (!settings) {
        engine::Log::Warning("banner on '" + gameObject()->path() + "' has no advert settings; no banner is shown");
        return;
    }
    reklamObjesi_ = AdProvider::Current().CreateBanner(*settings, *gameObject());
    reklamObjesi_->Load();
}

// One banner view per component: it goes with the component, so menus loaded again never stack banners.
void banner::OnDestroy() {
    reklamObjesi_.reset();
    if (instance == this) instance = nullptr;
}

void banner::bannerkapat() {
    if (reklamObjesi_) reklamObjesi_->Hide();
}

void banner::bannerac() {
    if (reklamObjesi_) reklamObjesi_->Show();
}

}  // namespace vantor::game
