#include "game/adverts/ReklamInterstitial.h"

#include "host/runtime/Log.h"

namespace vantor::game {

void ReklamInterstitial::Reflect(engine::TypeBuilder<ReklamInterstitial>& t) {
    t.Field("settings", &ReklamInterstitial::settings);
    t.Operation("YeniReklamAl", &ReklamInterstitial::YeniReklamAl);
    t.Operation("ReklamAc", &ReklamInterstitial::ReklamAc);
    t.Operation("calistir", &ReklamInterstitial::calistir);
}

VANTOR_REGISTER_COMPONENT(ReklamInterstitial)

void ReklamInterstitial::Start() {
    YeniReklamAl();
    instance = this;
}

void ReklamInterstitial::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void ReklamInterstitial::YeniReklamAl() {
    if (!settings) {
        engine::Log::Warning("ReklamInterstitial on '" + gameObject()->path() + "' has no advert settings");
        return;
    }
    reklamObjesi_ = AdProvider::Current().CreateInterstitial(*settings);
    // The closing may come after this component is gone (the advert outlives the menu scene).
    engine::Handle<ReklamInterstitial> self(this);
    reklamObjesi_->SetClosedHandler([self] {
        if (ReklamInterstitial* owner = self.get()) owner->YeniReklamAl();
    });
    reklamObjesi_->Load();
}

void ReklamInterstitial::ReklamAc(bool goster) {
    if (!goster) return;
    engine::Log::Info("Çalıştı");
    calistir();
}

void ReklamInterstitial::calistir() {
    if (pending_) return;
    StartCoroutine(ReklamiGoster());
}

engine::Routine ReklamInterstitial::ReklamiGoster() {
    pending_ = true;
    while (!(reklamObjesi_ && reklamObjesi_->IsLoaded())) co_await engine::NextFrame{};
    pending_ = false;
    reklamObjesi_->Show();
}

}  // namespace vantor::game
