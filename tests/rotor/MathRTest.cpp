#include "rotor/MathR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

using Taberin::Rotary::Complex;
using Taberin::Rotary::MathR;

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(ForwardInflow, ReturnsTheGuessWhenTheFirstResidualIsBelowTolerance) {
    // Hover with lambdaH 2 from the guess 1: residual 1 - 4/1 = -3; a negative residual stops at once.
    EXPECT_EQ(MathR::ForwardInflow(Complex(0), Complex(2), Complex(0), Complex(1)), Complex(1));
    // An exact solution as guess: residual 0.
    EXPECT_EQ(MathR::ForwardInflow(Complex(0), Complex(0.3f), Complex(0), Complex(0.3f)), Complex(0.3f));
    // A steep climb in forward flight: the true inflow exceeds the guess, the residual is negative and
    // the guess comes back unsolved (the one-sided stop rule).
    EXPECT_EQ(MathR::ForwardInflow(Complex(0.2f), Complex(0.05f), Complex(1.5f), Complex(1)), Complex(1));
}

TEST(ForwardInflow, HoverApproachesTheHoverInflowFromAbove) {
    // mu 0, lambdaC 0: residual lambda - lambdaH^2/|lambda|; halving from 1 reaches 0.05 on the 8th pass.
    const Complex lambda = MathR::ForwardInflow(Complex(0), Complex(0.05f), Complex(0), Complex(1));
    EXPECT_GE(lambda.real, 0.05f);
    EXPECT_NEAR(lambda.real, 0.0500003f, 2e-6f);
    EXPECT_FLOAT_EQ(lambda.imaginary, 0.0f);
}

TEST(ForwardInflow, StopsAfterFifteenUpdates) {
    // With no hover inflow each pass halves lambda; from 4 the residual would need 16 halvings to drop below
    // 1e-4, so the solver returns after its 15th update: 4 / 2^15.
    const Complex lambda = MathR::ForwardInflow(Complex(0), Complex(0), Complex(0), Complex(4));
    EXPECT_EQ(lambda.real, 4.0f / 32768.0f);
    EXPECT_EQ(MathR::maximumIterations, 15);
}

TEST(ForwardInflow, ForwardFlightConvergesToTheMomentumSolution) {
    // mu 0.1, lambdaH 0.05, level flight: lambda = lambdaH^2 / sqrt(mu^2 + lambda^2) at the fixed point.
    const Complex lambda = MathR::ForwardInflow(Complex(0.1f), Complex(0.05f), Complex(0), Complex(1));
    const float l = lambda.real;
    const float residual = l - 0.0025f / std::sqrt(0.01f + l * l);
    EXPECT_GE(residual, 0.0f);
    EXPECT_LT(residual, 1e-4f);
}

namespace {

// The solver written with nothing but the complex operations, for a bit-for-bit comparison.
Complex PlainInflow(Complex mu, Complex lambdaH, Complex lambdaC, Complex lambda0) {
    const Complex climbRatio = lambdaC / (mu + 0.00001f);
    const Complex climbTerm = mu * Complex::Tan(Complex::Atan(climbRatio));
    Complex lambda = lambda0;
    for (int i = 0; i < MathR::maximumIterations; ++i) {
        const Complex g = lambda - climbTerm - (lambdaH * lambdaH) / Complex::Sqrt(mu * mu + lambda * lambda);
        if (static_cast<double>(g.real) < 0.0001) return lambda;
        lambda = lambda - g / 2.0f;
    }
    return lambda;
}

}  // namespace

