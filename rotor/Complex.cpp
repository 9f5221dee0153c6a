#include "rotor/Complex.h"

#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

#include "host/reflect/Reflect.h"

namespace Taberin::Rotary {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

std::complex<double> Wide(Complex z) { return {z.real, z.imaginary}; }
Complex Narrow(std::complex<double> z) {
    return {static_cast<float>(z.real()), static_cast<float>(z.imag())};
}

// Argument in (-pi, pi]; a negative real with a signed-zero imaginary part lies on the
// positive side of the cut, so that Pow(-4, 0.5) is 2i whatever the zero's sign.
double PrincipalArgument(double re, double im) {
    if (im == 0.0) return re < 0.0 ? std::numbers::pi : 0.0;
    return std::atan2(im, re);
}

}  // namespace

Complex Complex::SqrtOffAxis(Complex z) {
    const double re = z.real, im = z.imaginary;
    if (re == 0.0 && im == 0.0) return {0.0f, 0.0f};
    if (std::isinf(im)) return {kInf, z.imaginary};
    const double modulus = std::hypot(re, im);
    const double t = std::sqrt(0.5 * (modulus + std::fabs(re)));
    if (re >= 0.0) return {static_cast<float>(t), static_cast<float>(im / (2.0 * t))};
    // Left half plane: the root's real part is |im| / 2t, its imaginary part carries im's sign
    // (positive for a zero of either sign).
    return {static_cast<float>(std::fabs(im) / (2.0 * t)), static_cast<float>(im < 0.0 ? -t : t)};
}

Complex Complex::Pow(Complex z, float power) {
    if (z.real == 0.0f && z.imaginary == 0.0f) {
        if (power == 0.0f) return {1.0f, 0.0f};
        if (power > 0.0f) return {0.0f, 0.0f};
        return Divide(Complex(1.0f), z);  // a negative power of zero is 1/0
    }
    const double modulus = std::pow(std::hypot(static_cast<double>(z.real), static_cast<double>(z.imaginary)),
                                    static_cast<double>(power));
    const double angle = power * PrincipalArgument(z.real, z.imaginary);
    return Narrow(std::polar(modulus, angle));
}

Complex Complex::SinOffAxis(Complex z) { return Narrow(std::sin(Wide(z))); }

Complex Complex::Tan(Complex z) { return Narrow(std::tan(Wide(z))); }

Complex Complex::AtanOffAxis(Complex z) { return Narrow(std::atan(Wide(z))); }

void Complex::Reflect(engine::TypeBuilder<Complex>& t) {
    t.Field("real", &Complex::real);
    t.Field("imaginary", &Complex::imaginary);
}

}  // namespace Taberin::Rotary
