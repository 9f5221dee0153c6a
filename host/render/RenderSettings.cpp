#include "host/render/RenderSettings.h"

#include "host/runtime/Runtime.h"
#include "host/scene/Scene.h"

namespace engine {

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
    t.Field("skyColor", &RenderSettings::skyColor);
    t.Field("horizonColor", &RenderSettings::horizonColor);
    t.Field("groundColor", &RenderSettings::groundColor);
    t.Field("ambientIntensity", &RenderSettings::ambientIntensity);
    t.Field("fog", &RenderSettings::fog);
    t.Field("fogColor", &RenderSettings::fogColor);
    t.Field("fogDensity", &RenderSettings::fogDensity);
    t.Field("distantGroundColor", &RenderSettings::distantGroundColor);
    t.Field("groundLevel", &RenderSettings::groundLevel);
}

VANTOR_REGISTER_COMPONENT(RenderSettings)

const RenderSettings& RenderSettings::Current() {
    static const RenderSettings defaults;
    Scene* scene = SceneManager::GetActiveScene();
    if (scene)
        if (RenderSettings* s = scene->FindObjectOfType<RenderSettings>()) return *s;
    return defaults;
}

}  // namespace engine