// Every case, the usual real ones and those with signed zeros, complex parts, overflow and a zero root,
// gives exactly the bits of the plain complex iteration, the sign of each zero included.
TEST(ForwardInflow, SameBitsAsThePlainComplexIteration) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Complex mu, lambdaH, lambdaC, lambda0;
    };
    const Case cases[] = {
        {0.0f, 0.05f, 0.0f, 1.0f},
        {0.1f, 0.05f, 0.0f, 1.0f},
        {-0.2f, 0.07f, 0.0f, 1.0f},
        {Complex(0.1f, -0.0f), Complex(0.05f, -0.0f), 0.0f, 1.0f},
        {Complex(0.1f, -0.0f), Complex(0.05f, -0.0f), 0.0f, Complex(1.0f, -0.0f)},
        {Complex(0.0f, -0.0f), Complex(-0.05f, -0.0f), 0.0f, Complex(1.0f, -0.0f)},
        {Complex(-0.0f, -0.0f), Complex(0.06f, 0.0f), Complex(-0.0f, 0.0f), Complex(1.0f, -0.0f)},
        {0.3f, Complex(0.02f, 0.03f), 0.0f, 1.0f},
        {0.05f, 0.04f, 0.02f, 1.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {0.0f, 3e19f, 0.0f, 1.0f},
        {2e19f, 0.05f, 0.0f, 1.0f},
        {0.0f, inf, 0.0f, 1.0f},
        {0.0f, 0.05f, 0.0f, Complex(1.0f, 0.5f)},
        {0.0f, 0.0f, 0.0f, 4.0f},                   // every pass, up to the limit
        {1.5f, 0.1f, 0.0f, 1.0f},                   // fast forward flight: slow convergence
        {0.05f, -0.04f, 0.0f, 1.0f},                // a negative hover inflow
        {0.1f, 0.05f, 0.0f, -1.0f},                 // a negative guess
        {1e-30f, 0.0f, Complex(-1e25f), 1.0f},      // the radicand reaches zero after one pass
        {0.02f, 0.0f, 0.0f, 1e-23f},                // a guess whose square underflows
    };
    for (const Case& c : cases) {
        const Complex got = MathR::ForwardInflow(c.mu, c.lambdaH, c.lambdaC, c.lambda0);
        const Complex want = PlainInflow(c.mu, c.lambdaH, c.lambdaC, c.lambda0);
        SCOPED_TRACE(testing::Message() << "mu " << c.mu.real << "," << c.mu.imaginary << " lambdaH "
                                        << c.lambdaH.real << "," << c.lambdaH.imaginary);
        for (auto [a, b] : {std::pair{got.real, want.real}, std::pair{got.imaginary, want.imaginary}}) {
            if (std::isnan(b)) {
                EXPECT_TRUE(std::isnan(a));
            } else {
                EXPECT_EQ(a, b);
                EXPECT_EQ(std::signbit(a), std::signbit(b));
            }
        }
    }
}

namespace {

// The level-flow inflow found independently: bisection of lambda sqrt(mu^2 + lambda^2) = lambdaH^2 in
// long double over [0, |lambdaH|], where the root lies since lambda^2 <= lambda sqrt(mu^2 + lambda^2).
long double BisectedInflow(long double mu, long double lambdaH) {
    long double lo = 0, hi = std::fabs(lambdaH);
    for (int i = 0; i < 400; ++i) {
        const long double mid = 0.5L * (lo + hi);
        (mid * std::sqrt(mu * mu + mid * mid) < lambdaH * lambdaH ? lo : hi) = mid;
    }
    return 0.5L * (lo + hi);
}

}  // namespace

