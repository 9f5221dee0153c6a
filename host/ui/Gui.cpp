#include "host/ui/Gui.h"

#include "host/runtime/HostState.h"
#include "host/runtime/Time.h"

namespace engine {
namespace {

struct List {
    std::vector<GuiCommand> commands;
    int frame = -1;
};

List& L() {
    static List l;
    return l;
}
[[maybe_unused]] const bool listRegistered = HostState::RegisterState(&L);

// The first call of a new frame drops the previous frame's commands (keeping their storage).
std::vector<GuiCommand>& Current() {
    List& l = L();
    if (l.frame != Time::frameCount()) {
        l.commands.clear();
        l.frame = Time::frameCount();
    }
    return l.commands;
}

}  // namespace

void Gui::Label(Rect rect, const std::string& text, int fontSize, Color color) {
    Current().push_back(GuiCommand{GuiCommand::Kind::Label, rect, text, color, fontSize});
}

void Gui::Box(Rect rect, Color color) { Current().push_back(GuiCommand{GuiCommand::Kind::Box, rect, {}, color, 0}); }

void Gui::DrawTexture(Rect rect, const std::string& texture, Color tint) {
    Current().push_back(GuiCommand{GuiCommand::Kind::Texture, rect, texture, tint, 0});
}

const std::vector<GuiCommand>& Gui::commands() { return Current(); }

}  // namespace engine
