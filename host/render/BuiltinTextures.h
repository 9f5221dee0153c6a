#pragma once
// Textures the engine draws itself, named "builtin/...": checker, grass, asphalt, concrete, helipad
// (a yellow circle and H on dark concrete), puff (a soft white disc for particles), rotordisc (a white
// disc whose alpha draws a rotor's blur: put it on a Plane under a translucent material) and white.
#include <string>

#include "host/render/ImageFile.h"

namespace engine {

class BuiltinTextures {
public:
    static bool IsBuiltin(const std::string& name) { return name.rfind("builtin/", 0) == 0; }
    // False for an unknown built-in name.
    static bool Make(const std::string& name, Image& out);
};

}  // namespace engine
