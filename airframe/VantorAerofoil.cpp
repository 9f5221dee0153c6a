/*
 * Turns the airflow over a tapered, swept panel into forces and torques on the aircraft's rigid
 * body, strip by strip. InitializeFoil has to succeed first, because FixedUpdate does nothing
 * until allOk is set and the controller is controllable. Each step then reads the pose, rebuilds
 * the corner points, moves the deflection toward its target and loads the body, so the force pass
 * works on corners and a deflection stored just before it. The chords, span, area and quaterSweep
 * are worked out at start-up only, while the corners follow the object.
 */
#include "airframe/VantorAerofoil.h"

#include <algorithm>
#include <cmath>

#include "core/Handler.h"
#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "host/physics/Rigidbody.h"
#include "host/runtime/Log.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "rotor/MathR.h"

namespace vantor {

using engine::Vector3;
using Taberin::MathBase;

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kStepDeflection = 0.025f;  // degrees per step per unit of actuation speed, whatever dt is

bool Finite(float v) { return std::isfinite(v); }

}  // namespace

bool VantorAerofoil::HasControlSurface() const {
    // One matching setting is enough, and aerofoilType plays no part: a Sponson with stabType
    // Elevator still has a control surface.
    return finType == FinType::Rudder || stabType == StabilatorType::Elevator || stabType == StabilatorType::Elevon;
}

// Needs the references set and the control-surface model in its neutral pose, because the rotation
// found here becomes the rest pose. Only the first missing reference is reported, and allOk then
// stays false, which keeps FixedUpdate idle.
void VantorAerofoil::InitializeFoil() {
    const char* reason = nullptr;
    if (!helicopter) reason = "....helicopter rigidbody not assigned";
    else if (!coreSystem) reason = "....control module not assigned";
    else if (!rootAirfoil) reason = "....Root airfoil has not been assigned";
    else if (!tipAirfoil) reason = "....Tip airfoil has not been assigned";
    if (reason) {
        engine::Log::Error(std::string("Prerequisites not met on ") + engine::EnumName(aerofoilType) + " " +
                           gameObject()->name + reason);
        allOk = false;
        return;
    }
    allOk = true;
    // AnalyseForces asks foil whether the strips deflect, so an unset one points back at this
    // surface.
    if (!foil) foil = this;
    sweepString = engine::EnumName(sweepDirection);
    appliedSweep = sweepDirection;

    // The dimensions come from the geometry as it stands now, so the structure step runs first.
    AnalyseStructure();
    // baseTip is the leading tip corner with no sweep and no taper, so its distance from the real
    // corner over the span is the tangent of the sweep. fabs drops the sign that a mirrored
    // surface brings in through a negative foilLength.
    leadingEdgeSweep = std::fabs(std::atan((baseTip - TipChordLeading).magnitude() / foilLength) * kRadToDeg);
    // A zero span with coinciding corners gives 0/0, and the NaN would spread through quaterSweep
    // into every lift.
    if (!Finite(leadingEdgeSweep)) leadingEdgeSweep = 0;
    foilRootChord = (RootChordTrailing - RootChordLeading).magnitude();
    foilTipChord = (TipChordLeading - TipChordTrailing).magnitude();
    foilMeanChord = MathBase::EstimateMeanChord(foilRootChord, foilTipChord);
    // A mirrored surface has a negative x scale, but the span serves as a length and a divisor
    // below.
    foilSpan = std::fabs(foilLength);
    foilArea = MathBase::EstimatePanelArea(foilSpan, foilRootChord, foilTipChord);
    // Moves the sweep from the leading edge to the quarter-chord line. With no leading-edge sweep,
    // a root chord of 1, a span of 2 and a taperRatio of 0.5, the tangent is 1/8 x -0.5 = -0.0625,
    // which is about -3.6 degrees.
    quaterSweep = foilSpan > 0 ? std::atan(std::tan(leadingEdgeSweep * kDegToRad) +
                                           foilRootChord / (4 * foilSpan) * (taperRatio - 1)) *
                                     kRadToDeg
                               : 0;

    // The axis is fixed here, so a later change to either setting takes effect only when
    // InitializeFoil runs again.
    controlAxis = Taberin::Handler::EstimateModelProperties(engine::EnumName(deflectionDirection),
                                                           engine::EnumName(deflectionAxis));
    if (engine::Transform* model = controlSurfaceModel.get()) baseModelRotation = model->localRotation();
}

