#pragma once
// Single-precision complex number for the rotor's inflow and coefficients.
// The rotor needs square roots and arctangents of negative or large arguments to continue
// into complex values instead of failing; it reads the real parts of the results.
// Division is the scaled (Smith) form, and division by an exact zero gives (NaN, NaN) for a
// zero dividend and (+inf, +inf) otherwise, so the caller's sanitising sees a clear value.

#include <cmath>
#include <limits>

namespace engine {
template <class T>
struct TypeBuilder;
}

namespace Taberin::Rotary {

struct Complex {
    float real = 0.0f;
    float imaginary = 0.0f;

    constexpr Complex() = default;
    constexpr Complex(float re, float im) : real(re), imaginary(im) {}
    // A real or an integer is a complex with imaginary part 0.
    constexpr Complex(float re) : real(re) {}  // NOLINT(google-explicit-constructor)
    constexpr Complex(double re) : real(static_cast<float>(re)) {}  // NOLINT(google-explicit-constructor)
    constexpr Complex(int re) : real(static_cast<float>(re)) {}  // NOLINT(google-explicit-constructor)

    static Complex Sqrt(Complex z);              // principal root, non-negative real part
    static Complex Pow(Complex z, float power);  // principal value
    static Complex Sin(Complex z);
    static Complex Tan(Complex z);
    static Complex Atan(Complex z);  // principal value
    static bool IsNaN(Complex z);       // either part NaN
    static bool IsInfinity(Complex z);  // either part infinite
    static Complex Divide(Complex dividend, Complex divisor);

    Complex& operator+=(Complex o) { real += o.real; imaginary += o.imaginary; return *this; }
    Complex& operator-=(Complex o) { real -= o.real; imaginary -= o.imaginary; return *this; }
    Complex& operator*=(Complex o);
    Complex& operator/=(Complex o) { return *this = Divide(*this, o); }
    Complex& operator*=(float s) { real *= s; imaginary *= s; return *this; }
    Complex& operator/=(float s) { return *this = Divide(*this, Complex(s)); }

    constexpr bool operator==(const Complex&) const = default;

    static void Reflect(engine::TypeBuilder<Complex>& t);

private:
    static Complex SqrtOffAxis(Complex z);  // every argument but a positive real
    static Complex SinOffAxis(Complex z);   // every argument but a real one inside (-pi/2, pi/2)
    static Complex AtanOffAxis(Complex z);  // every argument with a non-zero imaginary part
    // The largest float below pi/2: the cosine of every real angle up to it is positive.
    static constexpr float kBelowHalfPi = 1.57079625f;
};

constexpr Complex operator+(Complex z) { return z; }
constexpr Complex operator-(Complex z) { return {-z.real, -z.imaginary}; }

constexpr Complex operator+(Complex a, Complex b) { return {a.real + b.real, a.imaginary + b.imaginary}; }
constexpr Complex operator+(Complex a, float r) { return {a.real + r, a.imaginary}; }
constexpr Complex operator+(float r, Complex a) { return {r + a.real, a.imaginary}; }

constexpr Complex operator-(Complex a, Complex b) { return {a.real - b.real, a.imaginary - b.imaginary}; }
constexpr Complex operator-(Complex a, float r) { return {a.real - r, a.imaginary}; }
constexpr Complex operator-(float r, Complex a) { return {r - a.real, -a.imaginary}; }

constexpr Complex operator*(Complex a, Complex b) {
    return {a.real * b.real - a.imaginary * b.imaginary, a.imaginary * b.real + a.real * b.imaginary};
}
constexpr Complex operator*(Complex a, float r) { return {a.real * r, a.imaginary * r}; }
constexpr Complex operator*(float r, Complex a) { return {r * a.real, r * a.imaginary}; }

inline Complex operator/(Complex a, Complex b) { return Complex::Divide(a, b); }
inline Complex operator/(Complex a, float r) { return Complex::Divide(a, Complex(r)); }
inline Complex operator/(float r, Complex a) { return Complex::Divide(Complex(r), a); }

inline Complex& Complex::operator*=(Complex o) { return *this = *this * o; }

// The rotor divides and takes roots in its innermost loop, so these are inline.
inline Complex Complex::Divide(Complex dividend, Complex divisor) {
    const float a = dividend.real, b = dividend.imaginary;
    const float c = divisor.real, d = divisor.imaginary;
    if (c == 0.0f && d == 0.0f) {
        constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
        if (a == 0.0f && b == 0.0f) return {nan, nan};
        return {inf, inf};
    }
    if (std::fabs(d) <= std::fabs(c)) {
        const float r = d / c;
        const float den = c + d * r;
        return {(a + b * r) / den, (b - a * r) / den};
    }
    const float r = c / d;
    const float den = c * r + d;
    return {(a * r + b) / den, (b * r - a) / den};
}

inline Complex Complex::Sqrt(Complex z) {
    // A positive real (the rotor's usual case): the root is the real root, correctly rounded, and the
    // imaginary zero keeps its sign, exactly as the general form below gives it.
    if (z.imaginary == 0.0f && z.real > 0.0f) return {std::sqrt(z.real), z.imaginary};
    return SqrtOffAxis(z);
}

inline Complex Complex::Sin(Complex z) {
    // A real angle inside (-pi/2, pi/2), such as the rotor's inflow angle: sin(x + 0i) is sin x with the
    // zero's sign times cos x > 0, so the real sine gives the complex form's bits with far less work.
    if (z.imaginary == 0.0f && std::fabs(z.real) <= kBelowHalfPi)
        return {static_cast<float>(std::sin(static_cast<double>(z.real))), z.imaginary};
    return SinOffAxis(z);
}

inline Complex Complex::Atan(Complex z) {
    // A real (the rotor's usual case): the principal arctangent is the real one and the imaginary zero
    // keeps its sign; taken in double and narrowed, it gives the complex form's bits for every float.
    if (z.imaginary == 0.0f) return {static_cast<float>(std::atan(static_cast<double>(z.real))), z.imaginary};
    return AtanOffAxis(z);
}

inline bool Complex::IsNaN(Complex z) { return std::isnan(z.real) || std::isnan(z.imaginary); }

inline bool Complex::IsInfinity(Complex z) { return std::isinf(z.real) || std::isinf(z.imaginary); }

}  // namespace Taberin::Rotary
