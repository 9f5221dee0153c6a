// A number line that is formatted only when its printed form changes reads, after every write, exactly
// as a full FormatLine would have left it: right after a change in the last shown decimal, after a
// change of label, decimals or suffix, and after someone else wrote the text.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "cockpit/CockpitMath.h"
#include "cockpit/NumberLine.h"
#include "host/reflect/Reflect.h"
#include "host/ui/Text.h"

namespace {

using vantor::cockpit::FormatLine;
using vantor::cockpit::NumberLine;

std::string Full(const char* label, float value, int decimals, const char* suffix) {
    std::string out;
    FormatLine(out, label, value, decimals, suffix);
    return out;
}

TEST(NumberLine, ReadsAsAFullFormatAfterEveryKindOfChange) {
    engine::Text line;
    NumberLine writer;
    struct Write {
        const char* label;
        float value;
        int decimals;
        const char* suffix;
        const char* shown;
    };
    static const char* const kKnots = " knots";
    static const char* const kMetres = " m/s";
    const Write writes[] = {
        {"Airspeed = ", 10.04f, 1, kKnots, "Airspeed = 10.0 knots"},
        {"Airspeed = ", 10.049f, 1, kKnots, "Airspeed = 10.0 knots"},   // below the shown decimal
        {"Airspeed = ", 10.05f, 1, kKnots, "Airspeed = 10.1 knots"},    // the last decimal moves
        {"Airspeed = ", 10.05f, 1, kMetres, "Airspeed = 10.1 m/s"},     // the same number, another unit
        {"Airspeed = ", 10.05f, 2, kMetres, "Airspeed = 10.05 m/s"},    // more decimals
        {"Airspeed = ", -0.04f, 1, kMetres, "Airspeed = 0.0 m/s"},      // a rounded zero has no sign
        {"Airspeed = ", 0.04f, 1, kMetres, "Airspeed = 0.0 m/s"},
        {"Airspeed = ", NAN, 1, kMetres, "Airspeed = 0.0 m/s"},
        {"Airspeed = ", 1e20f, 1, kMetres, "Airspeed = 100000002004087734272.0 m/s"},  // printf's digits
        {"Airspeed = ", 1e20f, 1, kMetres, "Airspeed = 100000002004087734272.0 m/s"},
        {"Climb = ", 1e20f, 1, kMetres, "Climb = 100000002004087734272.0 m/s"},
        {"Climb = ", 7, 0, kMetres, "Climb = 7 m/s"},
    };
    for (const Write& w : writes) {
        writer.Write(&line, w.label, w.value, w.decimals, w.suffix);
        EXPECT_EQ(line.text(), w.shown) << w.value;
    }
    // A writer moved to another line writes that one.
    engine::Text other;
    writer.Write(&other, "Climb = ", 7, 0, kMetres);
    EXPECT_EQ(other.text(), "Climb = 7 m/s");
    writer.Write(nullptr, "Climb = ", 9, 0, kMetres);  // a line left unset is skipped
}

// Someone else writes the line between two writes of the same number, by each way a text can be written;
// the next write must put the number back though the number did not change.
TEST(NumberLine, ALineWrittenBySomeoneElseIsWrittenAgain) {
    static const char* const kMetres = " m/s";
    const engine::FieldInfo* field = engine::TypeOf<engine::Text>()->FindField("text");
    ASSERT_NE(field, nullptr);
    struct ForeignWrite {
        const char* how;
        void (*write)(engine::Text& line, const engine::FieldInfo& field);
    };
    const ForeignWrite writes[] = {
        {"set", [](engine::Text& line, const engine::FieldInfo&) { line.SetText("Climb = 8 m/s"); }},
        {"set empty", [](engine::Text& line, const engine::FieldInfo&) { line.SetText(""); }},
        // Scene files and prefab overrides write the reflected field through its address.
        {"reflected field",
         [](engine::Text& line, const engine::FieldInfo& f) { *static_cast<std::string*>(f.access(&line)) = "x"; }},
        {"reflected field, same length",
         [](engine::Text& line, const engine::FieldInfo& f) {
             static_cast<std::string*>(f.access(&line))->back() = '#';
         }},
    };
    for (const ForeignWrite& w : writes) {
        SCOPED_TRACE(w.how);
        engine::Text line;
        NumberLine writer;
        writer.Write(&line, "Climb = ", 7, 0, kMetres);
        writer.Write(&line, "Climb = ", 7, 0, kMetres);
        w.write(line, *field);
        writer.Write(&line, "Climb = ", 7, 0, kMetres);
        EXPECT_EQ(line.text(), "Climb = 7 m/s");
    }
    // A line replaced by a copy of one that holds other text.
    engine::Text shown;
    NumberLine writer;
    writer.Write(&shown, "Climb = ", 7, 0, kMetres);
    engine::Text stranger;
    stranger.SetText("Climb = 8 m/s");
    shown.~Text();
    engine::Text* copy = new (&shown) engine::Text(stranger);
    writer.Write(copy, "Climb = ", 7, 0, kMetres);
    EXPECT_EQ(copy->text(), "Climb = 7 m/s");
}

// A panel's numbers drifting by small steps, with the odd unit switch and the odd foreign write, against
// the line formatted in full every time.
TEST(NumberLine, AgreesWithFormattingEveryStepOverADriftingFlight) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> drift(-0.02f, 0.02f);
    std::uniform_int_distribution<int> event(0, 99);
    static const char* const kSuffixes[] = {" %", " ft", ""};
    engine::Text line;
    NumberLine writer;
    float value = -3;
    int decimals = 1;
    const char* suffix = kSuffixes[0];
    for (int step = 0; step < 20000; ++step) {
        value += drift(random);
        const int e = event(random);
        if (e == 0) decimals = (decimals + 1) % 4;
        if (e == 1) suffix = kSuffixes[step % 3];
        if (e == 2 && !line.text().empty()) line.SetText(line.text().substr(1));
        if (e == 3) line.SetText("");
        writer.Write(&line, "N = ", value, decimals, suffix);
        ASSERT_EQ(line.text(), Full("N = ", value, decimals, suffix)) << "step " << step;
    }
}

}  // namespace
