#pragma once
// Rotor math: constants, blending helpers, the forward-flight inflow solver and the fixed
// correction curves the rotor evaluates every step. Stateless.
#include <cmath>

#include "host/math/AnimationCurve.h"
#include "host/math/Vector3.h"
#include "rotor/Complex.h"

namespace Taberin::Rotary {

class MathR {
public:
    static constexpr float SLGFT = 1.35582f;  // slug-foot conversion
    static constexpr float toKnots = 1.94384f;
    static constexpr float toFt = 3.28084f;
    static constexpr float toFtMin = 196.8504f;
    static constexpr float LBSKG = 2.205f;
    static constexpr int maximumIterations = 15;  // inflow solver limit

    static float Square(float value) { return value * value; }
    static Complex Square(Complex value) { return value * value; }

    // Linear blend from the root value (r = 0) to the tip value (r = 1).
    static float EstimateEffectiveValue(float rootValue, float tipValue, float r) {
        return rootValue + (tipValue - rootValue) * r;
    }

    // Inflow ratio in forward flight from the advance ratio mu, the hover inflow lambdaH, the
    // climb inflow lambdaC and the starting guess lambda0. Halving steps on the residual; the
    // iteration stops as soon as the residual's real part is below 1e-4, a negative one included.
    static Complex ForwardInflow(Complex mu, Complex lambdaH, Complex lambdaC, Complex lambda0);

    // Inflow ratio in level flow (no climb inflow): the positive root of lambda^2 (mu^2 + lambda^2) =
    // lambdaH^4. Where mu and lambdaH are real it is solved exactly (in hover it is |lambdaH|); complex
    // arguments take ForwardInflow from the guess 1, which continues into complex values.
    // Inline: the rotor takes it at every blade station.
    static Complex LevelInflow(Complex mu, Complex lambdaH);

    // A control surface's deflected trailing edge: hinges at inputRootChord / inputTipChord percent of the
    // chord ahead of the trailing corners, turned by `deflection` degrees about the hinge line (left to
    // right); the outputs are the deflected trailing corners relative to their hinge points.
    static void EstimateControlExtension(engine::Vector3 leadEdgeLeft, engine::Vector3 trailEdgeRight,
                                         engine::Vector3 trailEdgeLeft, engine::Vector3 leadEdgeRight,
                                         float inputRootChord, float inputTipChord, float deflection,
                                         engine::Vector3& leftControlExtension,
                                         engine::Vector3& rightControlExtension);

    // Thrust multiplier against rotor height above ground over blade radius.
    static void PlotGroundCorrection(engine::AnimationCurve& curve);
    // Swirl share of induced torque against thrust coefficient, and the total torque multiplier
    // against the rotor's power-correction parameter.
    static void DrawCorrectionCurves(engine::AnimationCurve& swirlCorrection,
                                     engine::AnimationCurve& powerCorrection);
};

inline Complex MathR::LevelInflow(Complex mu, Complex lambdaH) {
    if (mu.imaginary != 0.0f || lambdaH.imaginary != 0.0f) return ForwardInflow(mu, lambdaH, 0.0f, 1.0f);
    // A quadratic in lambda^2, taken in the form without cancellation, in double so that neither the
    // fourth power of a small inflow underflows nor that of a large one overflows.
    const double hoverSquare = static_cast<double>(lambdaH.real) * lambdaH.real;
    if (hoverSquare == 0.0) return 0.0f;  // no hover inflow: none in any flow (and no 0/0 at rest)
    const double halfMuSquare = 0.5 * mu.real * static_cast<double>(mu.real);
    const double hoverFourth = hoverSquare * hoverSquare;
    const double lambdaSquare = hoverFourth / (halfMuSquare + std::sqrt(halfMuSquare * halfMuSquare + hoverFourth));
    return static_cast<float>(std::sqrt(lambdaSquare));
}

}  // namespace Taberin::Rotary
