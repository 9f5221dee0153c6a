#include "host/ui/Text.h"

#include <atomic>

namespace engine {

// Shared by every scene on every thread, so a number is never handed out twice.
std::uint64_t Text::NextTextVersion() {
    static std::atomic<std::uint64_t> count{0};
    return count.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Text::SetText(std::string_view value) {
    if (value == text_) return;
    text_.assign(value);
    TextWritten();
}

void Text::TextWritten() { textVersion_ = NextTextVersion(); }

void Text::Reflect(TypeBuilder<Text>& t) {
    t.Base<Widget>();
    t.Field("text", &Text::text_).Touches(&Text::TextWritten);
    t.Field("fontSize", &Text::fontSize);
    t.Field("color", &Text::color);
    t.Field("alignment", &Text::alignment);
    t.Field("shadow", &Text::shadow);
}

VANTOR_REGISTER_COMPONENT(Text)

}  // namespace engine
