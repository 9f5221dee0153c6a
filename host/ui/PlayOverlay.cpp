#include "host/ui/PlayOverlay.h"

#include <imgui.h>

#include <algorithm>

#include "host/input/Input.h"

namespace engine {
namespace {

struct OverlayState {
    bool enabled = false, paused = false, keys = false;
    PlayOverlay::Action action = PlayOverlay::Action::None;
    std::vector<PlayOverlay::Row> rows;  // built when the panel opens
};

OverlayState& O() {
    static OverlayState o;
    return o;
}

std::string Join(const std::vector<std::string>& names, const char* separator) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : separator) + n;
    return out;
}

bool Is(const std::string& key, const char* name) {
    return std::equal(key.begin(), key.end(), name, name + std::char_traits<char>::length(name),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); });
}

// Font size in pixels for a screen height: readable at 720 lines, not huge at 2160.
float TextSize(float height) { return std::clamp(height / 40.0f, 14.0f, 30.0f); }

}  // namespace

void PlayOverlay::Enable(bool on) {
    O() = OverlayState{};
    O().enabled = on;
}
bool PlayOverlay::enabled() { return O().enabled; }
bool PlayOverlay::paused() { return O().paused; }
void PlayOverlay::SetPaused(bool paused) { O().paused = paused; }
bool PlayOverlay::keysShown() { return O().keys; }

void PlayOverlay::ShowKeys(bool shown) {
    O().keys = shown;
    if (shown) O().rows = KeyRows();
}

bool PlayOverlay::KeyPressed(const std::string& key) {
    OverlayState& o = O();
    if (!o.enabled) return false;
    if (Is(key, "Escape")) {
        o.action = o.paused ? Action::Resume : Action::None;
        o.paused = !o.paused;
        return true;
    }
    if (Is(key, "H")) {
        ShowKeys(!o.keys);
        return true;
    }
    if (!o.paused) return false;
    if (Is(key, "Return")) o.action = Action::Resume, o.paused = false;
    else if (Is(key, "R")) o.action = Action::Restart, o.paused = false;
    else if (Is(key, "Q")) o.action = Action::Quit;
    // Everything else is swallowed while paused: the game does not see keys it cannot act on.
    return true;
}

PlayOverlay::Action PlayOverlay::TakeAction() {
    Action a = O().action;
    O().action = Action::None;
    return a;
}

std::vector<PlayOverlay::Row> PlayOverlay::KeyRows() {
    std::vector<Row> rows;
    for (const BindingDescription& b : Input::Bindings()) {
        if (b.positiveKeys.empty() && b.negativeKeys.empty() && b.gamepad.empty()) continue;
        Row r{b.name, {}, Join(b.gamepad, ", ")};
        if (b.axis) {
            std::string up = Join(b.positiveKeys, ", "), down = Join(b.negativeKeys, ", ");
            r.keys = up.empty() || down.empty() ? up + down : up + " / " + down;
            if (b.lever) r.action += " (lever)";
        } else {
            r.keys = Join(b.positiveKeys, ", ");
        }
        rows.push_back(std::move(r));
    }
    // The aircraft's and the window's own keys.
    for (Row r : {Row{"Camera", "C", ""}, Row{"Leave the aircraft", "F", ""}, Row{"Reset the scene", "R", ""},
                  Row{"Release the target", "Backspace", ""}, Row{"Full screen", "F11", ""},
                  Row{"Pause", "Escape", ""}, Row{"This panel", "H", ""}})
        rows.push_back(std::move(r));
    return rows;
}

void PlayOverlay::Paint(float width, float height) {
    OverlayState& o = O();
    if (!o.enabled) return;
    const float size = TextSize(height);
    ImFont* font = ImGui::GetFont();
    ImDrawList* dl = ImGui::GetForegroundDrawList();
    const ImU32 text = IM_COL32(235, 238, 242, 255), dim = IM_COL32(170, 180, 190, 255), back = IM_COL32(12, 16, 22, 200);

    if (!o.paused && !o.keys) {
        const char* hint = "Esc pause   H keys";
        ImVec2 e = font->CalcTextSizeA(size * 0.8f, FLT_MAX, 0, hint);
        ImVec2 at{(width - e.x) * 0.5f, height - e.y - size * 0.6f};
        dl->AddRectFilled({at.x - size * 0.4f, at.y - size * 0.2f}, {at.x + e.x + size * 0.4f, at.y + e.y + size * 0.2f},
                          IM_COL32(12, 16, 22, 120), size * 0.3f);
        dl->AddText(font, size * 0.8f, at, dim, hint);
    }

    if (o.keys) {
        float col1 = 0, col2 = 0;
        for (const Row& r : o.rows) {
            col1 = std::max(col1, font->CalcTextSizeA(size, FLT_MAX, 0, r.action.c_str()).x);
            col2 = std::max(col2, font->CalcTextSizeA(size, FLT_MAX, 0, r.keys.c_str()).x);
        }
        const float gap = size * 1.2f, line = size * 1.25f, pad = size * 0.8f;
        ImVec2 at{pad, pad};
        float w = col1 + gap + col2 + gap + font->CalcTextSizeA(size, FLT_MAX, 0, "rightshoulder").x;
        float h = line * static_cast<float>(o.rows.size() + 1);
        dl->AddRectFilled({at.x - pad * 0.5f, at.y - pad * 0.5f}, {at.x + w + pad * 0.5f, at.y + h + pad * 0.5f}, back, size * 0.3f);
        dl->AddText(font, size, at, text, "Keys");
        dl->AddText(font, size, {at.x + col1 + gap + col2 + gap, at.y}, dim, "Gamepad");
        for (size_t i = 0; i < o.rows.size(); ++i) {
            float y = at.y + line * static_cast<float>(i + 1);
            dl->AddText(font, size, {at.x, y}, dim, o.rows[i].action.c_str());
            dl->AddText(font, size, {at.x + col1 + gap, y}, text, o.rows[i].keys.c_str());
            dl->AddText(font, size, {at.x + col1 + gap + col2 + gap, y}, dim, o.rows[i].gamepad.c_str());
        }
    }

    if (o.paused) {
        dl->AddRectFilled({0, 0}, {width, height}, IM_COL32(0, 0, 0, 90));
        const ImVec2 button{size * 9, size * 2};
        ImGui::SetNextWindowPos({width * 0.5f, height * 0.5f}, ImGuiCond_Always, {0.5f, 0.5f});
        ImGui::SetNextWindowBgAlpha(0.9f);
        ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                 ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
        if (ImGui::Begin("##pause", nullptr, flags)) {
            ImGui::SetWindowFontScale(size / font->FontSize);
            ImGui::TextUnformatted("Paused");
            if (ImGui::Button("Resume (Esc)", button)) o.action = Action::Resume, o.paused = false;
            if (ImGui::Button("Restart (R)", button)) o.action = Action::Restart, o.paused = false;
            if (ImGui::Button("Quit (Q)", button)) o.action = Action::Quit;
        }
        ImGui::End();
    }
}

}  // namespace engine
