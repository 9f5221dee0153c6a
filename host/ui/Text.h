#pragma once
// A line or block of text. `fontSize` is in reference pixels (scaled with the canvas); lines break at
// "\n" only. `alignment` places the text inside the widget's rectangle.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/math/Color.h"
#include "host/ui/Widget.h"

namespace engine {

class Text : public Widget {
public:
    enum class Alignment {
        UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
        MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
        LowerLeft = 6, LowerCenter = 7, LowerRight = 8
    };

    int fontSize = 24;
    Color color = Color::white();
    Alignment alignment = Alignment::MiddleLeft;
    bool shadow = true;

    const std::string& text() const { return text_; }
    // Setting the text it already holds changes nothing, its version included.
    void SetText(std::string_view value);
    // Names what the text holds, so a writer can tell its own last write is still there without reading
    // the text back: every write takes a new number from one count shared by all Texts (a new Text takes
    // one too), and a copy keeps its original's text and number together. Two equal versions therefore
    // mean equal texts. Writes through the reflected "text" field (scene files, prefab overrides) count,
    // as does any reflected access to it, since that hands out the field's address.
    std::uint64_t textVersion() const { return textVersion_; }

    static void Reflect(TypeBuilder<Text>& t);

private:
    void TextWritten();

    std::string text_;
    std::uint64_t textVersion_ = NextTextVersion();

    static std::uint64_t NextTextVersion();
};

}  // namespace engine

VANTOR_ENUM(engine::Text::Alignment, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3},
            {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8});
