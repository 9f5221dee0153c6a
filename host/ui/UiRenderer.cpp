#include "host/ui/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "host/render/Renderer.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Gui.h"
#include "host/ui/Image.h"
#include "host/ui/Panel.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "host/ui/TouchStick.h"
#include "host/ui/UiInput.h"

namespace engine {
namespace {

// Fonts are rasterised once at this size and scaled for each text.
constexpr float kAtlasFontSize = 48.0f;

ImU32 Col(Color c, float alphaScale = 1.0f) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a * alphaScale));
}

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

struct Painter {
    ImDrawList* dl;
    float height;
    // Widget rectangles are bottom-left based; ImGui draws from the top left.
    ImVec2 Min(const Rect& r) const { return {r.x, height - (r.y + r.height)}; }
    ImVec2 Max(const Rect& r) const { return {r.x + r.width, height - r.y}; }

    void Fill(const Rect& r, Color c, float rounding = 0) { dl->AddRectFilled(Min(r), Max(r), Col(c), rounding); }
    void Frame(const Rect& r, Color c, float rounding = 0, float thickness = 1.5f) {
        dl->AddRect(Min(r), Max(r), Col(c), rounding, 0, thickness);
    }
    void Texture(const Rect& r, const std::string& path, Color tint, Vector2 offset, Vector2 scale) {
        unsigned tex = Renderer::Texture(path);
        if (!tex) return Fill(r, tint);
        // v runs up the texture, so the top edge samples offset.y + scale.y.
        ImVec2 uv0{offset.x, 1.0f - (offset.y + scale.y)}, uv1{offset.x + scale.x, 1.0f - offset.y};
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), Min(r), Max(r), uv0, uv1, Col(tint));
    }
    void TextIn(const Rect& r, const std::string& text, float size, Color color, Text::Alignment align, bool shadow) {
        if (text.empty() || size <= 0) return;
        ImFont* font = ImGui::GetFont();
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0.0f, text.c_str());
        int a = static_cast<int>(align);
        float x = r.x + (a % 3 == 0 ? 0.0f : a % 3 == 1 ? (r.width - extent.x) * 0.5f : r.width - extent.x);
        float topY = height - (r.y + r.height);
        float y = topY + (a / 3 == 0 ? 0.0f : a / 3 == 1 ? (r.height - extent.y) * 0.5f : r.height - extent.y);
        if (shadow) dl->AddText(font, size, {x + size * 0.06f, y + size * 0.06f}, IM_COL32(0, 0, 0, static_cast<int>(160 * color.a)), text.c_str());
        dl->AddText(font, size, {x, y}, Col(color), text.c_str());
    }
};

// The widget's rectangle turned by its own z angle and those of the widgets above it, each about its own
// pivot, innermost first (bottom-left based screen points, counter-clockwise positive).
struct Turned {
    Vector2 corner[4];  // lower left, lower right, upper right, upper left
    Vector2 center;
    bool turned = false;
};

Vector2 TurnAbout(Vector2 p, Vector2 pivot, float c, float s) {
    const Vector2 d = p - pivot;
    return {pivot.x + d.x * c - d.y * s, pivot.y + d.x * s + d.y * c};
}

Turned TurnedRect(const Widget& w, const Rect& r, Vector2 screen) {
    Turned t{{{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}}, r.center()};
    for (const GameObject* g = w.gameObject(); g; g = g->parent()) {
        const Widget* owner = g->GetComponent<Widget>();
        if (owner) {
            const float angle = g->transform().localEulerAngles().z;
            if (std::fabs(angle) > 1e-4f && std::fabs(angle - 360.0f) > 1e-4f) {
                const Rect o = owner->ScreenRect(screen);
                const Vector2 pivot{o.x + owner->pivot.x * o.width, o.y + owner->pivot.y * o.height};
                const float rad = angle * 3.14159265f / 180.0f, c = std::cos(rad), s = std::sin(rad);
                for (Vector2& v : t.corner) v = TurnAbout(v, pivot, c, s);
                t.center = TurnAbout(t.center, pivot, c, s);
                t.turned = true;
            }
        }
        if (g->GetComponent<Canvas>()) break;
    }
    return t;
}