// Real arguments: the exact root, to the float's own rounding, from hover through fast forward flight, for
// either sign of the hover inflow (the model squares it), tiny and huge magnitudes included; where the
// iteration converges it lies within its stopping tolerance of that root.
TEST(LevelInflow, RealArgumentsGiveTheExactRoot) {
    struct Case {
        float mu, lambdaH;
        bool iterationConverges;
    };
    const Case cases[] = {
        {0.0f, 0.05f, true},    {0.0f, 0.3f, true},       {0.0f, -0.05f, true},  {0.002f, 0.05f, true},
        {0.05f, 0.05f, true},   {0.1f, 0.05f, true},      {0.3f, 0.07f, true},   {0.4f, -0.02f, true},
        {1.5f, 0.1f, true},     {0.0f, 0.9f, true},       {0.0f, 1.2f, false},   {0.0f, 1e-20f, false},
        {1e-20f, 3e-21f, false}, {40.0f, 0.2f, false},    {2e19f, 0.05f, false}, {0.0f, 3e19f, false},
        {1e30f, 1e30f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mu " << c.mu << " lambdaH " << c.lambdaH);
        const Complex got = MathR::LevelInflow(c.mu, c.lambdaH);
        const long double want = BisectedInflow(c.mu, c.lambdaH);
        EXPECT_NEAR(got.real, static_cast<double>(want), static_cast<double>(want) * 1.2e-7);
        EXPECT_EQ(got.imaginary, 0.0f);
        if (c.mu == 0.0f) {
            EXPECT_EQ(got.real, std::fabs(c.lambdaH));  // hover: the hover inflow itself
        }
        if (c.iterationConverges) {
            EXPECT_NEAR(MathR::ForwardInflow(c.mu, c.lambdaH, 0.0f, 1.0f).real, got.real, 1e-4f);
        }
    }
    // No hover inflow, none in any flow, at rest included.
    EXPECT_EQ(MathR::LevelInflow(0.0f, 0.0f), Complex(0.0f));
    EXPECT_EQ(MathR::LevelInflow(0.3f, -0.0f), Complex(0.0f));
}

// A complex argument (a blade pitched past the point where the hover inflow's root turns imaginary) keeps
// the iteration's continuation into complex values, bit for bit.
TEST(LevelInflow, ComplexArgumentsKeepTheIteration) {
    const Complex cases[][2] = {
        {0.0f, Complex(-0.04f, 0.03f)},
        {0.2f, Complex(0.02f, 0.05f)},
        {Complex(0.1f, 0.01f), 0.05f},
        {Complex(0.0f, -0.2f), Complex(0.0f, 0.1f)},
    };
    for (const auto& c : cases) {
        const Complex got = MathR::LevelInflow(c[0], c[1]), want = MathR::ForwardInflow(c[0], c[1], 0.0f, 1.0f);
        EXPECT_TRUE(SameBits(got.real, want.real) && SameBits(got.imaginary, want.imaginary))
            << got.real << "," << got.imaginary << " want " << want.real << "," << want.imaginary;
    }
}

TEST(CorrectionCurves, GroundEffectHoldsItsEndValuesAndIsHermite) {
    engine::AnimationCurve ground(0, 5, 10, 7);  // replaced, not extended
    MathR::PlotGroundCorrection(ground);
    ASSERT_EQ(ground.length(), 12);
    EXPECT_FLOAT_EQ(ground.Evaluate(0.0f), 1.3395f);
    EXPECT_FLOAT_EQ(ground.Evaluate(0.2402f), 1.3395f);
    EXPECT_FLOAT_EQ(ground.Evaluate(1.4769f), 1.047f);
    // Zero-tangent Hermite between keys (linear would give 1.0455).
    EXPECT_NEAR(ground.Evaluate(1.5f), 1.046679f, 1e-5f);
    EXPECT_FLOAT_EQ(ground.Evaluate(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(ground.Evaluate(999.0f), 1.0f);
}

TEST(CorrectionCurves, SwirlAndPowerKeysAndEnds) {
    engine::AnimationCurve swirl, power;
    MathR::DrawCorrectionCurves(swirl, power);
    ASSERT_EQ(swirl.length(), 10);
    ASSERT_EQ(power.length(), 10);
    EXPECT_FLOAT_EQ(swirl.Evaluate(0.0f), 0.013f);
    EXPECT_FLOAT_EQ(swirl.Evaluate(0.025f), 0.057f);
    EXPECT_FLOAT_EQ(swirl.Evaluate(0.2f), 0.11f);
    EXPECT_FLOAT_EQ(power.Evaluate(0.0f), 1.01f);
    EXPECT_FLOAT_EQ(power.Evaluate(1.0f), 1.068f);
    // The rotor's power parameter is of order 20 in hover: the curve holds its last value there.
    EXPECT_FLOAT_EQ(power.Evaluate(23.0f), 1.08f);
    for (int i = 0; i < power.length(); ++i) {
        EXPECT_EQ(power[i].inTangent, 0.0f);
        EXPECT_EQ(power[i].outTangent, 0.0f);
    }
}

TEST(MathRHelpers, BlendAndSquare) {
    EXPECT_FLOAT_EQ(MathR::EstimateEffectiveValue(5.0f, 6.0f, 0.75f), 5.75f);
    EXPECT_EQ(MathR::Square(Complex(0, 2)), Complex(-4, 0));
}
