#include "host/render/Material.h"

#include "host/reflect/Reflect.h"

namespace engine {

void Material::Reflect(TypeBuilder<Material>& t) {
    t.Field("color", &Material::color);
    t.Field("emission", &Material::emission);
    t.Field("texture", &Material::texture);
    t.Field("mainTextureOffset", &Material::mainTextureOffset);
    t.Field("mainTextureScale", &Material::mainTextureScale);
    t.Field("smoothness", &Material::smoothness);
    t.Field("opacity", &Material::opacity);
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == "_Color") color = c;
    else if (property == "_EmissionColor") emission = c;
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_Color") return color;
    if (property == "_EmissionColor") return emission;
    return Color::black();
}

}  // namespace engine
