#pragma once
// The window's own layer over a game in play: a one-line reminder at the bottom ("Esc pause  H keys"),
// the key panel (H) listing the bindings of assets/input.yaml with the window's fixed keys, and the
// pause menu (Escape) with Resume, Restart and Quit. While paused, Enter or Escape resumes, R restarts
// and Q quits; the keys it takes never reach the game's input. The play loop owns what pausing means
// (it stops advancing frames); this class holds the state, reads the keys and paints.
#include <string>
#include <vector>

namespace engine {

class PlayOverlay {
public:
    enum class Action { None, Resume, Restart, Quit };

    // Off until the play command turns it on; tests and other windows never see it.
    static void Enable(bool on);
    static bool enabled();

    static bool paused();
    static void SetPaused(bool paused);
    static bool keysShown();
    static void ShowKeys(bool shown);

    // A key went down (SDL's name; repeats excluded). True when the overlay used it.
    static bool KeyPressed(const std::string& key);
    // The choice made since the last call (menu button or key).
    static Action TakeAction();

    // The key panel's rows ("Throttle", "PageUp / PageDown", "righttrigger"), from the loaded bindings.
    struct Row {
        std::string action, keys, gamepad;
    };
    static std::vector<Row> KeyRows();

    // Between ImGui::NewFrame and ImGui::Render, for a screen of the given size in pixels.
    static void Paint(float width, float height);
};

}  // namespace engine