void VantorAerofoil::FixedUpdate() {
    const VantorController* c = controller.get();
    if (!allOk || !c || !c->isControllable) return;
    Frame frame = ReadFrame();
    AnalyseStructure(frame);
    AnalyseControl();
    // A control-surface model may be the surface's own object or above it: its turn moves the strips.
    if (controlSurfaceModel) frame = ReadFrame();
    AnalyseForces(frame);
}

// Position and axes are in world space, while the scale is the object's own local one.
// AnalyseStructure multiplies in the aircraft's scale separately.
VantorAerofoil::Frame VantorAerofoil::ReadFrame() const {
    const engine::Transform& self = *transform();
    const engine::Quaternion rotation = self.rotation();
    return {self.position(), rotation * Vector3::right(), rotation * Vector3::forward(), self.localScale()};
}

// For callers that hold no frame, such as InitializeFoil.
void VantorAerofoil::AnalyseStructure() { AnalyseStructure(ReadFrame()); }

// Places every corner by offsets from the object's centre: the root half a span against the right
// axis, the tip half a span along it. With world-aligned axes, unit aircraft scale and an object
// scale of (2.4, 0.05, 0.55) at the origin, the root's leading corner lies at (-1.2, 0, 0.275).
void VantorAerofoil::AnalyseStructure(const Frame& frame) {
    const engine::Rigidbody* body = helicopter.get();
    const Vector3 S = body ? body->transform()->localScale() : transform()->root()->localScale();
    const Vector3 s = frame.scale;
    const Vector3 P = frame.position;
    const Vector3 right = frame.right;
    const Vector3 forward = frame.forward;

    // During start-up this still sees the quaterSweep from before InitializeFoil derives it; the
    // first fixed step picks up the new value.
    sweepCorrectionFactor = std::cos(quaterSweep * kDegToRad);
    foilLength = s.x;
    foilWidth = s.z;
    // A taperPercentage of 25 leaves the tip 0.75 of the root chord, and 100 brings it to a point.
    // Above 100 the ratio turns negative and the tip's leading and trailing corners swap.
    taperRatio = (100 - taperPercentage) / 100;
    const Vector3 halfRoot = forward * (S.z * foilWidth * 0.5f);
    const Vector3 halfTip = forward * (taperRatio * S.z * foilWidth * 0.5f);
    // The sweep signed by its direction, as MathBase::EstimateFoilShapeProperties signs it by name (an
    // untwisted surface), without comparing names every step.
    sweepAngle = appliedSweep == SweepDirection::Forward    ? aerofoilSweepAngle
                 : appliedSweep == SweepDirection::Backward ? -aerofoilSweepAngle
                                                            : 0.0f;

    const Vector3 halfSpan = right * (S.x * foilLength * 0.5f);
    rootChordCenter = P - halfSpan;
    // The tip shift is linear in the angle, not a tangent, and uses the length of the whole scale
    // vectors, so even the thickness scale affects it. At 9 degrees, unit aircraft scale and an
    // object scale of (2.4, 0.05, 0.55) it is 0.1 x 1.732 x 2.463, about 0.43 m.
    tipChordCenter = P + halfSpan + forward * (sweepAngle / 90 * S.magnitude() * s.magnitude());
    RootChordLeading = rootChordCenter + halfRoot;
    RootChordTrailing = rootChordCenter - halfRoot;
    baseTipLeading = tipChordCenter + halfTip;
    baseTipTrailing = tipChordCenter - halfTip;
    // The extensions slide the tip corners along the span and enter the start-up dimensions. The
    // strips in AnalyseForces run to baseTipLeading and baseTipTrailing, which leave them out.
    TipChordLeading = baseTipLeading + right * foilTipLeadingExtension;
    TipChordTrailing = baseTipTrailing - right * foilTipTrailingExtension;
    baseTip = P + halfSpan + forward * (S.z * foilWidth * 0.5f);
}

