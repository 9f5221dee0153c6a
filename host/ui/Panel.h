#pragma once
// A filled rectangle behind other widgets (menus, dialogs, the finish panel), optionally textured. With
// `clipChildren` the widgets below it draw only inside its (unturned) rectangle: a window onto a strip
// that slides behind it, as a drum counter's digits do.
#include <string>

#include "host/math/Color.h"
#include "host/ui/Widget.h"

namespace engine {

class Panel : public Widget {
public:
    Color color{0.08f, 0.10f, 0.14f, 0.75f};
    std::string texture;
    float cornerRadius = 6;  // reference pixels
    bool clipChildren = false;

    static void Reflect(TypeBuilder<Panel>& t);
};

}  // namespace engine
