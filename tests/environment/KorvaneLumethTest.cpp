// The weather: clock texts, the length of a day, the sun's light and solar intensity through the day, the
// wind per Beaufort step, the turning of the wind's heading, and the scene data it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "cockpit/VantorDisplay.h"
#include "environment/KorvaneLumeth.h"
#include "host/math/Mathf.h"
#include "host/render/Light.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"
#include "tests/support/VantorCommand.h"

namespace {

using namespace engine;
using vantor::BeaufortScale;
using vantor::KorvaneLumeth;

constexpr float kBaseWind = 13.8f;  // the wind curve's value all day in these tests

class Weather : public ::testing::Test {
protected:
    void SetUp() override { scene = runtime.SetScene(std::make_unique<Scene>("weather")); }

    // A weather with a sun and a steady wind curve; nothing starts before the first frame.
    KorvaneLumeth* Make(float startHour = 9, BeaufortScale scale = BeaufortScale::Calm) {
        GameObject* sunObject = scene->CreateGameObject("Sun");
        sun = sunObject->AddComponent<Light>();
        sun->type = Light::Type::Directional;
        auto* w = scene->CreateGameObject("Weather")->AddComponent<KorvaneLumeth>();
        w->sun = sun;
        w->startHour = startHour;
        w->windScale = scale;
        w->windCurve = AnimationCurve(0, kBaseWind, 24, kBaseWind);
        return w;
    }
    void Frame() { runtime.Frame(0.02f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    LogCapture log;
    Runtime runtime;
    Scene* scene = nullptr;
    Light* sun = nullptr;
};

TEST_F(Weather, TheClockReadsOnATwelveHourDialFromOnePm) {
    struct Case {
        float hour;
        const char* text;
    } cases[] = {
        {9, "9:00 AM"},         {12.5f, "12:30 AM"},          {13 + 5 / 60.0f, "1:05 PM"},
        {10 / 60.0f, "0:10 AM"}, {12 + 59.5f / 60, "12:59 AM"}, {13, "1:00 PM"},
        {23 + 59.5f / 60, "11:59 PM"}, {17.75f, "5:45 PM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KorvaneLumeth* w = Make(c.hour);
        Frame();
        EXPECT_EQ(w->CurrentTime, c.text);
        scene->Destroy(w->gameObject());
    }
}

TEST_F(Weather, StartingAtNineIsThreeEighthsOfADay) {
    KorvaneLumeth* w = Make(9);
    Frame();
    EXPECT_EQ(w->hour, 9);
    EXPECT_EQ(w->minute, 0);
    EXPECT_NEAR(w->currentTime, 0.375f + 0.02f / 100, 1e-6) << "the clock shows, then advances";
}

TEST_F(Weather, ADayLastsItsLengthOverTheMultiplierAndRestartsAtExactlyZero) {
    struct Case {
        float fullDaySeconds, multiplier, days;
    } cases[] = {{100, 1, 100}, {100, 4, 25}, {30, 1, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fullDaySeconds) + " x " + std::to_string(c.multiplier));
        KorvaneLumeth* w = Make(0);
        w->fullDaySeconds = c.fullDaySeconds;
        w->multiplier = c.multiplier;
        Frame();
        float start = Time::time();
        float last = w->currentTime;
        float wrappedAt = -1;
        for (int i = 0; i < 6000 && wrappedAt < 0; ++i) {
            Frame();
            if (w->currentTime < last) {
                wrappedAt = Time::time() - start;
                EXPECT_EQ(w->currentTime, 0.0f) << "no carry-over past midnight";
            }
            last = w->currentTime;
        }
        EXPECT_NEAR(wrappedAt, c.days, 0.05f);
        scene->Destroy(w->gameObject());
    }
}

TEST_F(Weather, SunlightAndSolarIntensityFollowTheTimeOfDay) {
    const float afternoonElevation = 1 - std::cos(45 * Mathf::Deg2Rad);  // 0.293
    struct Case {
        float t, light, solar;
    } cases[] = {
        {0.1f, 0, 0},     {0.23f, 0, 0},   {0.24f, 0.65f, 0},  // half light, the sun still below the horizon
        {0.25f, 1.3f, 0}, {0.375f, 1.3f, 1000 * afternoonElevation},
        {0.5f, 1.3f, 1000},                                    // overhead
        {0.625f, 1.3f, 1000 * afternoonElevation},             // as high as at 9:00: the same sunshine
        {0.74f, 0.65f, 500 * (1 - std::cos(3.6f * Mathf::Deg2Rad))},
        {0.75f, 0, 0},    {0.9f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        KorvaneLumeth* w = Make(c.t * 24);
        Frame();
        EXPECT_NEAR(sun->intensity, c.light, 1e-3);
        EXPECT_NEAR(w->currentSolarIntensity, c.solar, 0.5f);
        EXPECT_GE(w->sunAngle, 0);
        EXPECT_LT(w->sunAngle, 360);
        scene->Destroy(w->gameObject());
        scene->Destroy(sun->gameObject());
    }
}

TEST_F(Weather, WindSpeedAndChangeRateFollowTheBeaufortStep) {
    const float factors[] = {0.0485f, 0.097f, 0.267f, 0.485f, 0.75f, 1.04f, 1.36f,
                             1.699f,  2.06f,  2.451f, 2.86f,  3.3f,  3.54f};
    for (int i = 0; i <= 12; ++i) {
        SCOPED_TRACE(i);
        KorvaneLumeth* w = Make(9, static_cast<BeaufortScale>(i));
        Frame();
        const float step = float(i + 1);
        EXPECT_FLOAT_EQ(w->step, step);
        EXPECT_FLOAT_EQ(w->speedFactor, factors[i]);
        EXPECT_NEAR(w->magnitude, kBaseWind * 0.4472f * factors[i], 1e-4);
        EXPECT_NEAR(w->knotWind, w->magnitude * 1.946f, 1e-4);
        EXPECT_NEAR(w->airVelocity.magnitude(), w->magnitude, 1e-4);
        EXPECT_NEAR(w->airVelocity.y, 0, 1e-6);
        EXPECT_NEAR(w->changeTime, (24 + 1.9f * (1 - step)) / 12, 1e-5);
        EXPECT_NEAR(w->directionChangeSpeed, (60 + 95 * (step - 1)) / 12, 1e-4);
        scene->Destroy(w->gameObject());
    }
    // The ends of the scale as a pilot would quote them.
    KorvaneLumeth* calm = Make(9, BeaufortScale::Calm);
    KorvaneLumeth* hurricane = Make(9, BeaufortScale::Hurricane);
    Frame();
    EXPECT_NEAR(calm->magnitude, 0.2993f, 1e-4);
    EXPECT_NEAR(calm->changeTime, 2, 1e-5);
    EXPECT_NEAR(calm->directionChangeSpeed, 5, 1e-5);
    EXPECT_NEAR(hurricane->magnitude, 21.85f, 0.01f);
    EXPECT_NEAR(hurricane->changeTime, 0.1f, 1e-5);
    EXPECT_NEAR(hurricane->directionChangeSpeed, 100, 1e-4);
}

TEST_F(Weather, AGivenDirectionIsTurnedToAtTheTurnRateAndHeld) {
    // A moderate breeze turns at 36.7 degrees/s and picks its own heading only after 1.37 s.
    KorvaneLumeth* w = Make(9, BeaufortScale::ModerateBreeze);
    Frame();
    ASSERT_TRUE(w->directionPointer);
    EXPECT_EQ(w->directionPointer->gameObject()->name, "Direction Pointer");
    const float rate = (60 + 95 * 4) / 12.0f;
    w->ChangeDirection({std::sin(30 * Mathf::Deg2Rad), 0, std::cos(30 * Mathf::Deg2Rad)});
    EXPECT_NEAR(w->directionPointer->eulerAngles().y, rate * 0.02f, 1e-3) << "the first step comes at once";
    for (int frame = 2; frame <= 60; ++frame) {
        Frame();
        EXPECT_NEAR(w->directionPointer->eulerAngles().y, std::fmin(30.0f, rate * 0.02f * frame), 1e-2) << frame;
    }
    EXPECT_NEAR(w->headingDirection, 30, 1e-2);
    EXPECT_NEAR(w->direction().x, 0.5f, 1e-4);
    EXPECT_NEAR(w->airVelocity.x / w->magnitude, 0.5f, 1e-4) << "the wind blows along the new heading";
}

// A turn that has arrived rests; turning the pointer or the weather it hangs under from outside must set
// the turn going again, and the heading, direction and wind must follow the pointer as it is.
TEST_F(Weather, AnArrivedTurnResumesWhenThePointerOrItsParentIsTurnedFromOutside) {
    KorvaneLumeth* w = Make(9, BeaufortScale::Calm);  // 5 degrees/s, a new heading of its own after 2 s
    Frame();
    w->ChangeDirection({std::sin(2 * Mathf::Deg2Rad), 0, std::cos(2 * Mathf::Deg2Rad)});
    Frames(25);
    Transform& pointer = *w->directionPointer;
    const auto heading = [&] { return Mathf::DeltaAngle(0, pointer.eulerAngles().y); };
    const auto followsThePointer = [&](const char* when) {
        EXPECT_NEAR(w->direction().x, pointer.forward().x, 1e-6) << when;
        EXPECT_NEAR(w->direction().z, pointer.forward().z, 1e-6) << when;
    };
    ASSERT_NEAR(heading(), 2, 1e-3);
    followsThePointer("arrived");

    pointer.SetRotation(Quaternion::Euler(0, 3, 0));
    Frame();
    EXPECT_NEAR(w->headingDirection, 3, 1e-3) << "read before this frame's step";
    EXPECT_NEAR(heading(), 2.9f, 1e-3);
    followsThePointer("turned by hand");
    Frames(15);
    EXPECT_NEAR(heading(), 2, 1e-3);

    w->transform()->SetRotation(Quaternion::Euler(0, 4, 0));  // the pointer hangs under the weather
    Frame();
    EXPECT_NEAR(Mathf::DeltaAngle(0, w->headingDirection), 6, 1e-3);
    EXPECT_NEAR(heading(), 5.9f, 1e-3);
    followsThePointer("parent turned");
    EXPECT_NEAR(w->airVelocity.x / w->magnitude, std::sin(6 * Mathf::Deg2Rad), 1e-4) << "as the heading read";
}

TEST_F(Weather, RandomHeadingsAreLevelAndNeverDegenerate) {
    KorvaneLumeth* w = Make(9, BeaufortScale::Hurricane);
    Frame();
    float lastHeading = w->headingDirection;
    int headingChanges = 0;
    for (int i = 0; i < 1500; ++i) {  // 30 s: some 300 new headings
        Frame();
        const Vector3 d = w->direction();
        ASSERT_TRUE(d.IsFinite() && w->airVelocity.IsFinite()) << i;
        EXPECT_NEAR(d.magnitude(), 1, 1e-4);
        EXPECT_NEAR(d.y, 0, 1e-4);
        headingChanges += std::fabs(w->headingDirection - lastHeading) > 1e-3f;
        lastHeading = w->headingDirection;
    }
    EXPECT_GT(headingChanges, 1000) << "a hurricane's heading keeps moving";

    // A vertical wind has no heading: asked for, it leaves the heading as it was.
    const Vector3 before = w->directionPointer->forward();
    w->ChangeDirection({0, 1, 0});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "wind direction without a heading"));
    EXPECT_NEAR(Vector3::Distance(w->directionPointer->forward(), before), 0, 0.05f);
    EXPECT_TRUE(w->directionPointer->forward().IsFinite());
}

TEST_F(Weather, AScaleOutsideTheTableFallsBackToCalmAndNeverTurnsBackwards) {
    KorvaneLumeth* w = Make(9, static_cast<BeaufortScale>(20));
    Frame();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "outside the Beaufort table"));
    EXPECT_EQ(w->windScale, BeaufortScale::Calm);
    EXPECT_FLOAT_EQ(w->directionChangeSpeed, 5);
    w->windScale = BeaufortScale::Storm;
    Frame();
    w->windScale = static_cast<BeaufortScale>(-3);
    Frame();
    EXPECT_FLOAT_EQ(w->step, 11) << "a bad value later leaves the last step";
    EXPECT_GT(w->directionChangeSpeed, 0);
}