// The nearest clipping panel above a widget, if any.
const Panel* ClipperOf(const Widget& w) {
    for (const GameObject* g = w.gameObject() ? w.gameObject()->parent() : nullptr; g; g = g->parent()) {
        if (const Panel* panel = g->GetComponent<Panel>(); panel && panel->clipChildren) return panel;
        if (g->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

void PaintTurned(Painter& p, Widget& w, const Rect& r, const Turned& t, float s) {
    ImVec2 q[4];
    for (int i = 0; i < 4; ++i) q[i] = {t.corner[i].x, p.height - t.corner[i].y};
    auto image = [&](const std::string& path, Color tint, Vector2 offset, Vector2 scale) {
        unsigned tex = Renderer::Texture(path);
        if (!tex) return p.dl->AddQuadFilled(q[0], q[1], q[2], q[3], Col(tint));
        ImVec2 uv[4] = {{offset.x, 1.0f - offset.y}, {offset.x + scale.x, 1.0f - offset.y},
                        {offset.x + scale.x, 1.0f - (offset.y + scale.y)}, {offset.x, 1.0f - (offset.y + scale.y)}};
        p.dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(tex)), q[0], q[1], q[2], q[3], uv[0],
                           uv[1], uv[2], uv[3], Col(tint));
    };
    if (auto* panel = dynamic_cast<Panel*>(&w)) {
        if (panel->texture.empty()) p.dl->AddQuadFilled(q[0], q[1], q[2], q[3], Col(panel->color));
        else image(panel->texture, panel->color, {0, 0}, {1, 1});
    } else if (auto* img = dynamic_cast<Image*>(&w)) {
        if (img->texture.empty()) p.dl->AddQuadFilled(q[0], q[1], q[2], q[3], Col(img->color));
        else image(img->texture, img->color, img->textureOffset, img->textureScale);
    } else if (auto* text = dynamic_cast<Text*>(&w)) {
        // Upright, at its turned place.
        const Rect moved{t.center.x - r.width * 0.5f, t.center.y - r.height * 0.5f, r.width, r.height};
        p.TextIn(moved, text->text(), static_cast<float>(text->fontSize) * s, text->color, text->alignment, text->shadow);
    }
}

void PaintWidget(Painter& p, Widget& w, Vector2 screen) {
    Rect r = w.ScreenRect(screen);
    Canvas* canvas = w.canvas();
    float s = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    if (!w.takesPointer()) {
        const Turned t = TurnedRect(w, r, screen);
        if (t.turned) return PaintTurned(p, w, r, t, s);
    }
    if (auto* panel = dynamic_cast<Panel*>(&w)) {
        if (!panel->texture.empty()) p.Texture(r, panel->texture, panel->color, {0, 0}, {1, 1});
        else p.Fill(r, panel->color, panel->cornerRadius * s);
    } else if (auto* image = dynamic_cast<Image*>(&w)) {
        if (image->texture.empty()) p.Fill(r, image->color);
        else p.Texture(r, image->texture, image->color, image->textureOffset, image->textureScale);
    } else if (auto* text = dynamic_cast<Text*>(&w)) {
        p.TextIn(r, text->text(), static_cast<float>(text->fontSize) * s, text->color, text->alignment, text->shadow);
    } else if (auto* button = dynamic_cast<Button*>(&w)) {
        Color c = !button->interactable ? Shade(button->color, 0.5f) : button->pressed() ? Shade(button->color, 0.7f) : button->color;
        p.Fill(r, c, 8 * s);
        p.Frame(r, Color{1, 1, 1, 0.35f}, 8 * s);
        p.TextIn(r, button->label, static_cast<float>(button->fontSize) * s, button->labelColor, Text::Alignment::MiddleCenter, false);
    } else if (auto* slider = dynamic_cast<Slider*>(&w)) {
        float t = slider->normalizedValue();
        Rect track{r.x, r.y + r.height * 0.35f, r.width, r.height * 0.3f};
        p.Fill(track, Color{0, 0, 0, 0.45f}, track.height * 0.5f);
        p.Fill({track.x, track.y, track.width * t, track.height}, slider->color, track.height * 0.5f);
        float knob = r.height * 0.45f;
        p.dl->AddCircleFilled({r.x + r.width * t, p.height - (r.y + r.height * 0.5f)}, knob, Col(Color::white()));
    } else if (auto* toggle = dynamic_cast<Toggle*>(&w)) {
        float side = std::min(r.width, r.height);
        Rect box{r.x, r.y + (r.height - side) * 0.5f, side, side};
        p.Fill(box, Color{0, 0, 0, 0.45f}, 4 * s);
        p.Frame(box, Color{1, 1, 1, 0.8f}, 4 * s, 2 * s);
        if (toggle->isOn) p.Fill({box.x + side * 0.22f, box.y + side * 0.22f, side * 0.56f, side * 0.56f}, toggle->color, 3 * s);
        p.TextIn({box.x + side * 1.3f, r.y, r.width - side * 1.3f, r.height}, toggle->label, static_cast<float>(toggle->fontSize) * s,
                 Color::white(), Text::Alignment::MiddleLeft, true);
    } else if (auto* list = dynamic_cast<Dropdown*>(&w)) {
        float size = static_cast<float>(list->fontSize) * s;
        p.Fill(r, list->color, 6 * s);
        p.TextIn({r.x + 10 * s, r.y, r.width - 40 * s, r.height}, list->captionText(), size, Color::white(), Text::Alignment::MiddleLeft, false);
        ImVec2 c{r.x + r.width - 18 * s, p.height - (r.y + r.height * 0.5f)};
        float a = 6 * s;
        p.dl->AddTriangleFilled({c.x - a, c.y - a * 0.5f}, {c.x + a, c.y - a * 0.5f}, {c.x, c.y + a * 0.6f}, Col(Color::white()));
    } else if (auto* stick = dynamic_cast<TouchStick*>(&w)) {
        float radius = std::min(r.width, r.height) * 0.5f;
        ImVec2 c{r.center().x, p.height - r.center().y};
        p.dl->AddCircleFilled(c, radius, Col(Color{0, 0, 0, 0.25f}), 48);
        p.dl->AddCircle(c, radius, Col(stick->color), 48, 3 * s);
        Vector2 v = stick->value();
        p.dl->AddCircleFilled({c.x + v.x * radius, c.y - v.y * radius}, radius * 0.38f, Col(stick->color, 1.6f), 32);
    }
}

// Open lists draw last, over everything of their canvas.
void PaintOpenList(Painter& p, Dropdown& list, Vector2 screen) {
    Rect r = list.ScreenRect(screen);
    Canvas* canvas = list.canvas();
    float s = canvas ? canvas->ScaleFactor(screen) : 1.0f;
    for (size_t i = 0; i < list.options.size(); ++i) {
        Rect row{r.x, r.y - r.height * static_cast<float>(i + 1), r.width, r.height};
        p.Fill(row, static_cast<int>(i) == list.value ? Shade(list.color, 1.3f) : Color{0.1f, 0.12f, 0.16f, 0.95f});
        p.TextIn({row.x + 10 * s, row.y, row.width, row.height}, list.options[i], static_cast<float>(list.fontSize) * s,
                 Color::white(), Text::Alignment::MiddleLeft, false);
    }
}

}  // namespace