// Goes from pilot input to a target angle, then lets the current deflection chase that target at a
// limited rate and poses the model to match. AnalyseForces reads the same deflection afterwards.
void VantorAerofoil::AnalyseControl() {
    if (!HasControlSurface()) return;
    const float sx = transform()->localScale().x;
    // A mirrored surface gets the pitch reversed and, further down, its limits swapped. Full pitch
    // on an elevator with the default limits thus gives a target of 30 degrees on one side and -30
    // on the mirrored one. Roll is not reversed, so it keeps its sign on both sides.
    const float pitch = sx < 0 ? -pitchInput : pitchInput;
    if (stabType == StabilatorType::Elevator) baseInput = pitch;
    else if (stabType == StabilatorType::Elevon) baseInput = rollInput + pitch;
    else baseInput = -yawInput;
    // An elevon's sum can leave the range: roll 0.8 plus pitch 0.5 makes 1.3, held to 1.
    baseInput = std::clamp(baseInput, -1.0f, 1.0f);

    if (sx > 0) {
        // Both limits are magnitudes. An input of -0.5 with a negativeLimit of 20 gives -10
        // degrees. A pair with a negative sum would put clamp's lower bound above its upper one,
        // which is undefined. An x scale of exactly zero takes neither branch and keeps the last
        // target.
        const float d = baseInput * (baseInput > 0 ? positiveLimit : negativeLimit);
        controlActuatorDeflection = std::clamp(d, -negativeLimit, positiveLimit);
    } else if (sx < 0) {
        const float d = baseInput * (baseInput > 0 ? negativeLimit : positiveLimit);
        controlActuatorDeflection = std::clamp(d, -positiveLimit, negativeLimit);
    }
    // At the default speed of 50 the step is 1.25 degrees, so travel from 0 to 30 takes 24 fixed
    // steps. The speed must not be negative, or the clamp bounds below would cross.
    const float maxStep = actuationSpeed * kStepDeflection;
    controlDeflection += std::clamp(controlActuatorDeflection - controlDeflection, -maxStep, maxStep);

    if (engine::Transform* model = controlSurfaceModel.get()) {
        // Starting from the rest pose each time keeps Rotate from piling one step's turn on top of
        // the last.
        model->SetLocalRotation(baseModelRotation);
        model->Rotate(controlAxis * controlDeflection);
    }
}

void VantorAerofoil::AnalyseForces() { AnalyseForces(ReadFrame()); }

