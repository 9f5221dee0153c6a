#pragma once
// The look of one mesh renderer. Every renderer owns its material, so changing one instance's colour
// never changes another's. Colours are linear RGBA; an alpha below 1 draws the surface blended (sorted
// back to front after the opaque ones). `emission` is added to the lit colour unshadowed (its alpha is
// ignored), so values above 1 glow. `texture` is an image under assets/ (PNG, JPEG) or one of the
// built-in patterns "builtin/checker", "builtin/grass", "builtin/asphalt", "builtin/concrete",
// "builtin/helipad"; it is multiplied by `color` and sampled at uv * mainTextureScale + mainTextureOffset.
// `opacity` scales the alpha on top of `color`: a surface whose colour a component animates (a rotor's
// blur disc fades in with its speed through the alpha) stays see-through at full colour.
//
//   material: {color: [0.15, 0.15, 0.15, 1], opacity: 0.4, texture: builtin/rotordisc}
#include <string>
#include <string_view>

#include "host/math/Color.h"
#include "host/math/Vector2.h"

namespace engine {

template <class T> struct TypeBuilder;

struct Material {
    Color color = Color::white();
    Color emission = Color::black();
    std::string texture;
    Vector2 mainTextureOffset{0, 0};
    Vector2 mainTextureScale{1, 1};
    float smoothness = 0.2f;  // 0 matte .. 1 glossy highlight
    float opacity = 1.0f;     // 0 invisible .. 1 as `color` says

    bool transparent() const { return color.a * opacity < 0.999f; }
    // Named colours: "_Color" and "_EmissionColor"; other names are ignored (and read black).
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;

    static void Reflect(TypeBuilder<Material>& t);
};

}  // namespace engine
