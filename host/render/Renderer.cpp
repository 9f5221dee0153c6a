#include "host/render/Renderer.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "host/assets/AssetDatabase.h"
#include "host/platform/Platform.h"
#include "host/render/BuiltinTextures.h"
#include "host/render/Camera.h"
#include "host/render/ImageFile.h"
#include "host/render/Light.h"
#include "host/render/MeshData.h"
#include "host/render/MeshRenderer.h"
#include "host/render/ModelLoader.h"
#include "host/render/ParticleSystem.h"
#include "host/render/PoseHistory.h"
#include "host/render/RenderMath.h"
#include "host/render/RenderSettings.h"
#include "host/render/Shaders.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"

namespace engine {
namespace {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei count = 0;
    Color baseColor = Color::white();
    bool ok() const { return count > 0; }
};

struct Program {
    GLuint id = 0;
    // Keyed by the string literals the renderer passes, so looking a name up allocates nothing.
    std::map<std::string_view, GLint> locations;
    GLint operator[](const char* name) {
        auto it = locations.find(name);
        if (it != locations.end()) return it->second;
        return locations[name] = glGetUniformLocation(id, name);
    }
};

struct QualitySettings {
    int shadowSize;
    float shadowDistance;
    int samples;
    float drawDistance;
};

QualitySettings Quality() {
    switch (Platform::qualityLevel()) {
        case 0: return {0, 0, 0, 0.5f};
        case 1: return {1024, 60, 2, 0.75f};
        default: return {2048, 120, 4, 1.0f};
    }
}

struct ParticleVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct State {
    bool ready = false;
    Program lit, depth, sky, particles;
    GLuint skyVao = 0;
    GLuint particleVao = 0, particleVbo = 0;
    std::array<GpuMesh, 6> primitives;
    std::map<std::string, GpuMesh> models;
    std::set<std::string> failedModels;
    std::map<std::string, GpuMesh> terrains;
    std::map<std::string, GLuint> textures;
    GLuint white = 0;
    GLuint shadowFbo = 0, shadowMap = 0;
    int shadowSize = 0;
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    int msaaWidth = 0, msaaHeight = 0, msaaSamples = 0;
    std::vector<Camera*> cameras;
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<ParticleSystem*> systems;
    std::vector<std::pair<float, MeshRenderer*>> transparent;
    std::vector<ParticleVertex> particleVertices;
};

State& S() {
    static State s;
    return s;
}

GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buffer[2048];
        glGetShaderInfoLog(s, sizeof buffer, nullptr, buffer);
        log += buffer;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

bool Link(Program& p, const char* vs, const char* fs, const char* name) {
    std::string log;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log), f = Compile(GL_FRAGMENT_SHADER, fs, log);
    if (!v || !f) {
        Log::Error(std::string("Renderer: shader '") + name + "' does not compile: " + log);
        return false;
    }
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buffer[2048];
        glGetProgramInfoLog(p.id, sizeof buffer, nullptr, buffer);
        Log::Error(std::string("Renderer: shader '") + name + "' does not link: " + buffer);
        return false;
    }
    return true;
}

GpuMesh Upload(const MeshData& m) {
    GpuMesh g;
    if (m.indices.empty()) return g;
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(6 * sizeof(float)));
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(m.indices.size());
    return g;
}

void Free(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g = GpuMesh{};
}

GLuint UploadTexture(const Image& img) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

const GpuMesh* MeshFor(const MeshRenderer& r) {
    State& s = S();
    using M = MeshRenderer::Mesh;
    if (r.mesh == M::Model) {
        if (r.model.empty()) return nullptr;
        if (auto it = s.models.find(r.model); it != s.models.end()) return &it->second;
        if (s.failedModels.count(r.model)) return nullptr;
        std::string error;
        std::string full = AssetDatabase::Instance().Resolve(r.model, error);
        MeshData data;
        Color base;
        if (full.empty() || !ModelLoader::Load(full, data, base, error)) {
            Log::Error("Model '" + r.model + "' on '" + r.gameObject()->path() + "': " + error);
            s.failedModels.insert(r.model);
            return nullptr;
        }
        GpuMesh g = Upload(data);
        g.baseColor = base;
        return &(s.models[r.model] = g);
    }
    if (r.mesh == M::Terrain) {
        std::string key = r.heightMap + "#" + std::to_string(r.terrainSeed) + "#" + std::to_string(r.terrainResolution);
        if (auto it = s.terrains.find(key); it != s.terrains.end()) return &it->second;
        return &(s.terrains[key] = Upload(MeshBuilder::Terrain(r)));
    }
    size_t i = static_cast<size_t>(r.mesh);
    if (i >= s.primitives.size()) return nullptr;
    if (!s.primitives[i].ok()) s.primitives[i] = Upload(MeshBuilder::Primitive(r.mesh));
    return &s.primitives[i];
}