TEST_F(Weather, TemperatureFollowsItsCurveAndStaysPutWithoutOne) {
    KorvaneLumeth* w = Make(13);
    w->PlotTemperature();
    KorvaneLumeth* none = Make(13);
    none->localTemperature = 15;
    Frame();
    EXPECT_NEAR(w->localTemperature, 29, 1e-3);
    EXPECT_FLOAT_EQ(none->localTemperature, 15);
}

TEST_F(Weather, TheDefaultCurvesHoldTheirKeys) {
    KorvaneLumeth* w = Make();
    w->PlotWindSpeeds();
    w->PlotTemperature();
    ASSERT_EQ(w->windCurve.length(), 51);
    ASSERT_EQ(w->temperatureCurve.length(), 24);
    EXPECT_FLOAT_EQ(w->windCurve.Evaluate(14.583f), 15);
    EXPECT_FLOAT_EQ(w->windCurve.Evaluate(24), 10.5f);
    EXPECT_FLOAT_EQ(w->temperatureCurve.Evaluate(19), 23.99f);
    for (const Keyframe& k : w->windCurve.keys()) EXPECT_EQ(k.inTangent + k.outTangent, 0);
}

TEST_F(Weather, SceneDataItCannotUseLeavesItInertWithOneError) {
    struct Case {
        const char* reason;
        void (*spoil)(KorvaneLumeth&);
    } cases[] = {
        {"sun light not assigned", [](KorvaneLumeth& w) { w.sun = nullptr; }},
        {"wind curve has no keys", [](KorvaneLumeth& w) { w.windCurve = AnimationCurve(); }},
        {"fullDaySeconds", [](KorvaneLumeth& w) { w.fullDaySeconds = 0; }},
        {"fullDaySeconds", [](KorvaneLumeth& w) { w.fullDaySeconds = -100; }},
        {"fullDaySeconds", [](KorvaneLumeth& w) { w.fullDaySeconds = std::nanf(""); }},
        {"multiplier", [](KorvaneLumeth& w) { w.multiplier = -1; }},
        {"startHour", [](KorvaneLumeth& w) { w.startHour = 24; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        log.Clear();
        KorvaneLumeth* w = Make();
        c.spoil(*w);
        Frames(3);
        EXPECT_FALSE(w->allOk);
        EXPECT_EQ(log.Count(LogLevel::Error, "Prerequisites not met on KorvaneLumeth Weather"), 1);
        EXPECT_EQ(log.Count(LogLevel::Error, c.reason), 1);
        EXPECT_TRUE(std::isfinite(w->currentTime) && std::isfinite(w->magnitude));
        EXPECT_TRUE(w->CurrentTime.empty());
        scene->Destroy(w->gameObject());
        scene->Destroy(sun->gameObject());
    }
}

}  // namespace

namespace {

// The demo field's weather, run headless: ten minutes of its real-time day.
TEST(WeatherCommand, TheSimSummaryShowsTheDemoFieldsClockAndWind) {
    vantortest::CommandRun r =
        vantortest::Vantor(std::string("sim ") + VANTOR_SOURCE_DIR + "/assets/scenes/demo.yaml --seconds 600");
    ASSERT_EQ(r.status, 0) << r.out;
    nlohmann::json summary = nlohmann::json::parse(vantortest::LastLine(r.out));
    ASSERT_TRUE(summary.contains("weather")) << summary.dump();
    const nlohmann::json& weather = summary["weather"];
    EXPECT_EQ(weather["clock"], "10:09 AM") << "the display's text after 600 s from 10:00, shown before it advances";
    EXPECT_NEAR(weather["localTemperature"].get<double>(), 26.1, 0.2);
    // A gentle breeze on the 10:10 stretch of the curve (about 9.2 mph): 0.485 of it, in m/s.
    EXPECT_NEAR(weather["windSpeed"].get<double>(), 9.2 * 0.4472 * 0.485, 0.3);
    EXPECT_NEAR(weather["knotWind"].get<double>(), weather["windSpeed"].get<double>() * 1.946, 1e-3);
}

}  // namespace

namespace {

TEST(WeatherOnTheDisplay, TheDefaultAircraftsFlightDisplayShowsTheFieldsClock) {
    engine::Runtime runtime;
    ASSERT_TRUE(runtime.LoadSceneFile(std::string(VANTOR_SOURCE_DIR) + "/assets/scenes/demo.yaml"));
    runtime.RunFor(0.1f);
    auto* weather = runtime.scene()->FindObjectOfType<KorvaneLumeth>();
    auto* display = runtime.scene()->FindObjectOfType<vantor::VantorDisplay>(true);
    ASSERT_NE(weather, nullptr);
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->Time);
    EXPECT_EQ(display->Time->text(), "10:00 AM");
    weather->currentTime = (14 + 25 / 60.0f + 0.5f / 60) / 24;
    runtime.RunFor(0.1f);
    EXPECT_EQ(display->Time->text(), "2:25 PM");
}

}  // namespace
