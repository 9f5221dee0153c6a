#include "core/MathBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "host/runtime/Log.h"

using engine::LogLevel;
using Taberin::MathBase;

TEST(MathBaseConversions, SpeedAndDistanceByIdentifier) {
    struct Case {
        float (*convert)(float, const std::string&);
        float input;
        const char* id;
        float expected;
    } cases[] = {
        {&MathBase::ConvertSpeed, 10, "KTS", 19.4384f},      {&MathBase::ConvertSpeed, 10, "KPH", 36.0f},
        {&MathBase::ConvertSpeed, 10, "MPH", 22.36931f},     {&MathBase::ConvertSpeed, 10, "kts", 0.0f},
        {&MathBase::ConvertSpeed, 10, "", 0.0f},             {&MathBase::ConvertDistance, 1000, "FT", 3280.84f},
        {&MathBase::ConvertDistance, 1000, "KM", 1.0f},      {&MathBase::ConvertDistance, 1000, "ML", 0.621371f},
        {&MathBase::ConvertDistance, 1000, "NM", 0.539957f}, {&MathBase::ConvertDistance, 1000, "ft", 0.0f},
        {&MathBase::ConvertDistance, 1000, "KTS", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_NEAR(c.convert(c.input, c.id), c.expected, std::fabs(c.expected) * 1e-6f);
    }
}

TEST(MathBaseConversions, SphericalToCartesianHasYUp) {
    engine::Vector3 p;
    MathBase::SphericalToCartesian(2, 0, 1.5707964f, p);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 2, 1e-6f);
    EXPECT_NEAR(p.z, 0, 1e-6f);
    MathBase::SphericalToCartesian(3, 1.5707964f, 0, p);
    EXPECT_NEAR(p.x, 0, 1e-6f);
    EXPECT_NEAR(p.y, 0, 1e-6f);
    EXPECT_NEAR(p.z, 3, 1e-6f);
}

TEST(MathBaseSkinFriction, ReynoldsNumberTakesTheSmallerOfPlainAndCutOff) {
    // Chord 0.3 m, sea level, painted aluminium (3.33e-5 ft): the subsonic cut-off is 1.94835e6.
    EXPECT_NEAR(MathBase::EstimateRe(50, 0.3f, 1.225f, 1.79e-5f, 0.3f, 3.33f), 1.026536e6f, 10.0f);
    EXPECT_NEAR(MathBase::EstimateRe(200, 0.3f, 1.225f, 1.79e-5f, 0.3f, 3.33f), 1.948351e6f, 20.0f);
    EXPECT_NEAR(MathBase::EstimateRe(200, 0.3f, 1.225f, 1.79e-5f, 0.8999f, 3.33f), 1.948351e6f, 20.0f);
    // The transonic cut-off takes over at Mach 0.9 exactly.
    EXPECT_NEAR(MathBase::EstimateRe(200, 0.3f, 1.225f, 1.79e-5f, 0.9f, 3.33f), 2.013450e6f, 20.0f);
}

TEST(MathBaseSkinFriction, MeanCoefficientAndTheZeroSpeedCase) {
    EXPECT_NEAR(MathBase::EstimateSkinDragCoefficient(0.3f, 0.2f, 50, 1.225f, 1.79e-5f, 0.3f, 3.33f), 0.00444753f,
                1e-7f);
    // One chord (a rotor blade): root and tip share their Reynolds number, the mean keeps its weights.
    EXPECT_NEAR(MathBase::EstimateSkinDragCoefficient(0.3f, 0.3f, 50, 1.225f, 1.79e-5f, 0.3f, 3.33f), 0.00424443f,
                1e-7f);
    // No guard: at rest the Reynolds number is 0 and the coefficient is infinite; callers sanitise.
    EXPECT_TRUE(std::isinf(MathBase::EstimateSkinDragCoefficient(0.3f, 0.3f, 0, 1.225f, 1.79e-5f, 0, 3.33f)));
}

class AnalysePolarTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = ::testing::TempDir() + "vantor_polar_" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::vector<float> lift{9}, drag{9}, moment{9};
    static constexpr const char* kHeader = "polar\nRe 3e6\n\nalpha,cl,cd,cm\n-----\n";
    static constexpr const char* kFooter = "-----\nend\n";
};

TEST_F(AnalysePolarTest, ReadsTheLinesBetweenHeaderAndFooter) {
    const std::string path = Write("good.csv", std::string(kHeader) + "-2, -0.2, 0.007, 0.001\r\n0,0,0.0064,0\n"
                                                                    "2,+0.22,6.6e-3,-0.001\n" + kFooter);
    ASSERT_TRUE(MathBase::AnalysePolar(path, lift, drag, moment, '\n', ','));
    EXPECT_EQ(lift, (std::vector<float>{-0.2f, 0.0f, 0.22f}));
    EXPECT_EQ(drag, (std::vector<float>{0.007f, 0.0064f, 0.0066f}));
    EXPECT_EQ(moment, (std::vector<float>{0.001f, 0.0f, -0.001f}));
}

TEST_F(AnalysePolarTest, BadLinesNameFileAndLine) {
    struct Case {
        const char* name;
        const char* body;
        const char* message;
    } cases[] = {
        {"short.csv", "0,0.1,0.007,0\n4,0.4,0.008\n", ":7: expected at least four fields"},
        {"word.csv", "0,0.1,0.007,0\n4,0.4,high,0\n", ":7: field 2 is not a number: 'high'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.name, std::string(kHeader) + c.body + kFooter);
        engine::LogCapture log;
        EXPECT_FALSE(MathBase::AnalysePolar(path, lift, drag, moment, '\n', ','));
        EXPECT_TRUE(log.Contains(LogLevel::Error, path + c.message)) << (log.lines().empty() ? "" : log.lines()[0].text);
        EXPECT_TRUE(lift.empty() && drag.empty() && moment.empty());
    }
}

TEST_F(AnalysePolarTest, MissingOrTinyFiles) {
    engine::LogCapture log;
    EXPECT_FALSE(MathBase::AnalysePolar(::testing::TempDir() + "no_such_polar.txt", lift, drag, moment, '\n', ' '));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no_such_polar.txt"));
    // Header and footer only: nothing to read, and that is no error.
    EXPECT_TRUE(MathBase::AnalysePolar(Write("tiny.txt", "a\nb\nc\n"), lift, drag, moment, '\n', ' '));
    EXPECT_TRUE(lift.empty());
}