void VantorAerofoil::AnalyseForces(const Frame& frame) {
    // Cleared before the checks, so an early return reports zero loads instead of the previous
    // step's.
    TotalLift = TotalDrag = TotalMoment = 0;
    engine::Rigidbody* body = helicopter.get();
    const VantorControlModule* module = coreSystem.get();
    if (!body || !module || foilSubdivisions < 1 || !rootAirfoil || !tipAirfoil) return;
    // Only the yes or no comes from foil. The deflection and the control chord percentages are
    // this surface's own.
    const VantorAerofoil& settings = foil ? *foil : *this;
    const bool deflected = settings.HasControlSurface();
    const bool mirrored = frame.scale.x < 0;
    const Vector3 P = frame.position;
    const Vector3 right = frame.right;
    const Vector3 wind = controller ? controller->baseWind : Vector3::zero();
    const float rho = module->airDensity;
    const float n = static_cast<float>(foilSubdivisions);
    const KorvaneAirfoil& root = *rootAirfoil;
    const KorvaneAirfoil& tip = *tipAirfoil;
    // The body's motion and its centre of mass stand still while the strips load it: they are read once
    // here, and each strip makes the sums Rigidbody::GetPointVelocity and AddForceAtPosition make, which
    // would read them again at every call. Every strip's force acts at the surface's centre.
    const Vector3 centreOfMass = body->worldCenterOfMass();
    const Vector3 bodyVelocity = body->velocity();
    const Vector3 bodySpin = body->angularVelocity();
    const Vector3 arm = P - centreOfMass;

    // Neighbouring strips share an edge: a strip's right corners are the next strip's left ones, so each
    // corner is placed once. The trailing corners are the undeflected ones; a control surface turns its
    // strip's copy.
    Vector3 LL = MathBase::EstimateSectionPosition(RootChordLeading, baseTipLeading, 0 / n);
    Vector3 baseTL = MathBase::EstimateSectionPosition(RootChordTrailing, baseTipTrailing, 0 / n);
    // Undeflected, a strip's left chord is the last strip's right chord, the same corners subtracted.
    float sharedChord = (LL - baseTL).magnitude();
    // One guess at each strip's curve segment, kept from step to step (its angle of attack moves little).
    curveSegments_.resize(static_cast<size_t>(foilSubdivisions));
    float totalLift = 0, totalDrag = 0, totalMoment = 0;
    for (int i = 0; i < foilSubdivisions; ++i) {
        // With 5 strips the edges lie at 0, 0.2, 0.4, 0.6, 0.8 and 1 of the way from root to tip.
        const float f1 = static_cast<float>(i + 1) / n;
        const Vector3 LR = MathBase::EstimateSectionPosition(RootChordLeading, baseTipLeading, f1);
        const Vector3 baseTR = MathBase::EstimateSectionPosition(RootChordTrailing, baseTipTrailing, f1);
        Vector3 TL = baseTL, TR = baseTR;
        if (deflected) {
            Vector3 leftExtension, rightExtension;
            Taberin::Rotary::MathR::EstimateControlExtension(LL, TR, TL, LR, controlRootChord, controlTipChord,
                                                             controlDeflection, leftExtension, rightExtension);
            // The trailing corner goes controlRootChord percent of the way to the leading one,
            // then moves by the extension. Each strip takes controlRootChord at its left edge and
            // controlTipChord at its right, wherever it lies on the span, so a deflected strip's
            // left chord can't be borrowed from its neighbour.
            TL = MathBase::EstimateSectionPosition(TL, LL, controlRootChord * 0.01f) + leftExtension;
            TR = MathBase::EstimateSectionPosition(TR, LR, controlTipChord * 0.01f) + rightExtension;
        }
        // The strip's two chords, each read once: they give its centre, its mean chord and its area.
        const float leftChord = deflected ? (LL - TL).magnitude() : sharedChord;
        const float rightChord = (LR - TR).magnitude();
        const float f = MathBase::EstimateCenterFactor(rightChord, leftChord);
        const Vector3 B = MathBase::EstimateSectionPosition(TL, LL, f);
        const Vector3 E = MathBase::EstimateSectionPosition(TR, LR, f);
        const Vector3 C = (B + E) * 0.5f;  // MathBase::EstimateGeometricCenter
        const Vector3 chord = ((LL + LR) * 0.5f - (TL + TR) * 0.5f).normalized();
        // Forward crossed with root-to-tip points up. On a mirrored surface root-to-tip runs
        // against the right axis and the product comes out downward, hence the sign change after
        // it.
        Vector3 liftDirection = Vector3::Cross(chord, (E - B).normalized()).normalized();
        if (mirrored) liftDirection = -liftDirection;

        // The point velocity already holds the rotation about the centre of mass.
        const Vector3 worldFlow = bodyVelocity + Vector3::Cross(bodySpin, C - centreOfMass) + wind;
        Vector3 localFlow = -worldFlow;
        // Flow along the span makes no lift, so only the part across it counts: (3, 0, -40) with
        // right along x becomes (0, 0, -40).
        localFlow -= right * Vector3::Dot(right, localFlow);
        panelWorldFlow = worldFlow;
        panelLocalFlow = localFlow;
        const Vector3 flow = localFlow.normalized();
        const float speedSquared = localFlow.sqrMagnitude();

        // Rounding can push the product of two unit vectors just past 1, where acos returns NaN.
        const float cosine = std::clamp(Vector3::Dot(chord, -flow), -1.0f, 1.0f);
        float alpha = std::acos(cosine) * kRadToDeg;
        // acos gives no sign, so the side the air comes from supplies it. Flying forward at 40
        // while sinking at 4 makes the air rise past the surface: the angle is about 5.7 degrees
        // and stays positive.
        if (Vector3::Dot(liftDirection, flow) < 0) alpha = -alpha;
        alpha = std::clamp(alpha, -179.0f, 179.0f);
        if (!Finite(alpha)) alpha = 0;

        const float area =
            MathBase::EstimatePanelSectionArea(leftChord, (TR - TL).magnitude(), rightChord, (LL - LR).magnitude());
        // Measured to the strip's left edge. An undeflected, untapered, unswept panel of span 2.4
        // with 5 strips gives 0, 0.48, 0.96, 1.44 and 1.92.
        const float y = (RootChordTrailing - TL).magnitude();
        const float meanChord = MathBase::EstimateMeanChord(leftChord, rightChord);
        const Vector3 coefficients = MathBase::EvaluateCoefficients(root, tip, alpha, y, foilSpan,
                                                                    curveSegments_[static_cast<size_t>(i)]);

        const float q = 0.5f * rho * speedSquared;
        // The coefficients hold lift in x, drag in y and moment in z, and the sweep factor scales
        // lift alone. At density 1.225 and 40 m/s q is 980, so a coefficient of 0.5 on 0.264
        // square metres gives about 129 N before sweep.
        const float lift = q * coefficients.x * area * sweepCorrectionFactor;
        const float drag = q * area * coefficients.y;
        const float moment = q * area * meanChord * meanChord * coefficients.z;
        totalLift += lift;
        totalDrag += drag;
        totalMoment += moment;

        const Vector3 liftForce = liftDirection * lift;
        const Vector3 dragForce = localFlow * drag;
        const Vector3 torque = Vector3::Cross(chord, liftDirection).normalized() * moment;
        // A single NaN added to the body would spoil its motion from then on. Each load is tested
        // by itself, so a bad one is dropped without losing the others.
        if (liftForce.IsFinite()) {
            body->AddForce(liftForce);
            body->AddTorque(Vector3::Cross(arm, liftForce));
        }
        if (dragForce.IsFinite()) {
            body->AddForce(dragForce);
            body->AddTorque(Vector3::Cross(arm, dragForce));
        }
        if (torque.IsFinite()) body->AddTorque(torque);

        // The right edge becomes the next left edge, using the undeflected trailing corner so that
        // deflection can't build up along the span.
        LL = LR;
        baseTL = baseTR;
        sharedChord = rightChord;
    }
    TotalLift = totalLift;
    TotalDrag = totalDrag;
    TotalMoment = totalMoment;
}