void UiRenderer::Init() {
    ImGuiIO& io = ImGui::GetIO();
    const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    for (const char* path : candidates)
        if (std::filesystem::exists(path)) {
            // Latin with the degree sign and the Turkish letters the menus use.
            static const ImWchar ranges[] = {0x0020, 0x00FF, 0x0100, 0x017F, 0x2000, 0x206F, 0};
            if (io.Fonts->AddFontFromFileTTF(path, kAtlasFontSize, nullptr, ranges)) return;
        }
    ImFontConfig config;
    config.SizePixels = kAtlasFontSize;
    io.Fonts->AddFontDefault(&config);
}

void UiRenderer::Paint(float width, float height) {
    Painter p{ImGui::GetBackgroundDrawList(), height};
    Vector2 screen{width, height};
    static std::vector<Widget*> order;
    UiInput::DrawOrder(order);
    for (Widget* w : order) {
        const Panel* clipper = ClipperOf(*w);
        if (clipper) {
            const Rect c = clipper->ScreenRect(screen);
            p.dl->PushClipRect(p.Min(c), p.Max(c), true);
        }
        PaintWidget(p, *w, screen);
        if (clipper) p.dl->PopClipRect();
    }
    for (Widget* w : order)
        if (auto* list = dynamic_cast<Dropdown*>(w); list && list->expanded()) PaintOpenList(p, *list, screen);
    for (const GuiCommand& c : Gui::commands()) {
        Rect r{c.rect.x, height - c.rect.y - c.rect.height, c.rect.width, c.rect.height};
        switch (c.kind) {
            case GuiCommand::Kind::Label:
                p.TextIn(r, c.text, static_cast<float>(c.fontSize), c.color, Text::Alignment::UpperLeft, true);
                break;
            case GuiCommand::Kind::Box: p.Fill(r, c.color); break;
            case GuiCommand::Kind::Texture: p.Texture(r, c.text, c.color, {0, 0}, {1, 1}); break;
        }
    }
}

}  // namespace engine
