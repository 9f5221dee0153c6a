#include "rotor/Complex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "rotor/cfloat.h"

using Taberin::Rotary::cfloat;
using Taberin::Rotary::Complex;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void ExpectNear(Complex actual, float re, float im, float tol = 1e-5f) {
    EXPECT_NEAR(actual.real, re, tol);
    EXPECT_NEAR(actual.imaginary, im, tol);
}

}  // namespace

TEST(ComplexDivision, SmithFormOnBothBranches) {
    ExpectNear(Complex(1, 2) / Complex(3, 4), 0.44f, 0.08f);              // |d| > |c|
    ExpectNear(Complex(1, 2) / Complex(4, 1), 6.0f / 17, 7.0f / 17);      // |d| <= |c|
    ExpectNear(Complex(1, 2) / Complex(1, 4), 9.0f / 17, -2.0f / 17);
    // The scaled form never squares the divisor, so magnitudes near the float limit stay finite.
    ExpectNear(Complex(1e30f, 1e30f) / Complex(1e30f, 1e30f), 1.0f, 0.0f);
    ExpectNear(Complex(3e30f, 0) / Complex(0, 3e30f), 0.0f, -1.0f);
}

TEST(ComplexDivision, ExactZeroDivisor) {
    const Complex zero(0, 0);
    struct Case {
        Complex dividend;
        bool nan;
    } cases[] = {{Complex(0, 0), true}, {Complex(1, 0), false}, {Complex(-1, 0), false}, {Complex(0, -3), false},
                 {Complex(-2, -5), false}};
    for (const Case& c : cases) {
        const Complex q = c.dividend / zero;
        if (c.nan) {
            EXPECT_TRUE(std::isnan(q.real) && std::isnan(q.imaginary));
        } else {
            // Positive infinity in both parts whatever the dividend's signs.
            EXPECT_EQ(q.real, kInf);
            EXPECT_EQ(q.imaginary, kInf);
        }
    }
    EXPECT_EQ(Complex(-4, 1) / 0.0f, Complex(kInf, kInf));
    EXPECT_EQ(2.0f / zero, Complex(kInf, kInf));
    EXPECT_TRUE(Complex::IsNaN(0.0f / zero));
}

TEST(ComplexArithmetic, MixedRealAndComplex) {
    const Complex z(2, 3);
    EXPECT_EQ(5.0f - z, Complex(3, -3));
    EXPECT_EQ(z - 5.0f, Complex(-3, 3));
    EXPECT_EQ(1.0f + z, Complex(3, 3));
    EXPECT_EQ(z + 1.0f, Complex(3, 3));
    EXPECT_EQ(2.0f * z, Complex(4, 6));
    EXPECT_EQ(z * 2.0f, Complex(4, 6));
    EXPECT_EQ(z / 2.0f, Complex(1, 1.5f));
    ExpectNear(1.0f / Complex(0, 2), 0.0f, -0.5f);
    EXPECT_EQ(Complex(1, 2) * Complex(3, 4), Complex(-5, 10));
    EXPECT_EQ(Complex(7), Complex(7.0f, 0.0f));
    EXPECT_EQ(Complex(0.5), Complex(0.5f, 0.0f));
}

TEST(ComplexFunctions, PrincipalSquareRoot) {
    ExpectNear(Complex::Sqrt(Complex(-4)), 0, 2);
    // A negative real with a negative zero imaginary part still takes the upper root.
    ExpectNear(Complex::Sqrt(Complex(-4, -0.0f)), 0, 2);
    ExpectNear(Complex::Sqrt(Complex(3, 4)), 2, 1);
    ExpectNear(Complex::Sqrt(Complex(-3, -4)), 1, -2);
    ExpectNear(Complex::Sqrt(Complex(-3, 4)), 1, 2);
    ExpectNear(Complex::Sqrt(Complex(9)), 3, 0);
    EXPECT_EQ(Complex::Sqrt(Complex(0)), Complex(0, 0));
    EXPECT_GE(Complex::Sqrt(Complex(-1e-30f, -1e-30f)).real, 0.0f);
}

TEST(ComplexFunctions, RealPowerIsPrincipal) {
    ExpectNear(Complex::Pow(Complex(-4), 0.5f), 0, 2);
    ExpectNear(Complex::Pow(Complex(0, 1), 2.0f), -1, 0);
    ExpectNear(Complex::Pow(Complex(2), 3.0f), 8, 0, 1e-4f);
    ExpectNear(Complex::Pow(Complex(-8), 1.0f / 3.0f), 1.0f, std::sqrt(3.0f));
    EXPECT_EQ(Complex::Pow(Complex(0), 0.0f), Complex(1, 0));
    EXPECT_EQ(Complex::Pow(Complex(0), 2.5f), Complex(0, 0));
    EXPECT_EQ(Complex::Pow(Complex(0), -1.0f), Complex(kInf, kInf));
}

