// The panel's number lines: what the fixed "0.0" formats print, halves away from zero, no "-0".
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "cockpit/CockpitMath.h"

using vantor::cockpit::FormatLine;

namespace {

// The plain statement of the format: round to the shown decimals, then print that number.
std::string Printed(float value, int decimals) {
    // A NaN or an infinity counts as zero, so NAN with one decimal prints "0.0".
    if (!std::isfinite(value)) value = 0;
    const double scale = std::pow(10.0, decimals);
    // std::round sends halves away from zero: 3.25 scales to 32.5, rounds to 33 and comes back as
    // 3.3. Left to itself, printf may settle such an exact tie to the even digit and print 3.2.
    double rounded = std::round(static_cast<double>(value) * scale) / scale;
    // -0.04 with one decimal rounds to -0.0, which compares equal to 0. Assigning plain 0 drops
    // the sign that printf would show.
    if (rounded == 0) rounded = 0;
    char number[64];
    std::snprintf(number, sizeof number, "%.*f", decimals, rounded);
    return number;
}

TEST(FormatLine, ReadsAsTheFixedFormats) {
    struct Case {
        float value;
        int decimals;
        const char* shown;
    };
    const Case cases[] = {
        {3.25f, 1, "3.3"},      {-3.25f, 1, "-3.3"},   {0.04f, 1, "0.0"},     {-0.04f, 1, "0.0"},
        {-0.0f, 2, "0.00"},     {0.125f, 2, "0.13"},   {1.0f, 0, "1"},        {-0.5f, 0, "-1"},
        {0.0001f, 3, "0.000"},  {0.0006f, 3, "0.001"}, {12345.67f, 1, "12345.7"}, {1e20f, 1, "100000002004087734272.0"},
        {NAN, 1, "0.0"},        {INFINITY, 2, "0.00"}, {-7.0f, 2, "-7.00"},   {0.05f, 1, "0.1"},
    };
    // Kept from case to case, so FormatLine has to replace the old text and not add to it.
    std::string out;
    for (const Case& c : cases) {
        FormatLine(out, "G = ", c.value, c.decimals, " g");
        EXPECT_EQ(out, std::string("G = ") + c.shown + " g") << c.value << " with " << c.decimals;
    }
}

TEST(FormatLine, AgreesWithPrintfOverTheRangeOfAPanel) {
    std::mt19937 random(15);
    std::uniform_real_distribution<float> magnitude(-6.0f, 6.0f);
    std::string out;
    for (int i = 0; i < 20000; ++i) {
        // The exponent is drawn evenly, so small and large magnitudes between 1e-6 and 1e6 get the
        // same weight.
        const float value = (i % 2 ? -1.0f : 1.0f) * std::pow(10.0f, magnitude(random));
        for (int decimals = 0; decimals <= 3; ++decimals) {
            FormatLine(out, "", value, decimals, "");
            ASSERT_EQ(out, Printed(value, decimals)) << value << " with " << decimals;
        }
    }
}

}  // namespace
