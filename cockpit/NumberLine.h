#pragma once
// A text line that shows label + number + suffix (cockpit::FormatLine) and is formatted again only when
// what it would print differs from what it holds. The panels refresh every step, but their numbers move
// in the last shown decimal far less often than that, and formatting is most of a refresh's cost.
//
// The line is left alone only when it still holds exactly the text this writer last gave it (its text
// version is the one the write left) and the new value prints the same, so a line changed by anyone else
// is written again as before. Label and suffix are told apart by address: pass texts that never change,
// such as literals.
#include <cstdint>
#include <string>

namespace engine {
class Text;
}

namespace vantor::cockpit {

class NumberLine {
public:
    NumberLine();

    // Sets the line to what FormatLine prints; a null line is skipped.
    void Write(engine::Text* line, const char* label, float value, int decimals, const char* suffix);

private:
    const char* label_ = nullptr;
    const char* suffix_ = nullptr;
    int decimals_ = 0;
    double units_ = 0;
    std::uint32_t valueBits_ = 0;  // a value that prints as units_ (the last one asked for)
    std::uint64_t version_ = 0;  // the line's text version after the last write; 0, which no text has: write
    std::string written_;        // the last formatted text, kept so that formatting never allocates
};

}  // namespace vantor::cockpit
