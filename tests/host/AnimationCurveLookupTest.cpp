// The curve finds its segment through slices of the key range or a caller's guess, and shortens the Hermite
// sum when every tangent is zero; none of these may change a single bit of what the plain evaluation gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "host/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// The evaluation written plainly: a linear search and the whole Hermite sum.
float PlainEvaluate(const std::vector<Keyframe>& keys, float t) {
    if (keys.empty()) return 0.0f;
    if (std::isnan(t)) return t;
    if (t <= keys.front().time || keys.size() == 1) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    size_t end = 1;
    while (keys[end].time <= t) ++end;
    const Keyframe& k0 = keys[end - 1];
    const Keyframe& k1 = keys[end];
    const float m0 = k0.outTangent, m1 = k1.inTangent;
    if (std::isinf(m0) || std::isinf(m1)) return k0.value;
    const float d = k1.time - k0.time;
    const float s = (t - k0.time) / d;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * d * m0 + h01 * k1.value + h11 * d * m1;
}

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Reads at every key, just either side of it, inside each segment and outside the range, in an order that
// jumps about, and compares each with the plain evaluation.
void ExpectSameAsPlain(const AnimationCurve& curve, std::mt19937& random) {
    const std::vector<Keyframe>& keys = curve.keys();
    std::vector<float> times = {-kInf, kInf, std::nanf("")};
    for (size_t i = 0; i < keys.size(); ++i) {
        const float t = keys[i].time;
        times.insert(times.end(), {t, std::nextafter(t, -kInf), std::nextafter(t, kInf)});
        if (i + 1 < keys.size()) {
            const float span = keys[i + 1].time - keys[i].time;
            for (float f : {0.1f, 0.5f, 0.77f}) times.push_back(t + f * span);
        }
    }
    std::shuffle(times.begin(), times.end(), random);
    // A segment guess carried from the last reading (mostly wrong in this order), and ones that are wrong
    // on purpose: none, past the keys, and a neighbour of the right one.
    size_t carried = 0;
    std::uniform_int_distribution<size_t> anyGuess(0, keys.size() + 2);
    for (float t : times) {
        const float got = curve.Evaluate(t), want = PlainEvaluate(keys, t);
        ASSERT_TRUE(SameBits(got, want)) << "t = " << t << ": " << got << ", plainly " << want;
        ASSERT_TRUE(SameBits(curve.Evaluate(t, carried), want)) << "t = " << t << ", carried guess";
        for (size_t guess : {size_t{0}, keys.size(), anyGuess(random)}) {
            ASSERT_TRUE(SameBits(curve.Evaluate(t, guess), want)) << "t = " << t << ", guess " << guess;
            // The guess now names t's segment: read again with it, and one key either side.
            if (guess > 0 && guess < keys.size() && t > keys.front().time && t < keys.back().time) {
                ASSERT_TRUE(keys[guess - 1].time <= t && t < keys[guess].time) << "t = " << t;
                for (size_t near : {guess, guess - 1, guess + 1})
                    ASSERT_TRUE(SameBits(curve.Evaluate(t, near), want)) << "t = " << t << ", guess " << near;
            }
        }
    }
}

AnimationCurve FromKeys(const std::vector<Keyframe>& keys) {
    AnimationCurve curve;
    for (const Keyframe& k : keys) EXPECT_TRUE(curve.AddKey(k));
    return curve;
}

}  // namespace