// The strings are the keys a scene file uses, so renaming one breaks existing files, and a new
// designer field needs a line here to be set from them. Corner points are left out because each
// step rebuilds them.
void VantorAerofoil::Reflect(engine::TypeBuilder<VantorAerofoil>& t) {
    t.Field("aerofoilType", &VantorAerofoil::aerofoilType);
    t.Field("stabType", &VantorAerofoil::stabType);
    t.Field("finType", &VantorAerofoil::finType);
    t.Field("sweepDirection", &VantorAerofoil::sweepDirection);
    t.Field("deflectionAxis", &VantorAerofoil::deflectionAxis);
    t.Field("deflectionDirection", &VantorAerofoil::deflectionDirection);
    t.Field("controlSurfaceModel", &VantorAerofoil::controlSurfaceModel);
    t.Field("rootAirfoil", &VantorAerofoil::rootAirfoil);
    t.Field("tipAirfoil", &VantorAerofoil::tipAirfoil);
    t.Field("foil", &VantorAerofoil::foil);
    t.Field("foilSubdivisions", &VantorAerofoil::foilSubdivisions);
    t.Field("aerofoilSweepAngle", &VantorAerofoil::aerofoilSweepAngle);
    t.Field("taperPercentage", &VantorAerofoil::taperPercentage);
    t.Field("foilTipLeadingExtension", &VantorAerofoil::foilTipLeadingExtension);
    t.Field("foilTipTrailingExtension", &VantorAerofoil::foilTipTrailingExtension);
    t.Field("controlRootChord", &VantorAerofoil::controlRootChord);
    t.Field("controlTipChord", &VantorAerofoil::controlTipChord);
    t.Field("positiveLimit", &VantorAerofoil::positiveLimit);
    t.Field("negativeLimit", &VantorAerofoil::negativeLimit);
    t.Field("actuationSpeed", &VantorAerofoil::actuationSpeed);
    t.Field("controller", &VantorAerofoil::controller);
    t.Field("helicopter", &VantorAerofoil::helicopter);
    t.Field("coreSystem", &VantorAerofoil::coreSystem);
    t.Field("pitchInput", &VantorAerofoil::pitchInput);
    t.Field("rollInput", &VantorAerofoil::rollInput);
    t.Field("yawInput", &VantorAerofoil::yawInput);
    t.Field("foilLength", &VantorAerofoil::foilLength);
    t.Field("foilWidth", &VantorAerofoil::foilWidth);
    t.Field("taperRatio", &VantorAerofoil::taperRatio);
    t.Field("sweepAngle", &VantorAerofoil::sweepAngle);
    t.Field("quaterSweep", &VantorAerofoil::quaterSweep);
    t.Field("leadingEdgeSweep", &VantorAerofoil::leadingEdgeSweep);
    t.Field("foilRootChord", &VantorAerofoil::foilRootChord);
    t.Field("foilTipChord", &VantorAerofoil::foilTipChord);
    t.Field("foilMeanChord", &VantorAerofoil::foilMeanChord);
    t.Field("foilArea", &VantorAerofoil::foilArea);
    t.Field("foilSpan", &VantorAerofoil::foilSpan);
    t.Field("sweepCorrectionFactor", &VantorAerofoil::sweepCorrectionFactor);
    t.Field("baseInput", &VantorAerofoil::baseInput);
    t.Field("controlActuatorDeflection", &VantorAerofoil::controlActuatorDeflection);
    t.Field("controlDeflection", &VantorAerofoil::controlDeflection);
    t.Field("TotalLift", &VantorAerofoil::TotalLift);
    t.Field("TotalDrag", &VantorAerofoil::TotalDrag);
    t.Field("TotalMoment", &VantorAerofoil::TotalMoment);
    t.Field("allOk", &VantorAerofoil::allOk);
}

VANTOR_REGISTER_COMPONENT(VantorAerofoil)

}  // namespace vantor
