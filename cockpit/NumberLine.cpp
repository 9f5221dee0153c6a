#include "cockpit/NumberLine.h"

#include "cockpit/CockpitMath.h"
#include "host/ui/Text.h"

namespace vantor::cockpit {

// Room for the longest panel line, so that keeping a copy never allocates inside a step.
NumberLine::NumberLine() { written_.reserve(64); }

void NumberLine::Write(engine::Text* line, const char* label, float value, int decimals, const char* suffix) {
    if (!line) return;
    const ShownNumber shown = Shown(value, decimals);
    if (shown.exact && version_ == line->textVersion() && shown.units == units_ && decimals == decimals_ &&
        label == label_ && suffix == suffix_)
        return;
    FormatLine(written_, label, value, decimals, suffix);
    line->SetText(written_);
    label_ = label;
    suffix_ = suffix;
    decimals_ = decimals;
    units_ = shown.units;
    // printf's digits are not keyed by the units: always write those.
    version_ = shown.exact ? line->textVersion() : 0;
}

}  // namespace vantor::cockpit
