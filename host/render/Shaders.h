#pragma once
// GLSL 3.30 sources of the renderer.
namespace engine::shaders {

// Slow brightness variation of tiled ground in world space, shared by the lit surfaces and the sky's
// continuation of the ground so the two match where a ground mesh ends.
#define VANTOR_GLSL_GROUND_NOISE \
    "float Hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }\n" \
    "float Noise(vec2 p) {\n" \
    "    vec2 i = floor(p), f = fract(p);\n" \
    "    f = f * f * (3.0 - 2.0 * f);\n" \
    "    return mix(mix(Hash(i), Hash(i + vec2(1, 0)), f.x), mix(Hash(i + vec2(0, 1)), Hash(i + vec2(1, 1)), f.x), f.y);\n" \
    "}\n" \
    "float GroundVariation(vec2 xz) { return 0.84 + 0.32 * (0.6 * Noise(xz / 90.0) + 0.4 * Noise(xz / 23.0)); }\n"


inline constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform sampler2D uTexture;
uniform vec2 uTextureOffset;
uniform vec2 uTextureScale;
uniform float uSmoothness;
uniform vec3 uCameraPosition;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColor;
uniform int uShadowMode;      // 0 none, 1 hard, 2 soft
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFarFade;       // distance at which everything has faded into the fog
uniform int uLightCount;
uniform vec4 uLightPosition[8];   // xyz position, w range
uniform vec4 uLightColor[8];      // rgb colour x intensity
uniform vec4 uLightSpot[8];       // xyz direction, w cos(half angle) (-2 for point lights)

float SunShadow(vec3 n) {
    if (uShadowMode == 0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0015 * (1.0 - dot(n, uSunDirection)), 0.0005);
    if (uShadowMode == 1) return texture(uShadowMap, vec3(p.xy, p.z - bias));
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - bias));
    return sum / 9.0;
}

)" VANTOR_GLSL_GROUND_NOISE R"(
void main() {
    vec2 uv = vUv * uTextureScale + uTextureOffset;
    vec4 texel = texture(uTexture, uv);
    // A texture repeated many times over a surface shows its tiling from afar: where a pixel spans a
    // sizeable part of a tile, fade to the texture's mean colour, and let slow noise in world space
    // vary the brightness of tiled surfaces so the far field is not one flat colour.
    vec2 span = fwidth(uv);
    float far = smoothstep(0.04, 0.3, max(span.x, span.y));
    texel = mix(texel, textureLod(uTexture, vec2(0.5), 16.0), far);
    if (max(uTextureScale.x, uTextureScale.y) > 4.0) {
        texel.rgb *= GroundVariation(vWorld.xz);
    }
    vec4 albedo = uColor * texel;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
    float shininess = mix(8.0, 128.0, uSmoothness);
    vec3 light = ambient;
    float sunDiffuse = max(dot(n, uSunDirection), 0.0);
    vec3 h = normalize(uSunDirection + v);
    float shadow = SunShadow(n);
    light += uSunColor * (sunDiffuse + uSmoothness * pow(max(dot(n, h), 0.0), shininess) * step(0.0, sunDiffuse)) * shadow;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float range = max(uLightPosition[i].w, 1e-3);
        float fall = clamp(1.0 - (d * d) / (range * range), 0.0, 1.0);
        fall *= fall;
        if (uLightSpot[i].w > -1.5) {
            float c = dot(-l, normalize(uLightSpot[i].xyz));
            fall *= smoothstep(uLightSpot[i].w, mix(uLightSpot[i].w, 1.0, 0.25), c);
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * fall;
    }
    vec3 color = albedo.rgb * light + uEmission;
    float dist = length(uCameraPosition - vWorld);
    float fog = 1.0 - exp(-pow(uFogDensity * dist, 2.0));
    fog = max(fog, smoothstep(uFarFade * 0.6, uFarFade, dist));
    fragColor = vec4(mix(color, uFogColor, fog), albedo.a);
}
)";

inline constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

inline constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uCameraPosition;
uniform vec3 uSkyColor;
uniform vec3 uHorizonColor;
uniform vec3 uDistantGround;  // albedo, lit here as an upward-facing lit surface is
uniform vec3 uSkyAmbient;
uniform float uGroundLevel;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform float uFarFade;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
)" VANTOR_GLSL_GROUND_NOISE R"(
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCameraPosition);
    float up = dir.y;
    vec3 sky;
    if (up >= 0.0) {
        // The haze at the horizon is the fog's colour, so the fogged ground meets it without a seam.
        sky = mix(mix(uFogColor, uHorizonColor, smoothstep(0.0, 0.04, up)), uSkyColor, pow(up, 0.45));
    } else {
        // The ground plane continued: where the ray meets it, fogged as the lit surfaces are.
        float height = max(uCameraPosition.y - uGroundLevel, 0.5);
        float dist = height / max(-up, 1e-5);
        float fog = 1.0 - exp(-pow(uFogDensity * dist, 2.0));
        fog = max(fog, smoothstep(uFarFade * 0.6, uFarFade, dist));
        // Lit as the lit shader lights an upward-facing surface of the default smoothness (0.2).
        vec3 h = normalize(uSunDirection - dir);
        float sunUp = max(uSunDirection.y, 0.0);
        vec3 lit = uDistantGround * (uSkyAmbient + uSunColor * (sunUp + 0.2 * pow(max(h.y, 0.0), 32.0) * step(0.0, sunUp)));
        lit *= GroundVariation(uCameraPosition.xz + dir.xz * dist);
        sky = mix(lit, uFogColor, fog);
    }
    float sun = max(dot(dir, uSunDirection), 0.0);
    sky += uSunColor * (pow(sun, 900.0) * 4.0 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(sky, 1.0);
}
)";

inline constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPosition;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* kParticleFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uAdditive;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    float dist = length(uCameraPosition - vWorld);
    float fog = 1.0 - exp(-pow(uFogDensity * dist, 2.0));
    if (uAdditive == 1) c.rgb *= (1.0 - fog) * c.a;
    else c.rgb = mix(c.rgb, uFogColor, fog);
    fragColor = c;
}
)";

}  // namespace engine::shaders