TEST(CurveLookup, SameBitsAsThePlainEvaluation) {
    std::mt19937 random(3);
    // An airfoil-like table: 5-degree steps outside, 2 then 1 inside, and values of either sign through 0.
    std::vector<Keyframe> table;
    for (int a = -180; a <= 180;) {
        table.push_back({static_cast<float>(a), std::sin(static_cast<float>(a) * 0.05f), 0, 0});
        a += std::abs(a) > 60 ? 5 : std::abs(a) > 30 ? 2 : 1;
    }
    // Keys bunched far closer than the slices, among widely spaced ones.
    std::vector<Keyframe> bunched = {{-1000, 1, 0, 0}, {1000, 4, 0, 0}};
    for (int i = 0; i < 40; ++i) bunched.push_back({1e-3f * static_cast<float>(i), static_cast<float>(i % 3), 0, 0});
    // A key (0) on a slice's lower edge: a time just below it rounds into that slice. The segment ending
    // there is stepped, so reading the next segment instead would show.
    std::vector<Keyframe> onEdge;
    const float step = 0x1.6e8b3cp-1f, first = -2 * step;
    for (int i = 0; i < 5; ++i) onEdge.push_back({first + step * static_cast<float>(i), static_cast<float>(i), 0, 0});
    onEdge[1].outTangent = kInf;
    struct Case {
        const char* name;
        std::vector<Keyframe> keys;
    };
    const Case cases[] = {
        {"table", table},
        {"bunched", bunched},
        {"two keys", {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        // The value terms cancel to zero in the middle (and give signed zeros at the ends).
        {"cancelling", {{-1, -2, 0, 0}, {1, 2, 0, 0}, {2, -0.0f, 0, 0}, {3, 0, 0, 0}}},
        {"on a slice edge", onEdge},
        {"negative zero values", {{0, -0.0f, 0, 0}, {1, -0.0f, 0, 0}, {2, 0, 0, 0}}},
        {"negative zero tangents", {{0, 1, -0.0f, -0.0f}, {1, -1, -0.0f, -0.0f}, {2, 0, -0.0f, 0}}},
        {"designer tangents", {{0, 0, 1, 1}, {1, 1, -3, 2}, {4, -2, 0.5f, 0.5f}}},
        {"stepped", {{0, 2, 0, kInf}, {1, 5, 0, 0}, {2, 3, -kInf, 0}}},
        {"infinite values", {{0, kInf, 0, 0}, {1, 1, 0, 0}, {2, -kInf, 0, 0}, {3, kInf, 0, 0}}},
        {"a span beyond the float range", {{-3e38f, 1, 0, 0}, {3e38f, 2, 0, 0}, {3.1e38f, 0, 0, 0}}},
        {"subnormal spans", {{0, 1, 0, 0}, {1e-45f, 2, 0, 0}, {3e-45f, -1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AnimationCurve curve = FromKeys(c.keys);
        ExpectSameAsPlain(curve, random);
        ExpectSameAsPlain(curve, random);  // the slices filled by the first round
    }
}

// Copies and moves keep reading correctly, and a key added after reads (which moves every later key one
// place up) is found at once.
TEST(CurveLookup, CopiesMovesAndKeysAddedAfterReads) {
    std::mt19937 random(5);
    AnimationCurve curve;
    for (int i = 0; i < 12; ++i) curve.AddKey(static_cast<float>(i), static_cast<float>(i * i % 7));
    ExpectSameAsPlain(curve, random);
    curve.AddKey(2.5f, 9);
    EXPECT_EQ(curve.Evaluate(2.5f), 9.0f);
    ExpectSameAsPlain(curve, random);
    curve.AddKey(-4, 3);  // before the range: the slices cover a new range
    curve.AddKey(Keyframe{20, 1, 2, 2});  // a tangent: the whole sum from now on
    ExpectSameAsPlain(curve, random);

    AnimationCurve copy = curve;
    ExpectSameAsPlain(copy, random);
    AnimationCurve moved = std::move(copy);
    ExpectSameAsPlain(moved, random);
    AnimationCurve assigned;
    assigned = moved;
    assigned.AddKey(30, -1);
    ExpectSameAsPlain(assigned, random);
    ExpectSameAsPlain(moved, random);  // the source keeps its own keys
    EXPECT_EQ(moved.length() + 1, assigned.length());
}

// A freshly loaded curve read by several simulations at once: each reads what a lone reader would.
TEST(CurveLookup, ConcurrentFirstReadsAgree) {
    for (int round = 0; round < 20; ++round) {
        AnimationCurve curve;
        for (int i = 0; i <= 100; ++i) curve.AddKey(static_cast<float>(i) * 0.37f, std::cos(static_cast<float>(i)));
        const std::vector<Keyframe> keys = curve.keys();
        std::vector<int> mismatches(4, 0);
        std::vector<std::thread> readers;
        for (int r = 0; r < 4; ++r)
            readers.emplace_back([&, r] {
                for (int i = 0; i < 2000; ++i) {
                    const float t = static_cast<float>((i * 7919 + r * 131) % 4000) * 0.0093f;
                    if (!SameBits(curve.Evaluate(t), PlainEvaluate(keys, t))) ++mismatches[static_cast<size_t>(r)];
                }
            });
        for (std::thread& reader : readers) reader.join();
        for (int m : mismatches) EXPECT_EQ(m, 0);
    }
}
