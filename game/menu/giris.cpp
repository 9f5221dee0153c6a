#include "game/menu/giris.h"

#include "host/platform/Platform.h"

namespace vantor::game {

void giris::Reflect(engine::TypeBuilder<giris>& t) {
    t.Field("links", &giris::links);
    t.Operation("exitt", &giris::exitt);
    t.Operation("rate", &giris::rate);
    t.Operation("more", &giris::more);
}

VANTOR_REGISTER_COMPONENT(giris)

void giris::exitt() { engine::Platform::Quit(); }
void giris::rate() { OpenLink(links ? links->store : std::string(), "store"); }
void giris::more() { OpenLink(links ? links->maker : std::string(), "maker"); }

}  // namespace vantor::game