void SetColor3(GLint loc, Color c, float scale = 1.0f) { glUniform3f(loc, c.r * scale, c.g * scale, c.b * scale); }
void SetMat4(GLint loc, const glm::mat4& m) { glUniformMatrix4fv(loc, 1, GL_FALSE, glm::value_ptr(m)); }

// The world matrix to draw with: an object under a physics body follows the body's interpolated pose.
glm::mat4 DrawMatrix(const Transform& t, const PoseHistory* history, float alpha) {
    glm::mat4 model = ModelMatrix(t);
    if (!history) return model;
    for (const GameObject* g = t.gameObject(); g; g = g->parent()) {
        Vector3 p;
        Quaternion q;
        if (history->Interpolated(*g, alpha, p, q)) {
            glm::mat4 actual = PoseMatrix(g->transform().position(), g->transform().rotation(), {1, 1, 1});
            return PoseMatrix(p, q, {1, 1, 1}) * glm::inverse(actual) * model;
        }
    }
    return model;
}

void EnsureShadowMap(int size) {
    State& s = S();
    if (s.shadowSize == size) return;
    if (s.shadowMap) glDeleteTextures(1, &s.shadowMap);
    if (s.shadowFbo) glDeleteFramebuffers(1, &s.shadowFbo);
    s.shadowMap = s.shadowFbo = 0;
    s.shadowSize = size;
    if (size <= 0) return;
    glGenTextures(1, &s.shadowMap);
    glBindTexture(GL_TEXTURE_2D, s.shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // Made in the middle of a frame: the frame's target (the multisampled buffer) stays bound after,
    // or the first frame's scene would be drawn where the final blit overwrites it.
    GLint target = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    glGenFramebuffers(1, &s.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, s.shadowMap, 0);
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
}

// The multisampled target of the scene; false when multisampling is off or unavailable.
bool EnsureMsaa(int width, int height, int samples) {
    State& s = S();
    if (samples <= 0) return false;
    if (s.msaaFbo && s.msaaWidth == width && s.msaaHeight == height && s.msaaSamples == samples) return true;
    if (s.msaaFbo) {
        glDeleteFramebuffers(1, &s.msaaFbo);
        glDeleteRenderbuffers(1, &s.msaaColor);
        glDeleteRenderbuffers(1, &s.msaaDepth);
    }
    glGenFramebuffers(1, &s.msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, s.msaaFbo);
    glGenRenderbuffers(1, &s.msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, s.msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, s.msaaColor);
    glGenRenderbuffers(1, &s.msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, s.msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, s.msaaDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s.msaaWidth = width;
    s.msaaHeight = height;
    s.msaaSamples = samples;
    if (!complete) {
        Log::Warning("Renderer: no " + std::to_string(samples) + "x multisampling here; drawing without it");
        glDeleteFramebuffers(1, &s.msaaFbo);
        s.msaaFbo = 0;
    }
    return s.msaaFbo != 0;
}

template <class T>
void Gather(Scene& scene, std::vector<T*>& out) {
    out.clear();
    for (const auto& root : scene.roots()) root->GetComponentsInChildren(out);
    out.erase(std::remove_if(out.begin(), out.end(), [](T* c) { return !c->enabled; }), out.end());
}

struct Sun {
    Vector3 toSun{0.3f, 0.8f, -0.5f};
    Color color{0, 0, 0, 1};
    Light::Shadows shadows = Light::Shadows::None;
};

Sun FindSun(const std::vector<Light*>& lights) {
    Sun sun;
    sun.toSun = sun.toSun.normalized();
    Light* chosen = nullptr;
    for (Light* l : lights)
        if (l->type == Light::Type::Directional && (!chosen || (chosen->shadows == Light::Shadows::None && l->shadows != Light::Shadows::None)))
            chosen = l;
    if (chosen) {
        sun.toSun = -(chosen->transform()->forward());
        sun.color = chosen->color * chosen->intensity;
        sun.shadows = chosen->shadows;
    }
    return sun;
}

void DrawMesh(const GpuMesh& g) {
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
}

void DrawCamera(Camera& cam, int width, int height, const Sun& sun, const QualitySettings& q, const PoseHistory* history,
                float alpha) {
    State& s = S();
    const RenderSettings& env = RenderSettings::Current();
    float aspect = cam.ResolvedAspect({static_cast<float>(width), static_cast<float>(height)});
    float farPlane = std::max(cam.nearClipPlane * 2, cam.farClipPlane * q.drawDistance);
    glm::mat4 view = ViewMatrix(cam);
    glm::mat4 proj = ProjectionMatrix(cam.fieldOfView, aspect, cam.nearClipPlane, farPlane);
    glm::mat4 viewProj = proj * view;
    Vector3 eye = cam.transform()->position();

    switch (cam.clearFlags) {
        case Camera::ClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Skybox:
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glUseProgram(s.sky.id);
            SetMat4(s.sky["uInverseViewProjection"], glm::inverse(viewProj));
            glUniform3f(s.sky["uCameraPosition"], eye.x, eye.y, eye.z);
            SetColor3(s.sky["uSkyColor"], env.skyColor);
            SetColor3(s.sky["uHorizonColor"], env.horizonColor);
            SetColor3(s.sky["uDistantGround"], env.distantGroundColor);
            SetColor3(s.sky["uSkyAmbient"], env.skyColor, env.ambientIntensity * 1.4f);
            glUniform1f(s.sky["uGroundLevel"], env.groundLevel);
            SetColor3(s.sky["uFogColor"], env.fog ? env.fogColor : env.horizonColor);
            glUniform1f(s.sky["uFogDensity"], env.fog ? env.fogDensity : 0.0f);
            glUniform1f(s.sky["uFarFade"], farPlane);
            glUniform3f(s.sky["uSunDirection"], sun.toSun.x, sun.toSun.y, sun.toSun.z);
            SetColor3(s.sky["uSunColor"], sun.color);
            glBindVertexArray(s.skyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            break;
        case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case Camera::ClearFlags::Nothing: break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // Sun shadow map over the part of the world in front of the camera.
    glm::mat4 lightViewProj(1.0f);
    int shadowMode = 0;
    if (q.shadowSize > 0 && sun.shadows != Light::Shadows::None) {
        EnsureShadowMap(q.shadowSize);
        Vector3 center = eye + cam.transform()->forward() * (q.shadowDistance * 0.4f);
        float half = q.shadowDistance * 0.6f;
        glm::vec3 c = ToGlm(center), d = ToGlm(sun.toSun);
        glm::vec3 up = std::fabs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        glm::mat4 lightView = glm::lookAtLH(c + d * (half * 3), c, up);
        lightViewProj = glm::orthoLH_NO(-half, half, -half, half, 0.1f, half * 6) * lightView;
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLint target = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, s.shadowFbo);
        glViewport(0, 0, q.shadowSize, q.shadowSize);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(s.depth.id);
        SetMat4(s.depth["uLightViewProjection"], lightViewProj);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        for (MeshRenderer* r : s.renderers) {
            if (!r->castShadows || r->material.transparent()) continue;
            const GpuMesh* g = MeshFor(*r);
            if (!g || !g->ok()) continue;
            SetMat4(s.depth["uModel"], DrawMatrix(*r->transform(), history, alpha));
            DrawMesh(*g);
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        shadowMode = sun.shadows == Light::Shadows::Soft ? 2 : 1;
    }

    Program& p = s.lit;
    glUseProgram(p.id);
    SetMat4(p["uViewProjection"], viewProj);
    SetMat4(p["uLightViewProjection"], lightViewProj);
    glUniform3f(p["uCameraPosition"], eye.x, eye.y, eye.z);
    glUniform3f(p["uSunDirection"], sun.toSun.x, sun.toSun.y, sun.toSun.z);
    SetColor3(p["uSunColor"], sun.color);
    SetColor3(p["uSkyAmbient"], env.skyColor, env.ambientIntensity * 1.4f);
    SetColor3(p["uGroundAmbient"], env.groundColor, env.ambientIntensity);
    SetColor3(p["uFogColor"], env.fog ? env.fogColor : env.horizonColor);
    glUniform1f(p["uFogDensity"], env.fog ? env.fogDensity : 0.0f);
    glUniform1f(p["uFarFade"], farPlane);
    glUniform1i(p["uTexture"], 0);
    glUniform1i(p["uShadowMap"], 1);
    glUniform1i(p["uShadowMode"], shadowMode);
    glUniform1f(p["uShadowTexel"], q.shadowSize > 0 ? 1.0f / static_cast<float>(q.shadowSize) : 0.0f);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.shadowMap);
    glActiveTexture(GL_TEXTURE0);

    // The eight nearest point and spot lights.
    std::array<std::pair<float, Light*>, 64> nearby;
    size_t n = 0;
    for (Light* l : s.lights)
        if (l->type != Light::Type::Directional && n < nearby.size())
            nearby[n++] = {Vector3::Distance(l->transform()->position(), eye) - l->range, l};
    std::sort(nearby.begin(), nearby.begin() + static_cast<long>(n), [](const auto& a, const auto& b) { return a.first < b.first; });
    int count = static_cast<int>(std::min<size_t>(n, 8));
    glUniform1i(p["uLightCount"], count);
    for (int i = 0; i < count; ++i) {
        Light* l = nearby[static_cast<size_t>(i)].second;
        Vector3 pos = l->transform()->position(), dir = l->transform()->forward();
        static const char* positions[8] = {"uLightPosition[0]", "uLightPosition[1]", "uLightPosition[2]", "uLightPosition[3]",
                                           "uLightPosition[4]", "uLightPosition[5]", "uLightPosition[6]", "uLightPosition[7]"};
        static const char* colors[8] = {"uLightColor[0]", "uLightColor[1]", "uLightColor[2]", "uLightColor[3]",
                                        "uLightColor[4]", "uLightColor[5]", "uLightColor[6]", "uLightColor[7]"};
        static const char* spots[8] = {"uLightSpot[0]", "uLightSpot[1]", "uLightSpot[2]", "uLightSpot[3]",
                                       "uLightSpot[4]", "uLightSpot[5]", "uLightSpot[6]", "uLightSpot[7]"};
        glUniform4f(p[positions[i]], pos.x, pos.y, pos.z, l->range);
        glUniform4f(p[colors[i]], l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1);
        float cosHalf = l->type == Light::Type::Spot ? std::cos(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180) : -2.0f;
        glUniform4f(p[spots[i]], dir.x, dir.y, dir.z, cosHalf);
    }

    auto drawRenderer = [&](MeshRenderer& r) {
        const GpuMesh* g = MeshFor(r);
        if (!g || !g->ok()) return;
        glm::mat4 model = DrawMatrix(*r.transform(), history, alpha);
        SetMat4(p["uModel"], model);
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix3fv(p["uNormalMatrix"], 1, GL_FALSE, glm::value_ptr(normal));
        const Material& m = r.material;
        Color c{m.color.r * g->baseColor.r, m.color.g * g->baseColor.g, m.color.b * g->baseColor.b,
                m.color.a * g->baseColor.a * std::clamp(m.opacity, 0.0f, 1.0f)};
        glUniform4f(p["uColor"], c.r, c.g, c.b, c.a);
        SetColor3(p["uEmission"], m.emission);
        glUniform2f(p["uTextureOffset"], m.mainTextureOffset.x, m.mainTextureOffset.y);
        glUniform2f(p["uTextureScale"], m.mainTextureScale.x, m.mainTextureScale.y);
        glUniform1f(p["uSmoothness"], std::clamp(m.smoothness, 0.0f, 1.0f));
        GLuint tex = m.texture.empty() ? s.white : Renderer::Texture(m.texture);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : s.white);
        glUniform1i(p["uShadowMode"], r.receiveShadows ? shadowMode : 0);
        DrawMesh(*g);
    };

    s.transparent.clear();
    for (MeshRenderer* r : s.renderers) {
        if (r->material.transparent()) s.transparent.push_back({Vector3::Distance(r->transform()->position(), eye), r});
        else drawRenderer(*r);
    }
    std::sort(s.transparent.begin(), s.transparent.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto& [d, r] : s.transparent) drawRenderer(*r);

    // Particles as camera-facing quads, rebuilt every frame into one stream buffer.
    glm::mat4 camRot = RotationMatrix(cam.transform()->rotation());
    glm::vec3 right(camRot[0]), up(camRot[1]);
    glUseProgram(s.particles.id);
    SetMat4(s.particles["uViewProjection"], viewProj);
    glUniform3f(s.particles["uCameraPosition"], eye.x, eye.y, eye.z);
    SetColor3(s.particles["uFogColor"], env.fogColor);
    glUniform1f(s.particles["uFogDensity"], env.fog ? env.fogDensity : 0.0f);
    glUniform1i(s.particles["uTexture"], 0);
    glBindVertexArray(s.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    for (ParticleSystem* ps : s.systems) {
        if (ps->particleCount() == 0) continue;
        s.particleVertices.clear();
        for (const ParticleSystem::Particle& part : ps->particles()) {
            float half = ps->SizeOf(part) * 0.5f;
            Color col = ps->ColorOf(part);
            glm::vec3 c = ToGlm(part.position), a = right * half, b = up * half;
            glm::vec3 corners[4] = {c - a - b, c + a - b, c + a + b, c - a + b};
            const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int k : {0, 1, 2, 0, 2, 3})
                s.particleVertices.push_back({corners[k].x, corners[k].y, corners[k].z, uv[k][0], uv[k][1], col.r, col.g, col.b, col.a});
        }
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(s.particleVertices.size() * sizeof(ParticleVertex)),
                     s.particleVertices.data(), GL_STREAM_DRAW);
        bool additive = ps->blend == ParticleSystem::Blend::Additive;
        glUniform1i(s.particles["uAdditive"], additive ? 1 : 0);
        if (additive) glBlendFunc(GL_ONE, GL_ONE);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GLuint tex = Renderer::Texture(ps->texture.empty() ? std::string("builtin/puff") : ps->texture);
        glBindTexture(GL_TEXTURE_2D, tex ? tex : s.white);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.particleVertices.size()));
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace

bool Renderer::Init() {
    State& s = S();
    if (s.ready) return true;
    if (!Link(s.lit, shaders::kLitVertex, shaders::kLitFragment, "lit") ||
        !Link(s.depth, shaders::kDepthVertex, shaders::kDepthFragment, "depth") ||
        !Link(s.sky, shaders::kSkyVertex, shaders::kSkyFragment, "sky") ||
        !Link(s.particles, shaders::kParticleVertex, shaders::kParticleFragment, "particles"))
        return false;
    glGenVertexArrays(1, &s.skyVao);
    glGenVertexArrays(1, &s.particleVao);
    glBindVertexArray(s.particleVao);
    glGenBuffers(1, &s.particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, s.particleVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleVertex), reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    Image white;
    BuiltinTextures::Make("builtin/white", white);
    s.white = UploadTexture(white);
    s.particleVertices.reserve(6 * 1024);
    PoseHistory::Install();
    s.ready = true;
    return true;
}

void Renderer::Shutdown() {
    State& s = S();
    if (!s.ready) return;
    for (GpuMesh& g : s.primitives) Free(g);
    for (auto& [k, g] : s.models) Free(g);
    for (auto& [k, g] : s.terrains) Free(g);
    for (auto& [k, t] : s.textures) glDeleteTextures(1, &t);
    if (s.white) glDeleteTextures(1, &s.white);
    EnsureShadowMap(0);
    if (s.msaaFbo) {
        glDeleteFramebuffers(1, &s.msaaFbo);
        glDeleteRenderbuffers(1, &s.msaaColor);
        glDeleteRenderbuffers(1, &s.msaaDepth);
    }
    glDeleteProgram(s.lit.id);
    glDeleteProgram(s.depth.id);
    glDeleteProgram(s.sky.id);
    glDeleteProgram(s.particles.id);
    glDeleteVertexArrays(1, &s.skyVao);
    glDeleteVertexArrays(1, &s.particleVao);
    glDeleteBuffers(1, &s.particleVbo);
    s = State{};
}

unsigned Renderer::Texture(const std::string& path) {
    State& s = S();
    if (path.empty()) return 0;
    if (auto it = s.textures.find(path); it != s.textures.end()) return it->second;
    Image img;
    bool ok = false;
    if (BuiltinTextures::IsBuiltin(path)) {
        ok = BuiltinTextures::Make(path, img);
        if (!ok) Log::Warning("Texture '" + path + "' is not a built-in pattern");
    } else {
        const Image& loaded = ImageFile::Asset(path);
        ok = !loaded.empty();
        if (ok) img = loaded;
    }
    return s.textures[path] = ok ? UploadTexture(img) : 0;
}

void Renderer::Render(int width, int height) {
    State& s = S();
    if (!s.ready || width <= 0 || height <= 0) return;
    QualitySettings q = Quality();
    bool msaa = EnsureMsaa(width, height, q.samples);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa ? s.msaaFbo : 0);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);
    glClearColor(0.05f, 0.05f, 0.06f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    Scene* scene = SceneManager::GetActiveScene();
    if (scene) {
        Camera::AllEnabled(s.cameras);
        Gather(*scene, s.renderers);
        Gather(*scene, s.lights);
        Gather(*scene, s.systems);
        const PoseHistory* history = scene->GetSystem<PoseHistory>();
        float step = Time::fixedDeltaTime;
        float alpha = step > 0 ? std::clamp((Time::time() - Time::fixedTime()) / step, 0.0f, 1.0f) : 1.0f;
        Sun sun = FindSun(s.lights);
        for (Camera* cam : s.cameras) DrawCamera(*cam, width, height, sun, q, history, alpha);
    }
    if (msaa) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, s.msaaFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine
