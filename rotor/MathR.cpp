#include "rotor/MathR.h"

#include <cmath>

#include "core/MathBase.h"
#include "host/math/Quaternion.h"

namespace Taberin::Rotary {

namespace {

struct Key {
    float time, value;
};

template <int N>
void Build(engine::AnimationCurve& curve, const Key (&keys)[N]) {
    curve = engine::AnimationCurve();
    for (const Key& k : keys) curve.AddKey(k.time, k.value);
}

}  // namespace

Complex MathR::ForwardInflow(Complex mu, Complex lambdaH, Complex lambdaC, Complex lambda0) {
    // The small offset keeps the climb angle finite at zero advance ratio. In level flow the ratio is a
    // (signed) zero, whose arctangent and tangent are that same zero: no need to evaluate them.
    const Complex climbRatio = lambdaC / (mu + 0.00001f);
    const bool level = climbRatio.real == 0.0f && climbRatio.imaginary == 0.0f;
    const Complex climbTerm = mu * (level ? climbRatio : Complex::Tan(Complex::Atan(climbRatio)));
    const Complex hoverSquare = Square(lambdaH);
    const Complex muSquare = Square(mu);
    Complex lambda = lambda0;
    for (int i = 0; i < maximumIterations; ++i) {
        const Complex radicand = muSquare + Square(lambda);
        Complex quotient;
        if (radicand.imaginary == 0.0f && radicand.real > 0.0f) {
            // The usual case, a positive real under the root: its root is (c, d) with c = sqrt(re) > 0 and d
            // the zero imaginary part, and the division by it takes Divide's first branch with r = d / c = d
            // and c + d * r = c exactly. Written out, it gives the same bits without the tests and two of
            // the divisions.
            const float c = std::sqrt(radicand.real), d = radicand.imaginary;
            quotient = {(hoverSquare.real + hoverSquare.imaginary * d) / c,
                        (hoverSquare.imaginary - hoverSquare.real * d) / c};
        } else {
            quotient = hoverSquare / Complex::Sqrt(radicand);
        }
        const Complex g = lambda - climbTerm - quotient;
        if (static_cast<double>(g.real) < 0.0001) return lambda;
        lambda = lambda - g / 2.0f;
    }
    return lambda;
}

void MathR::EstimateControlExtension(engine::Vector3 leadEdgeLeft, engine::Vector3 trailEdgeRight,
                                     engine::Vector3 trailEdgeLeft, engine::Vector3 leadEdgeRight,
                                     float inputRootChord, float inputTipChord, float deflection,
                                     engine::Vector3& leftControlExtension, engine::Vector3& rightControlExtension) {
    using Taberin::MathBase;
    const engine::Vector3 hingeLeft =
        MathBase::EstimateSectionPosition(trailEdgeLeft, leadEdgeLeft, inputRootChord * 0.01f);
    const engine::Vector3 hingeRight =
        MathBase::EstimateSectionPosition(trailEdgeRight, leadEdgeRight, inputTipChord * 0.01f);
    const engine::Quaternion q = engine::Quaternion::AngleAxis(deflection, (hingeRight - hingeLeft).normalized());
    leftControlExtension = q * (trailEdgeLeft - hingeLeft);
    rightControlExtension = q * (trailEdgeRight - hingeRight);
}

void MathR::PlotGroundCorrection(engine::AnimationCurve& curve) {
    static constexpr Key keys[] = {
        {0.2402f, 1.3395f}, {0.3672f, 1.2644f}, {0.4908f, 1.2088f}, {0.6174f, 1.1706f},
        {0.7343f, 1.1386f}, {0.8576f, 1.1143f}, {1.1657f, 1.0747f}, {1.4769f, 1.047f},
        {1.7752f, 1.0282f}, {2.0766f, 1.0144f}, {2.6954f, 1.0097f}, {3.0f, 1.0f},
    };
    Build(curve, keys);
}

void MathR::DrawCorrectionCurves(engine::AnimationCurve& swirlCorrection, engine::AnimationCurve& powerCorrection) {
    static constexpr Key swirl[] = {
        {0.005f, 0.013f}, {0.01f, 0.025f}, {0.015f, 0.037f}, {0.02f, 0.049f}, {0.025f, 0.057f},
        {0.03f, 0.063f},  {0.035f, 0.075f}, {0.04f, 0.086f}, {0.045f, 0.093f}, {0.05f, 0.11f},
    };
    static constexpr Key power[] = {
        {0.3f, 1.01f}, {0.4f, 1.022f}, {0.5f, 1.04f}, {0.6f, 1.043f}, {0.7f, 1.058f},
        {0.8f, 1.061f}, {0.9f, 1.064f}, {1.0f, 1.068f}, {1.1f, 1.073f}, {1.2f, 1.08f},
    };
    Build(swirlCorrection, swirl);
    Build(powerCorrection, power);
}

}  // namespace Taberin::Rotary
