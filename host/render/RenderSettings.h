#pragma once
// Sky, ambient light and fog of a scene: put one on any object (the first found in the active scene
// counts; without one the defaults below hold). The sky shades from `horizonColor` to `skyColor` at the
// zenith, with a sun disc in the sun light's direction. Fog is exponential squared with `fogDensity`
// per metre, blending towards `fogColor`; the draw distance of the quality level thins it out further
// near the far plane. Below the horizon the sky draws a ground plane at `groundLevel` in
// `distantGroundColor` (an albedo, lit by sky and sun) under the same fog, so where the scene's ground mesh ends (or the far plane cuts
// it) the land runs on to the horizon without an edge.
//
//   - type: RenderSettings
//     skyColor: [0.22, 0.45, 0.85, 1]
//     fogColor: [0.72, 0.80, 0.90, 1]
//     fogDensity: 0.002
//     distantGroundColor: [0.30, 0.52, 0.18, 1]
#include "host/math/Color.h"
#include "host/reflect/Reflect.h"
#include "host/scene/Component.h"

namespace engine {

class RenderSettings : public Component {
public:
    Color skyColor{0.25f, 0.48f, 0.85f, 1};
    Color horizonColor{0.70f, 0.80f, 0.92f, 1};
    Color groundColor{0.35f, 0.33f, 0.30f, 1};  // ambient from below
    float ambientIntensity = 0.45f;
    bool fog = true;
    Color fogColor{0.70f, 0.78f, 0.88f, 1};
    float fogDensity = 0.0025f;
    Color distantGroundColor{0.30f, 0.52f, 0.18f, 1};  // the grass texture's mean
    float groundLevel = 0;  // m, world height of the ground the sky continues

    // The active scene's settings, or the defaults.
    static const RenderSettings& Current();

    static void Reflect(TypeBuilder<RenderSettings>& t);
};

}  // namespace engine
