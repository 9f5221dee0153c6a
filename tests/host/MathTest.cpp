#include <gtest/gtest.h>

#include <cmath>

#include "host/math/AnimationCurve.h"
#include "host/math/Mathf.h"
#include "host/math/Quaternion.h"

using namespace engine;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

}  // namespace

TEST(MathEuler, KnownRotationsOfTheForwardAxis) {
    // Left-handed, y up: positive yaw turns the nose right, positive pitch turns it down.
    struct Case {
        Vector3 euler;
        Vector3 forward;
    } cases[] = {
        {{0, 90, 0}, {1, 0, 0}},
        {{0, -90, 0}, {-1, 0, 0}},
        {{90, 0, 0}, {0, -1, 0}},
        {{0, 0, 90}, {0, 0, 1}},
        {{0, 180, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) ExpectNear(Quaternion::Euler(c.euler) * Vector3::forward(), c.forward);
    // Roll about z moves the right axis up.
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::right(), {0, 1, 0});
}

TEST(MathEuler, AppliedZThenXThenY) {
    Quaternion q = Quaternion::Euler(30, 40, 50);
    Quaternion composed = Quaternion::Euler(0, 40, 0) * Quaternion::Euler(30, 0, 0) * Quaternion::Euler(0, 0, 50);
    ExpectNear(q * Vector3(0.3f, -0.5f, 0.8f), composed * Vector3(0.3f, -0.5f, 0.8f));
}

TEST(MathEuler, ReadBackRoundTripsWithFoldedPitch) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{80, 200, 10}, {80, 200, 10}},
        {{-80, 0, 0}, {280, 0, 0}},
        {{100, 0, 0}, {80, 180, 180}},  // past the vertical: pitch stays within +-90
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        ExpectNear(e, c.out, 2e-3f);
        for (float v : {e.x, e.y, e.z}) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LT(v, 360.0f);
        }
        // Whatever the angles read back as, they describe the same rotation.
        ExpectNear(Quaternion::Euler(e) * Vector3(1, 2, 3), Quaternion::Euler(c.in) * Vector3(1, 2, 3), 1e-3f);
    }
}

TEST(MathEuler, StraightDownHasNoRollAndKeepsTheHeading) {
    Vector3 e = Quaternion::Euler(90, 30, 0).eulerAngles();
    EXPECT_NEAR(e.x, 90, 1e-2f);
    ExpectNear(Quaternion::Euler(e) * Vector3::right(), Quaternion::Euler(90, 30, 0) * Vector3::right(), 1e-3f);
}

TEST(MathQuaternion, LookRotationAndFromTo) {
    ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::forward(), {1, 0, 0});
    ExpectNear(Quaternion::LookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});  // degenerate up
    ExpectNear(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3::forward(), {0, 0, -1});
    ExpectNear(Quaternion::FromToRotation({1, 0, 0}, {0, 1, 0}) * Vector3::right(), {0, 1, 0});
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::RotateTowards(a, b, 30)), 30, 1e-2f);
    EXPECT_EQ(Quaternion::RotateTowards(a, b, 120), b);
}

TEST(MathCurve, ZeroTangentKeysFollowTheSmoothstep) {
    AnimationCurve c;
    c.AddKey(0, 0);
    c.AddKey(1, 1);
    EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.15625f);
    EXPECT_FLOAT_EQ(c.Evaluate(0.75f), 0.84375f);
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 0);  // clamped, never extrapolated
    EXPECT_FLOAT_EQ(c.Evaluate(7), 1);
    EXPECT_FALSE(c.AddKey(1, 5));  // an existing time changes nothing
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1);
    EXPECT_EQ(c.length(), 2);
}

TEST(MathCurve, EmptySingleUnsortedAndDesignerTangents) {
    EXPECT_EQ(AnimationCurve().Evaluate(3), 0);
    AnimationCurve one;
    one.AddKey(2, 7);
    EXPECT_EQ(one.Evaluate(-1), 7);
    EXPECT_EQ(one.Evaluate(9), 7);
    AnimationCurve c;
    c.AddKey(2, 20);
    c.AddKey(0, 0);
    c.AddKey(1, 10);
    EXPECT_EQ(c[0].time, 0);
    EXPECT_EQ(c[2].time, 2);
    EXPECT_FLOAT_EQ(c.Evaluate(1.5f), 15);
    // Tangents of 1 on a 0..1 line give the line itself.
    AnimationCurve line({Keyframe{0, 0, 1, 1}, Keyframe{1, 1, 1, 1}});
    EXPECT_FLOAT_EQ(line.Evaluate(0.3f), 0.3f);
    // An infinite tangent holds the first value over the segment.
    AnimationCurve step({Keyframe{0, 2, 0, Mathf::Infinity}, Keyframe{1, 5, 0, 0}});
    EXPECT_EQ(step.Evaluate(0.9f), 2);
    EXPECT_TRUE(std::isnan(c.Evaluate(std::nanf(""))));
    // Envelope constructor.
    AnimationCurve env(0, 1, 2, 0);
    EXPECT_FLOAT_EQ(env.Evaluate(1), 0.5f);
}

// A curve read repeatedly (it remembers where the last read fell) gives exactly what a fresh copy gives,
// at key times, inside segments, back and forth, and after a key lands before the remembered segment.
TEST(MathCurve, RepeatedReadsInAnyOrderMatchAFreshCurve) {
    AnimationCurve c;
    for (int i = 0; i < 12; ++i) c.AddKey(static_cast<float>(i), static_cast<float>(i * i % 7));
    const float times[] = {5.5f, 5.0f, 5.9f, 6.0f, 4.99f, 1.2f, 10.7f, 10.0f, 0.5f, 6.25f, 6.25f, 3.0f};
    auto check = [&] {
        for (float t : times) {
            const AnimationCurve fresh = c;
            EXPECT_EQ(c.Evaluate(t), fresh.Evaluate(t)) << "t = " << t;
        }
    };
    check();
    c.AddKey(2.5f, 9);  // moves every later key up by one place
    check();
}

TEST(MathScalar, RoundingInterpolationAndAngles) {
    EXPECT_EQ(Mathf::Round(2.5f), 2);
    EXPECT_EQ(Mathf::Round(3.5f), 4);
    EXPECT_EQ(Mathf::Round(-2.5f), -2);
    EXPECT_EQ(Mathf::RoundToInt(0.5f), 0);
    EXPECT_EQ(Mathf::Sign(0), 1);
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350, 10, 0.5f), 360);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0, 180), 180);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9, 10, 3), 10);
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_EQ(Mathf::InverseLerp(2, 2, 5), 0);  // no division by zero
    EXPECT_FLOAT_EQ(Mathf::Clamp(5.0f, 0.0f, 1.0f), 1);
    float v = 0;
    float x = 0;
    for (int i = 0; i < 200; ++i) x = Mathf::SmoothDamp(x, 10, v, 0.3f, 0.02f);
    EXPECT_NEAR(x, 10, 1e-2f);
    ExpectNear(Vector3::MoveTowards({0, 0, 0}, {0, 0, 10}, 4), {0, 0, 4});
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
}
