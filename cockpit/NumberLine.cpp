#include "cockpit/NumberLine.h"

#include "cockpit/CockpitMath.h"
#include "host/ui/Text.h"

namespace vantor::cockpit {

// Room for the longest panel line, so that keeping a copy never allocates inside a step.
NumberLine::NumberLine() { written_.reserve(64); }

void NumberLine::Write(engine::Text* line, const char* label, float value, int decimals, const char* suffix) {
    if (!line) return;
    const ShownNumber shown = Shown(value, decimals);
    if (shown.exact && !written_.empty() && shown.units == units_ && decimals == decimals_ && label == label_ &&
        suffix == suffix_ && line->text == written_)
        return;
    FormatLine(line->text, label, value, decimals, suffix);
    label_ = label;
    suffix_ = suffix;
    decimals_ = decimals;
    units_ = shown.units;
    if (shown.exact) written_ = line->text;
    else written_.clear();  // printf's digits are not keyed by the units: always write those
}

}  // namespace vantor::cockpit
