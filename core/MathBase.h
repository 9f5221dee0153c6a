#pragma once
// Shared conversions and aerodynamic helpers. Stateless; the only data are the constants.
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "host/math/AnimationCurve.h"
#include "host/math/Vector3.h"

namespace Taberin {

class MathBase {
public:
    static constexpr float toKnots = 1.94384f;   // m/s to knots
    static constexpr float toFt = 3.28084f;      // m to ft
    static constexpr float toFtMin = 196.8504f;  // m/s to ft/min

    // m/s to "KTS", "KPH" or "MPH" (case-sensitive); any other identifier gives 0.
    static float ConvertSpeed(float inputSpeed, const std::string& conversionID);
    // m to "KM", "FT", "ML" (statute miles) or "NM"; any other identifier gives 0.
    static float ConvertDistance(float inputDistance, const std::string& conversionID);
    // Radius, polar angle and elevation (radians) to a position with y up.
    static void SphericalToCartesian(float radiusInput, float polarInput, float elevationInput,
                                     engine::Vector3& position);

    // Reads a polar text file: lines split at lineSeperator, the first 5 and the last 3 skipped, every
    // other line split at fieldSeperator with fields 1, 2 and 3 read as lift, drag and moment (field 0,
    // the angle, is not read). Numbers use the "C" format whatever the locale. A missing file, a line
    // with fewer than four fields or a field that is not a number logs an error naming the file and
    // line, empties the three lists and returns false.
    static bool AnalysePolar(const std::string& dataPath, std::vector<float>& lift, std::vector<float>& drag,
                             std::vector<float>& moment, char lineSeperator, char fieldSeperator);

    // Reynolds number, limited by the surface-roughness cut-off (k in 1e-5 ft); the transonic
    // cut-off applies from machSpeed 0.9.
    static float EstimateRe(float inputSpeed, float charLength, float airDensity, float viscocity, float machSpeed,
                            float k);
    // Mean skin-friction coefficient of a surface with root chord Cr and tip chord Ct.
    static float EstimateSkinDragCoefficient(float Cr, float Ct, float velocity, float airDensity, float viscocity,
                                             float machSpeed, float k);

    // Panel geometry of lifting surfaces, on world points. Inline: a surface calls them for every strip of
    // every step.
    static engine::Vector3 EstimateSectionPosition(engine::Vector3 lhs, engine::Vector3 rhs, float factor) {
        return lhs + (rhs - lhs) * factor;
    }
    // Mean aerodynamic chord of a straight taper.
    static float EstimateMeanChord(float root, float tip) {
        const float r = tip / root;
        return root * 0.66667f * (1 + r + r * r) / (1 + r);
    }
    static float EstimatePanelArea(float span, float rootChord, float tipChord);
    // Sweep (and twist) signed by direction name: "Unswept" / "Forward" / "Backward" and "Untwisted" /
    // "Downwards" / "Upwards"; any other name leaves that output 0.
    static void EstimateFoilShapeProperties(const std::string& twistDirection, const std::string& sweepDirection,
                                            float inputTwist, float inputSweep, float& twist, float& sweep);
    // Where a strip's mean line crosses each of its two chords, as the fraction of the chord from its trailing
    // edge, from the chord lengths at the right and the left end.
    static float EstimateCenterFactor(float rightChord, float leftChord) {
        const float r = rightChord / leftChord;
        return 1 - (2 * r + 1) / (6 * (r + 1));
    }
    // The quarter-chord point on a strip's mean line, from its four corners.
    static engine::Vector3 EstimateGeometricCenter(engine::Vector3 leadEdgeRight, engine::Vector3 trailEdgeRight,
                                                   engine::Vector3 leadEdgeLeft, engine::Vector3 trailEdgeLeft) {
        const float f = EstimateCenterFactor((leadEdgeRight - trailEdgeRight).magnitude(),
                                             (leadEdgeLeft - trailEdgeLeft).magnitude());
        const engine::Vector3 a = EstimateSectionPosition(trailEdgeLeft, leadEdgeLeft, f);
        const engine::Vector3 b = EstimateSectionPosition(trailEdgeRight, leadEdgeRight, f);
        return (a + b) * 0.5f;
    }
    // Area of the quadrilateral from its four side lengths (exact for the strips' near-trapezia), the sides
    // in order round it: left chord, trailing edge, right chord, leading edge.
    static float EstimatePanelSectionArea(float left, float trailing, float right, float leading) {
        const float s = (left + trailing + right + leading) / 2;
        return std::sqrt((s - left) * (s - trailing) * (s - right) * (s - leading));
    }
    static float EstimatePanelSectionArea(engine::Vector3 leadingLeft, engine::Vector3 leadingRight,
                                          engine::Vector3 trailingLeft, engine::Vector3 trailingRight) {
        return EstimatePanelSectionArea((trailingLeft - leadingLeft).magnitude(),
                                        (trailingRight - trailingLeft).magnitude(),
                                        (leadingRight - trailingRight).magnitude(),
                                        (leadingLeft - leadingRight).magnitude());
    }
    // Lift, drag and moment coefficients at alpha (degrees), blended root to tip by panelSpan / foilLength.
    // One airfoil at root and tip is read once. An airfoil's tables stand at the same angles, so the curves
    // share one guess at alpha's segment (see AnimationCurve::Evaluate), which the caller may keep.
    template <class Airfoil>
    static engine::Vector3 EvaluateCoefficients(const Airfoil& root, const Airfoil& tip, float alpha,
                                                float panelSpan, float foilLength, std::size_t& segment) {
        const float f = panelSpan / foilLength;
        auto blend = [f](float r, float t) { return r + (t - r) * f; };
        const bool one = &root == &tip;
        const float rootLift = root.liftCurve.Evaluate(alpha, segment);
        const float rootDrag = root.dragCurve.Evaluate(alpha, segment);
        const float rootMoment = root.momentCurve.Evaluate(alpha, segment);
        return {blend(rootLift, one ? rootLift : tip.liftCurve.Evaluate(alpha, segment)),
                blend(rootDrag, one ? rootDrag : tip.dragCurve.Evaluate(alpha, segment)),
                blend(rootMoment, one ? rootMoment : tip.momentCurve.Evaluate(alpha, segment))};
    }

    // Air properties against temperature in kelvin, 250-1500 K (clamped outside): specific heat cp in
    // kJ/(kg K) and the ratio of specific heats. Each call builds a new curve.
    static engine::AnimationCurve DrawPressureFactor();
    static engine::AnimationCurve DrawAdiabaticConstant();
    // Inlet and exhaust diameters of an engine face from its diameter and the two percentages.
    static void AnalyseEngineDimensions(float engineDiameter, float intakePercentage, float exhaustPercentage,
                                        float& inletDiameter, float& exhaustDiameter);
};

}  // namespace Taberin