TEST(ComplexFunctions, SineTangentArctangent) {
    ExpectNear(Complex::Sin(Complex(1, 1)), 1.2984576f, 0.6349639f);
    ExpectNear(Complex::Tan(Complex(0.5f)), std::tan(0.5f), 0);
    // Far from the real axis the tangent tends to i instead of overflowing.
    ExpectNear(Complex::Tan(Complex(0, 100)), 0, 1);
    ExpectNear(Complex::Atan(Complex(1)), 0.7853982f, 0);
    ExpectNear(Complex::Atan(Complex(1e30f)), 1.5707964f, 0);
    // Beyond the branch point the arctangent continues into a complex value.
    ExpectNear(Complex::Atan(Complex(0, 2)), 1.5707964f, 0.5493061f);
    EXPECT_TRUE(Complex::IsInfinity(Complex::Atan(Complex(0, 1))));
}

TEST(ComplexTests, NaNAndInfinity) {
    struct Case {
        Complex z;
        bool nan, inf;
    } cases[] = {
        {Complex(1, 2), false, false},       {Complex(kNaN, 0), true, false},  {Complex(0, kNaN), true, false},
        {Complex(kInf, 0), false, true},     {Complex(0, -kInf), false, true}, {Complex(kNaN, kInf), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Complex::IsNaN(c.z), c.nan);
        EXPECT_EQ(Complex::IsInfinity(c.z), c.inf);
    }
}

TEST(ComplexDisplay, CfloatCopiesBothParts) {
    const cfloat shown(Complex(1.5f, -2.0f));
    EXPECT_EQ(shown.R, 1.5f);
    EXPECT_EQ(shown.i, -2.0f);
    EXPECT_EQ(cfloat(), cfloat(0, 0));
}

namespace {

bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// The rotor's fast paths rest on these exact identities: the root of a positive real is the correctly
// rounded real root with the imaginary zero's sign kept (the general form works in double through hypot),
// and the arctangent and tangent of a signed zero are that zero.
TEST(ComplexFunctions, PositiveRealRootAndZeroAnglesAreExact) {
    std::mt19937 random(15);
    std::uniform_real_distribution<float> exponent(-40.0f, 38.0f);
    for (int i = 0; i < 20000; ++i) {
        const float x = std::pow(10.0f, exponent(random));
        for (float zero : {0.0f, -0.0f}) {
            const Complex root = Complex::Sqrt(Complex(x, zero));
            ASSERT_TRUE(SameBits(root.real, static_cast<float>(std::sqrt(std::hypot(double(x), double(zero))))))
                << x;
            ASSERT_TRUE(SameBits(root.imaginary, zero)) << x;
        }
    }
    for (float re : {0.0f, -0.0f})
        for (float im : {0.0f, -0.0f}) {
            const Complex z(re, im), angle = Complex::Atan(z), tangent = Complex::Tan(angle);
            EXPECT_TRUE(SameBits(angle.real, re) && SameBits(angle.imaginary, im)) << re << " " << im;
            EXPECT_TRUE(SameBits(tangent.real, re) && SameBits(tangent.imaginary, im)) << re << " " << im;
        }
}

// The arctangent and sine of a real take the real functions; they must give the bits of the complex form
// (here std::complex in double, narrowed) over the whole float range, zero signs, the edges of the sine's
// real range around pi/2 and the non-finite arguments included.
TEST(ComplexFunctions, RealArctangentAndSineMatchTheComplexForm) {
    auto expectSame = [](Complex got, std::complex<double> want, float x, float zero, const char* what) {
        const float re = static_cast<float>(want.real()), im = static_cast<float>(want.imag());
        EXPECT_TRUE((std::isnan(re) && std::isnan(got.real)) || SameBits(got.real, re))
            << what << "(" << x << ", " << zero << ").real " << got.real << " want " << re;
        EXPECT_TRUE((std::isnan(im) && std::isnan(got.imaginary)) || SameBits(got.imaginary, im))
            << what << "(" << x << ", " << zero << ").imaginary " << got.imaginary << " want " << im;
    };
    std::vector<float> xs = {0.0f,  1e-45f, 1e-30f, 0.3f,  1.0f, 1.5707962f, 1.57079625f, 1.5707964f,
                             3.1415927f, 100.0f, 1e30f, kInf, kNaN};
    std::mt19937 random(7);
    std::uniform_real_distribution<float> exponent(-45.0f, 38.0f), angle(-2.0f, 2.0f);
    for (int i = 0; i < 20000; ++i) xs.push_back(std::pow(10.0f, exponent(random)));
    for (int i = 0; i < 20000; ++i) xs.push_back(angle(random));
    for (float magnitude : xs)
        for (float x : {magnitude, -magnitude})
            for (float zero : {0.0f, -0.0f}) {
                const std::complex<double> z(x, zero);
                expectSame(Complex::Atan(Complex(x, zero)), std::atan(z), x, zero, "Atan");
                expectSame(Complex::Sin(Complex(x, zero)), std::sin(z), x, zero, "Sin");
                if (HasFailure()) return;
            }
}
