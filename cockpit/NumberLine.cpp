#include "cockpit/NumberLine.h"

#include <bit>

#include "cockpit/CockpitMath.h"
#include "host/ui/Text.h"

namespace vantor::cockpit {

// Room for the longest panel line, so that keeping a copy never allocates inside a step.
NumberLine::NumberLine() { written_.reserve(64); }

void NumberLine::Write(engine::Text* line, const char* label, float value, int decimals, const char* suffix) {
    if (!line) return;
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const bool same = version_ == line->textVersion() && decimals == decimals_ && label == label_ && suffix == suffix_;
    // Most of a steady panel's numbers come again bit for bit; those print the same without rounding.
    if (same && bits == valueBits_) return;
    const ShownNumber shown = Shown(value, decimals);
    if (same && shown.exact && shown.units == units_) {
        valueBits_ = bits;
        return;
    }
    FormatLine(written_, label, value, decimals, suffix);
    line->SetText(written_);
    label_ = label;
    suffix_ = suffix;
    decimals_ = decimals;
    units_ = shown.units;
    valueBits_ = bits;
    // printf's digits are not keyed by the units: always write those.
    version_ = shown.exact ? line->textVersion() : 0;
}

}  // namespace vantor::cockpit
