#include "host/ui/Panel.h"

namespace engine {

void Panel::Reflect(TypeBuilder<Panel>& t) {
    t.Base<Widget>();
    t.Field("color", &Panel::color);
    t.Field("texture", &Panel::texture);
    t.Field("cornerRadius", &Panel::cornerRadius);
    t.Field("clipChildren", &Panel::clipChildren);
}

VANTOR_REGISTER_COMPONENT(Panel)

}  // namespace engine
