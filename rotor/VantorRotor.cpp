#include "rotor/VantorRotor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/Handler.h"
#include "core/MathBase.h"
#include "core/VantorControlModule.h"
#include "core/VantorController.h"
#include "flightcomputer/VantorFlightComputer.h"
#include "host/audio/AudioSource.h"
#include "host/math/Mathf.h"
#include "host/physics/Physics.h"
#include "host/physics/Rigidbody.h"
#include "host/render/MeshRenderer.h"
#include "host/runtime/Log.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "rotor/MathR.h"

namespace vantor {

using Taberin::MathBase;
using Taberin::Rotary::MathR;

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kRadToDeg = 57.29578f;
constexpr float kSixteenPi = 50.265484f;
constexpr float kThirtyTwoPi = 100.53097f;

// Non-finite values are replaced by 0 at the points the model names.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
Taberin::Rotary::Complex Finite(Taberin::Rotary::Complex z) {
    using Taberin::Rotary::Complex;
    return Complex::IsNaN(z) || Complex::IsInfinity(z) ? Complex() : z;
}
engine::Vector3 Finite(engine::Vector3 v) { return {Finite(v.x), Finite(v.y), Finite(v.z)}; }

// Held once so the per-step conversion builds no string.
const std::string& KnotsId() {
    static const std::string id = "KTS";
    return id;
}

}  // namespace

float VantorRotor::SurfaceRoughness(SurfaceFinish finish) {
    switch (finish) {
        case VantorRotor::SurfaceFinish::SmoothPaint: return 2.08f;
        case VantorRotor::SurfaceFinish::PolishedMetal: return 0.5f;
        case VantorRotor::SurfaceFinish::ProductionSheetMetal: return 1.33f;
        case VantorRotor::SurfaceFinish::MoldedComposite: return 0.17f;
        case VantorRotor::SurfaceFinish::PaintedAluminium: return 3.33f;
    }
    return 3.33f;
}


// ---------------------------------------------------------------------------------------------------
// Start-up

void VantorRotor::InitializeRotor() {
    if (!CheckPrerequisites()) return;
    AnalyseRotor();
}

bool VantorRotor::CheckPrerequisites() {
    const std::string prefix = "Prerequisites not met on Rotor" + name();
    if (controller && rootAirfoil && tipAirfoil) {
        allOk = true;
    } else if (!rootAirfoil || !tipAirfoil) {
        engine::Log::Error(prefix + "....airfoil has not been assigned");
        allOk = false;
    }
    if (!allOk) return false;
    // The station spacing divides by the interval count, and the blur and sound divide by the design speed.
    if (subdivision < 1) {
        engine::Log::Error(prefix + "....subdivision must be at least 1 (is " + std::to_string(subdivision) + ")");
        allOk = false;
    } else if (!(funcionalRPM > 0.0f)) {
        engine::Log::Error(prefix + "....funcionalRPM must be above 0 (is " + std::to_string(funcionalRPM) + ")");
        allOk = false;
    } else if (!(bladeRadius > 0.0f)) {
        engine::Log::Warning("Rotor " + name() + ": bladeRadius is " + std::to_string(bladeRadius) +
                             "; the rotor disc has no area and gives no thrust");
    }
    return allOk;
}

void VantorRotor::AnalyseRotor() {
    weightFactor = weightUnit == WeightUnit::Kilogram ? 1.0f : 0.45351475f;
    actualWeight = bladeMass * weightFactor;

    const float R0 = bladeRadius;
    rotorArea = kPi * R0 * R0;
    J = (0.55f * R0) * (0.55f * R0) * actualWeight * static_cast<float>(Nb);
    Ibeta = (actualWeight / R0) * R0 * R0 * R0 / 3.0f * std::pow(1.0f - re, 3.0f);

    rootcut = rotorRadius * rootCutOut - rotorHeadRadius;
    bladeRadius = rotorRadius * (1.0f - rootCutOut) + rootcut;
    direction = rotorDirection == RotationDirection::CCW ? 1.0f : -1.0f;
    solidity = bladeChord * static_cast<float>(Nb) / (kPi * R0);

    groundAxis.Normalize();
    Omegamax = funcionalRPM * 0.104733f;
    m_surface_k = SurfaceRoughness(surfaceFinish);

    if (rotorConfiguration == RotorConfiguration::Conventional && rotorType == RotorType::TailRotor) {
        flappingState = BladeFlappingState::Inactive;
        effectState = GroundEffectState::Neglect;
    }
    if (rotorConfiguration != RotorConfiguration::Conventional) rotorType = RotorType::MainRotor;

    if (effectState == GroundEffectState::Consider) MathR::PlotGroundCorrection(groundCorrection);
    deltav = rotorConfiguration == RotorConfiguration::Coaxial && rotorPosition == CoaxialPosition::Bottom
                 ? 0.5616f
                 : 1.0f;
    MathR::DrawCorrectionCurves(swirlCorrection, powerCorrection);

    SetupSound();

    if (rotorConfiguration == RotorConfiguration::Tandem && controller && controller->core) {
        engine::Scene* scene = gameObject()->scene();
        engine::Transform* parent = controller->core->transform();
        engine::GameObject* point =
            scene ? scene->CreateGameObject("rotor_point_" + gameObject()->name, parent) : nullptr;
        if (point) {
            point->transform().SetLocalPosition(transform()->localPosition());
            point->transform().SetLocalRotation(transform()->localRotation());
            forcePoint = &point->transform();
            baseRotation = point->transform().localRotation();
        }
    }

    thetamax = std::fabs(maximumCollective) * kDegToRad;
    thetamin = std::fabs(minimumCollective) * kDegToRad;
    thetaymax = std::fabs(maximumYawCollective) * kDegToRad;
    thetafmax = std::fabs(maximumPitchCollective) * kDegToRad;
    thetasmax = std::fabs(maximumYawCyclic) * kDegToRad;
    theta1sMax = std::fabs(maximumRollCyclic) * kDegToRad;
    theta1sMin = std::fabs(minimumRollCyclic) * kDegToRad;
    theta1cMax = std::fabs(maximumPitchCyclic) * kDegToRad;
    theta1cMin = std::fabs(minimumPitchCyclic) * kDegToRad;

    lx = transform()->localPosition().x;
    ly = transform()->localPosition().z;

    CLalpha = rootAirfoil && tipAirfoil ? MathR::EstimateEffectiveValue(rootAirfoil->centerLiftSlope,
                                                                         tipAirfoil->centerLiftSlope, 0.75f)
                                        : 0.0f;

    SetupVisuals();
    SetupContainers();
}

void VantorRotor::SetupContainers() {
    const size_t stations = static_cast<size_t>(std::max(subdivision, 1)) + 1;
    auto fit = [stations](auto& array) {
        if (array.size() != stations) array.assign(stations, {});
    };
    fit(xtx);
    fit(CLx);
    fit(kpx);
    fit(kix);
    fit(alpha);
    fit(lambdat);
    fit(upsiloni);
    fit(upsilont);
    fit(CLf);
    fit(CDf);
    fit(stationConstants_);
    stationKey_ = {};  // whatever was kept belongs to the old arrays
}

// ---------------------------------------------------------------------------------------------------
// Per step

void VantorRotor::UpdateRotor() {
    if (!allOk) return;
    AnalyseControls();
    AnalyseForces();
    AnalyseRotorVisuals();
    AnalyseSound();
}

void VantorRotor::AnalyseControls() {
    bool pitchAngles = true;
    switch (rotorConfiguration) {
        case RotorConfiguration::Coaxial:
        case RotorConfiguration::Syncrocopter:
            thetay = thetaymax * yawInput * direction;
            thetas = 0;
            thetaf = 0;
            break;
        case RotorConfiguration::Propeller:
            if (propellerMode == PropellerMode::Horizontal)
                theta0 = propellerInput > 0 ? propellerInput * thetamin : propellerInput * thetamax;
            else
                theta0 = thetamax;
            theta1c = theta1s = 0;
            pitchAngles = false;
            break;
        case RotorConfiguration::Conventional:
            thetay = thetas = thetaf = 0;
            break;
        case RotorConfiguration::Tandem:
            thetay = 0;
            if (tandemPosition == TandemPosition::Forward) {
                thetaf = -thetafmax * pitchInput;
                thetas = thetasmax * yawInput;
            } else if (tandemPosition == TandemPosition::Rear) {
                thetaf = thetafmax * pitchInput;
                thetas = -thetasmax * yawInput;
            } else {
                thetaf = thetas = 0;
            }
            m_factor = std::max(0.0f, (collectiveInput - m_collective_bump) / (1.0f - m_collective_bump));
            if (forcePoint)
                forcePoint->SetLocalRotation(baseRotation *
                                             engine::Quaternion::AngleAxis(thetas * -kRadToDeg, {0, 0, 1}));
            break;
    }

    if (pitchAngles) {
        if (rotorType == RotorType::TailRotor) {
            theta0 = collectiveInput > 0 ? collectiveInput * thetamin : collectiveInput * thetamax;
            theta1c = theta1s = 0;
        } else {
            if (thetaf < 0) thetaf *= m_factor;
            theta0 = thetaf + thetay + thetamin + collectiveInput * (thetamax - thetamin);
            theta1s = pitchInput > 0 ? pitchInput * theta1sMin : pitchInput * theta1sMax;
            theta1c = rollInput > 0 ? rollInput * theta1cMin : rollInput * theta1cMax;
        }
    }

    AnalyseGroundEffect();
}

void VantorRotor::AnalyseForces() {
    VantorController* owner = controller.get();
    VantorControlModule* module = owner ? owner->core.get() : nullptr;
    if (!module) return;

    HubFlow flow;
    const bool liftingPropeller =
        rotorConfiguration == RotorConfiguration::Propeller && propellerMode == PropellerMode::Vertical;
    // The blade-element step moves nothing, so the hub's pose is read once for the flow and the forces.
    engine::Transform* hubTransform = transform();
    const engine::Vector3 hub = hubTransform->position();
    if (liftingPropeller) owner->GetLocalVelocity(*owner->transform(), flow.upsilonl, flow.wl);
    else owner->GetLocalVelocityAt(hub, flow.upsilonl, flow.wl);
    flow.airDensity = module->airDensity;
    flow.soundSpeed = module->soundSpeed;
    flow.viscocity = module->viscocity;
    AnalyseBladeElements(flow);

    engine::Transform* axis = rotorConfiguration == RotorConfiguration::Tandem && forcePoint ? forcePoint.get()
                                                                                            : hubTransform;
    const engine::Vector3 hubUp = hubTransform->up();
    forceDirection = axis == hubTransform ? hubUp : axis->up();
    PushForces(hub, hubUp);
}

void VantorRotor::AnalyseBladeElements(const HubFlow& flow) {
    // Rotor speed and hub constants.
    const float rpmLimit = 1.02f * funcionalRPM;
    if (coreRPM < 0.0f) coreRPM = 0.0f;
    else if (coreRPM > rpmLimit) coreRPM = rpmLimit;
    Omega = engine::Mathf::Clamp((coreRPM + 1.0f) * 6.284f / 60.0f, 0.0f, 1.02f * Omegamax);
    if (!std::isfinite(Omega)) Omega = 0.2f;

    const float rho = flow.airDensity;
    const float R = bladeRadius;
    const float c = bladeChord;
    const float blades = static_cast<float>(Nb);
    gamma = CLalpha * rho * c * R * R * R * R / Ibeta;
    Mbeta1c = Rbeta1s = 2.0f * (re * (-3.0f * Ibeta * Omega * Omega)) / (2.0f * (1.0f - re));
    k = thetatw * kPi / 180.0f;

    // Airflow at the hub.
    upsilonl = flow.upsilonl;
    wl = flow.wl;
    upsilonz = std::sqrt(upsilonl.x * upsilonl.x + upsilonl.z * upsilonl.z);
    upsilony = upsilonl.y;
    deltaphi = std::atan2(upsilonl.x, upsilonl.z);
    upsilonTip = R * Omega + upsilonz;
    // Before the flight data's first step the speed of sound is still 0.
    upsilonM = flow.soundSpeed > 0.0f ? upsilonTip / flow.soundSpeed : 0.0f;

    // Blade stations. The arrays were sized at start-up; their length decides the station count.
    const int n = static_cast<int>(xtx.size()) - 1;
    if (n < 1 || !rootAirfoil || !tipAirfoil) return;
    const float nf = static_cast<float>(n);
    const float twoPiR = 2.0f * kPi * R;
    const float hubSpeed = upsilonl.magnitude();
    const bool liftingPropeller =
        rotorConfiguration == RotorConfiguration::Propeller && propellerMode == PropellerMode::Vertical;
    const KorvaneAirfoil& root = *rootAirfoil;
    const KorvaneAirfoil& tip = *tipAirfoil;
    const bool oneAirfoil = &root == &tip;  // its curves are read once per station
    // What is the same at every station: the compressibility term's Mach factor and the skin friction.
    const float machTerm = (upsilonM - 0.05f) * (upsilonM - 0.05f) - 1.0f;
    const float machFactor = std::pow(machTerm * machTerm + 0.0625f, 0.25f);
    m_ref_area = R * c;
    const float knots = MathBase::ConvertSpeed(hubSpeed, KnotsId());
    cf = MathBase::EstimateSkinDragCoefficient(c, c, knots, rho, flow.viscocity, upsilonM, m_surface_k);
    Complex phi;
    const float rootStart = R * rootCutOut;
    const float spacing = R * (1.0f - rootCutOut) / nf;
    const float chordBlades = c * blades;
    // The station coefficients are real in normal flight. With a positive chord, blade count and
    // circumference, a real coefficient scaled by them keeps a zero imaginary part whose sign follows
    // from the signs of the real factors, so those products are taken on the real parts alone. The
    // inspection arrays take the complex path, which keeps it in reach for comparison.
    const bool realScale = !debug && chordBlades > 0.0f && std::isfinite(chordBlades) && twoPiR > 0.0f &&
                           std::isfinite(twoPiR);
    auto positiveZero = [](float v) { return v == 0.0f && !std::signbit(v); };
    // Each factor of the thrust terms must be positive on its own for the imaginary zero to stay +0.
    const bool realLift = realScale && c > 0.0f && blades > 0.0f;
    Complex thrustSum;

    // The station values live in locals while the loop runs (the arrays' stores would otherwise make every
    // member be read again); the rotor keeps the tip station's values, as it always has.
    float clAlpha = CLalphar, pitch = thetar, muX = mux, muZ = muz, aMax = alphaMax;
    float waveDrag = cdw, thickness = m_thickness, wetted = m_wetted_area, friction = Cf;
    Complex inflow = lambda, inflowRaw = lambdar, lift = CL, drag = CD;

    const float omega = Omega, pitch0 = theta0, twist = k, inPlane = upsilonz, axial = upsilony, mach = upsilonM;
    const float skin = cf, refArea = m_ref_area;

    // What each station takes from the rotor speed, the collective, the blade and its sections alone. A
    // governed rotor holds those from step to step, so the values are kept and worked out again only when
    // one of them has changed (compared bit for bit, so a signed zero or a NaN counts as a change).
    const StationKey key{{std::bit_cast<std::uint32_t>(omega), std::bit_cast<std::uint32_t>(pitch0),
                          std::bit_cast<std::uint32_t>(twist), std::bit_cast<std::uint32_t>(R),
                          std::bit_cast<std::uint32_t>(rootCutOut), std::bit_cast<std::uint32_t>(c),
                          std::bit_cast<std::uint32_t>(blades), std::bit_cast<std::uint32_t>(root.Mcr),
                          std::bit_cast<std::uint32_t>(tip.Mcr), std::bit_cast<std::uint32_t>(root.maximumThickness),
                          std::bit_cast<std::uint32_t>(tip.maximumThickness)},
                         n, debug};
    // The kept values live beside the station arrays; should the two lengths ever differ, every station is
    // worked out afresh.
    const bool keep = stationConstants_.size() == xtx.size();
    const bool current = keep && key == stationKey_;
    StationConstants scratch;

    for (int i = 0; i <= n; ++i) {
        const size_t s = static_cast<size_t>(i);
        StationConstants& station = keep ? stationConstants_[s] : scratch;
        if (!current) {
            const float ri = rootStart + spacing * static_cast<float>(i);
            const float x = ri / R;
            station.x = x;

            const float m = x * omega * R / 340.0f;
            float slope = 0.0f;
            if (m < 0.75f) slope = 0.1f / std::sqrt(1.0f - m * m) - 0.01f * m;
            else if (m > 0.75f) slope = 0.503688f * m;
            const float stationSlope = slope * kRadToDeg;
            station.clAlpha = stationSlope;

            const float stationPitch = pitch0 + x * twist;
            station.pitch = stationPitch;
            const float stationSpeed = ri * omega;
            station.speed = stationSpeed;

            const float inducedScale = omega * stationSlope * blades * c / kSixteenPi;
            const float radicand = 1.0f + kThirtyTwoPi * stationPitch * ri / (c * stationSlope * blades);
            if (!debug && radicand > 0.0f && std::isfinite(inducedScale) && !std::signbit(inducedScale) &&
                stationSpeed > 0.0f && std::isfinite(stationSpeed)) {
                // A positive radicand, a non-negative scale and a positive station speed: the root, the
                // velocity and the ratio are reals with a +0 imaginary part, and only their real parts need
                // sanitising.
                const float induced = inducedScale * (std::sqrt(radicand) - 1.0f);
                station.inducedVelocity = Complex(std::isfinite(induced) ? induced : 0.0f, 0.0f);
                const float ratio = (station.inducedVelocity.real + 0.0f) / stationSpeed;
                station.lambdah = Complex(std::isfinite(ratio) ? ratio : 0.0f, 0.0f);
            } else {
                station.inducedVelocity = Finite(inducedScale * (Complex::Sqrt(Complex(radicand)) - 1.0f));
                station.lambdah = Finite(station.inducedVelocity / stationSpeed);
            }

            float mc = MathR::EstimateEffectiveValue(root.Mcr, tip.Mcr, x);
            if (mc < 0.5f) mc = root.Mcr + tip.Mcr;
            station.mc = mc;
            station.thickness = MathR::EstimateEffectiveValue(root.maximumThickness, tip.maximumThickness, x);
            station.wetted = refArea * (0.52f * station.thickness + 1.977f);
        }
        const float x = station.x;
        xtx[s] = x;
        clAlpha = station.clAlpha;
        pitch = station.pitch;
        const float stationSpeed = station.speed;
        muX = Finite(inPlane / stationSpeed);
        muZ = Finite(axial / stationSpeed);
        const Complex inducedVelocity = station.inducedVelocity, lambdah = station.lambdah;
        // The axial flow joins the inflow once, with its sign: the solver squares the hover inflow, so an
        // up-flow inside it (a fast descent) would turn into a down-wash and reverse the thrust.

        inflow = muZ + (liftingPropeller ? lambdah : MathR::LevelInflow(muX, lambdah));
        inflowRaw = inflow;
        inflow = Finite(inflow);
        phi = Finite(Complex::Atan(inflow));

        Complex a = (pitch - phi) * kRadToDeg;
        if (a.real > 89.0f) a = Complex(89.0f, 0.0f);
        else if (a.real < -89.0f) a = Complex(-89.0f, 0.0f);
        if (i == 0) aMax = a.real;
        else if (a.real > 0.0f ? a.real > aMax : a.real < aMax) aMax = a.real;
        a = Finite(a);
        if (i == 0) alphaR = a;
        if (i == n) alphaT = a;

        // The sections' tables stand at the same angles as a rule, so one segment guess serves all four.
        std::size_t& segment = station.curveSegment;
        const float rootCl = root.liftCurve.Evaluate(a.real, segment);
        const float rootCd = root.dragCurve.Evaluate(a.real, segment);
        const float tipCl = oneAirfoil ? rootCl : tip.liftCurve.Evaluate(a.real, segment);
        const float tipCd = oneAirfoil ? rootCd : tip.dragCurve.Evaluate(a.real, segment);
        const float cl = MathR::EstimateEffectiveValue(rootCl, tipCl, x);
        const float cd = MathR::EstimateEffectiveValue(rootCd, tipCd, x);

        const float d = 1.0f + 0.1f * cl - station.mc;
        const float e = std::exp(-8.0f * (mach - (1.0f - 0.5f * d)) / d);
        waveDrag = std::max(0.0f, 0.0264f * 0.5f / ((1.0f + e) * machFactor));

        thickness = station.thickness;
        wetted = station.wetted;
        friction = std::min(cd, skin * wetted / refArea);

        lift = cl;
        CLx[s] = lift;
        drag = cd + waveDrag + friction;

        // The station's thrust term, summed root to tip as the stations come (the sum is read after the
        // loop; the tip terms below still take the previous step's thrust and tip loss).
        {
            const float weight = i == 0 || i == n ? 1.0f : 2.0f;
            const Complex at = x;
            bool summed = false;
            if (realLift && at.real > 0.0f && positiveZero(lift.imaginary) && positiveZero(at.imaginary)) {
                // Real lift at a positive station: the term's imaginary part is +0 (a positive zero times a
                // positive station absorbs the other zero), so a finite non-zero real part is the whole term.
                const float term = weight * blades * lift.real * c * at.real * at.real;
                if (term != 0.0f && std::isfinite(term)) {
                    thrustSum += Complex(term / twoPiR, 0.0f);
                    summed = true;
                }
            }
            if (!summed) thrustSum += weight * blades * lift * c * at * at / twoPiR;
        }

        if (debug) {
            alpha[s] = cfloat(a);
            CLf[s].R = cl;
            CDf[s].R = drag.real;
            lambdat[s] = cfloat(inflow);
            upsiloni[s] = cfloat(inducedVelocity);
            upsilont[s] = cfloat(inducedVelocity + axial);
        }

        const Complex sinPhi = Complex::Sin(phi);
        bool realStation = realScale && x > 0.0f && positiveZero(sinPhi.imaginary);
        if (realStation) {
            // The drag and lift are reals (+0i). Each product below equals the complex one's real part exactly while
            // it is finite and non-zero: every term dropped is a signed zero added to a non-zero value.
            const float liftScale = chordBlades * cl;
            const float profile = chordBlades * drag.real * x * x * x;
            const float induced = liftScale * sinPhi.real * x * x * x;
            realStation = profile != 0.0f && induced != 0.0f && std::isfinite(profile) && std::isfinite(induced);
            if (realStation) {
                kpx[s] = Complex(profile / twoPiR, 0.0f);
                // The lift product's imaginary zero is negative only when both the lift and the sine are.
                const bool negativeZero = std::signbit(liftScale) && std::signbit(sinPhi.real);
                kix[s] = Complex(induced / twoPiR, negativeZero ? -0.0f : 0.0f);
            }
        }
        if (!realStation) {
            kpx[s] = c * blades * drag * x * x * x / twoPiR;
            kix[s] = c * blades * lift * sinPhi * x * x * x / twoPiR;
        }

        if (i == n) {
            // Only the tip station's thrust and tip-loss torque terms survive the loop.
            CTi = CTt -
                  0.5f * (blades * lift * c * x * x / twoPiR + blades * lift * c * B * B / twoPiR) * (1.0f - B);
            CT = CTi;
            CQIB = c * blades * lift * sinPhi * B * B * B / twoPiR;
            // The integration weight is fixed; it does not follow the station count.
            Complex profile = kpx[0] + kpx[s];
            Complex induced = kix[0] + kix[s];
            for (size_t j = 1; j < s; ++j) {
                profile += 2.0f * kpx[j];
                induced += 2.0f * kix[j];
            }
            CQnot = 0.0425f * profile;
            CQ0 = CQnot;
            cqi = 0.0425f * induced - 0.5f * (CQIB + kix[s]) * (1.0f - B);
            CQI = cqi;
        }
    }

    if (keep) stationKey_ = key;
    CLalphar = clAlpha;
    thetar = pitch;
    mux = muX;
    muz = muZ;
    alphaMax = aMax;
    cdw = waveDrag;
    m_thickness = thickness;
    m_wetted_area = wetted;
    Cf = friction;
    lambda = inflow;
    lambdar = inflowRaw;
    CL = lift;
    CD = drag;

    // Integrated thrust and tip loss.
    const size_t last = static_cast<size_t>(n);
    deltaxt = (xtx[last] - xtx[0]) / nf;
    tsum = thrustSum;
    CTt = (deltaxt / 2.0f) * tsum;
    CTtip = CTt;
    if (CTt.real < 0.006f) B = 1.0f - 0.06f / blades;
    else if (CTt.real > 0.006f) B = 1.0f - std::sqrt(2.27f * CTt.real - 0.01f) / blades;
    CTsigma = CT.real / solidity;
    deltaCT = Complex::Sqrt(2.0f * CTi);

    // Torque coefficient.
    const float tipSpeed = Omega * R;
    // The curves are read only at finite arguments.
    const float ks = swirlCorrection.Evaluate(Finite(CT.real));
    const Complex powerParameter = CTi * rho * tipSpeed * tipSpeed * CTi / solidity;
    const float kp = powerCorrection.Evaluate(Finite(powerParameter.real));
    CQ = (cqi + ks * cqi + CQnot) * kp;

    // The airflow's bearing turns the flapping and the in-plane forces alike.
    const float sinDeltaPhi = std::sin(deltaphi), cosDeltaPhi = std::cos(deltaphi);

    // Flapping.
    if (rotorType == RotorType::TailRotor) {
        beta0 = beta1s = beta1c = 0;
    } else {
        beta0 = engine::Mathf::Clamp(
            2.0f * CTsigma * gamma / (3.0f * CLalpha) - 0.5f * 29.43f * R * R / (tipSpeed * tipSpeed), -0.08f, 0.18f);
        switch (flappingState) {
            case BladeFlappingState::Static:
                beta1c = -theta1s;
                beta1s = theta1c;
                break;
            case BladeFlappingState::Inactive:
                beta1s = beta1c = 0;
                break;
            case BladeFlappingState::Dynamic: {
                // Solved in the airflow's axes (flow from ahead along +z'), then turned back, so the disc
                // blows back away from the airflow whichever side it comes from.
                const float mu = mux;
                const float lam = lambdar.real;
                const float sinPhi = sinDeltaPhi, cosPhi = cosDeltaPhi;
                const float cyclicLong = theta1c * sinPhi + theta1s * cosPhi;
                const float cyclicLat = theta1c * cosPhi - theta1s * sinPhi;
                const float flapLat = (4.0f * mu * beta0 + 3.0f * (1.0f + 0.5f * mu * mu) * cyclicLat) /
                                      (3.0f * (1.0f + 0.5f * mu * mu));
                const float flapLong =
                    (mu * (2.0f * lam + (8.0f * theta0 + 0.75f * k) / 3.0f) - cyclicLong * (1.0f + 1.5f * mu * mu)) /
                    (1.0f - 0.5f * mu * mu);
                beta1s = flapLat * cosPhi - flapLong * sinPhi;
                beta1c = flapLat * sinPhi + flapLong * cosPhi;
                break;
            }
        }
        beta0 = Finite(beta0);
        beta1s = Finite(beta1s);
        beta1c = Finite(beta1c);
    }

    // H-force coefficient, with the tip station's values, in the tip-path plane: the disc's tilt (from the
    // cyclic and the flapping alike) is carried by the thrust's tilt below, so here only the in-plane drag
    // of the blades and of the inflow remains. The advance ratio is the in-plane one; the axial flow is in
    // the inflow.
    {
        const float mu = mux;
        const Complex S = theta0 * (0.5f * lambda * mu) + k * (0.25f * lambda * mu) + 0.25f * mu * beta0 * beta0;
        CH = (0.5f * solidity * CLalphar * S + mu * solidity * CLalphar * CD / (4.0f * CLalphar)).real;
    }

    // Forces and hub moments.
    const float dynamic = rho * rotorArea * tipSpeed * tipSpeed;
    const float T = Finite(deltav * deltaT * CT.real * dynamic);
    const float Q = Finite(R * dynamic * CQ.real);
    // The in-plane force is a drag: it opposes the hub's in-plane motion, along -(sin, cos) of deltaphi.
    const float H = CH * dynamic;
    FHx = H;
    FY = FYy * cosDeltaPhi + sinDeltaPhi * H;
    FH = FHx * cosDeltaPhi - FYy * sinDeltaPhi;

    const float X = Finite(FH + T * std::sin(beta1c) * std::cos(beta1s));
    const float Y = Finite(FY - T * std::cos(beta1c) * std::sin(beta1s));
    const float V = Finite(T * std::cos(beta1c) * std::cos(beta1s));
    ThrustForce = {-Y, V, -X};

    engine::Vector3 moment;
    if (rotorConfiguration == RotorConfiguration::Propeller) {
        if (propellerMode == PropellerMode::Vertical) moment = {-T * ly, Q * direction, T * lx};
    } else {
        moment.x = rotorConfiguration == RotorConfiguration::Tandem
                       ? 0.0f
                       : Mbeta1c * beta1c + Q * std::cos(beta1c) * std::sin(beta1s);
        moment.z = Rbeta1s * beta1s - Q * std::sin(beta1c) * std::cos(beta1s);
        const bool applied = controller && controller->torqueState == VantorController::TorqueState::Applied;
        moment.y = applied ? Q * std::cos(beta1c) * std::cos(beta1s) * direction : 0.0f;
    }
    TorqueForce = Finite(moment);

    Thrust = T;
    coneAngle = beta0 * kRadToDeg;
    featherAngle = theta0 * kRadToDeg;
    Torque = Q * std::cos(beta1c) * std::cos(beta1s) * direction;
    Inertia = J * std::cos(beta0) * std::cos(beta0);
}

void VantorRotor::PushForces(engine::Vector3 hub, engine::Vector3 hubUp) {
    engine::Rigidbody* body = controller->helicopter.get();
    if (!body) return;
    if (rotorConfiguration == RotorConfiguration::Propeller) {
        if (propellerMode == PropellerMode::Horizontal) body->AddForceAtPosition(Thrust * hubUp, hub);
        return;
    }
    if (rotorType == RotorType::MainRotor) {
        body->AddForceAtPosition(forceDirection * ThrustForce.y, hub);
        return;
    }
    float yawFactor = 1.0f;
    if (controller->torqueState == VantorController::TorqueState::Isolated) {
        const VantorFlightComputer* computer = controller->flightComputer.get();
        yawFactor = computer ? std::fabs(computer->processedYaw) : 0.0f;
    }
    body->AddForceAtPosition(-(Thrust * yawFactor) * hubUp, hub);
}

// ---------------------------------------------------------------------------------------------------
// Presentation

void VantorRotor::SetupSound() {
    if (!bladeChop || soundState != SoundState::Active) return;
    Taberin::Handler::SetupSoundSource(*transform(), bladeChop, "_rotor_sound", 80.0f, true, true, soundPoint);
}

void VantorRotor::SetupVisuals() {
    if (visualType == VisulType::Default) return;
    if (!blurredRotor.empty() && blurredRotor.front()) {
        blurredRotorColor = blurredRotor.front()->material.color;
        alphaSettings = 0;
    }
    if (!normalRotor.empty() && normalRotor.front()) normalRotorColor = normalRotor.front()->material.color;
}

void VantorRotor::AnalyseGroundEffect() {
    if (effectState != GroundEffectState::Consider) {
        deltaT = 1.0f;
        return;
    }
    // Trigger volumes hold no air back: only solid ground counts.
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform()->position(), groundAxis, hit, 1000.0f, groundLayer,
                                 engine::QueryTriggerInteraction::Ignore))
        h = hit.distance;
    if (h > 999.0f) h = 999.0f;
    deltaT = groundCorrection.Evaluate(Finite(std::min(h / bladeRadius, 3.0f)));
    if (controller) controller->AGL = h;
}

void VantorRotor::AnalyseRotorVisuals() {
    if (coreRPM > 0.0f && rotor) {
        const float degrees = coreRPM * 5.0f * engine::Time::fixedDeltaTime *
                              (rotorDirection == RotationDirection::CW ? 1.0f : -1.0f);
        engine::Vector3 spin;
        if (rotationAxis == RotationAxis::X) spin.x = degrees;
        else if (rotationAxis == RotationAxis::Y) spin.y = degrees;
        else spin.z = degrees;
        rotor->transform()->Rotate(spin, engine::Space::Self);
    }
    alphaSettings = coreRPM / funcionalRPM;

    if (visualType == VisulType::Default) return;
    if (visualType == VisulType::Complete && (blurredRotor.empty() || normalRotor.empty())) return;
    const engine::Color blurred{blurredRotorColor.r, blurredRotorColor.g, blurredRotorColor.b, alphaSettings};
    for (const auto& blade : blurredRotor)
        if (blade) blade->material.color = blurred;
    if (visualType != VisulType::Complete) return;
    const engine::Color solid{normalRotorColor.r, normalRotorColor.g, normalRotorColor.b,
                              1.0f - alphaSettings + normalBalance};
    for (const auto& blade : normalRotor)
        if (blade) blade->material.color = solid;
}

void VantorRotor::AnalyseSound() {
    engine::AudioSource* source = soundPoint.get();
    if (soundState == SoundState::Silent || !source) return;
    soundFactor = coreRPM / funcionalRPM;
    rotorPitch = soundFactor * maximumPitch;
    const bool interior = controller && controller->cameraState == VantorCamera::CameraState::Interior;
    rotorVolume = interior ? soundFactor * interiorVolume : soundFactor;
    if (soundFactor < 0.01f) {
        source->Stop();
        return;
    }
    if (!source->isPlaying()) source->Play();
    source->pitch = rotorPitch;
    source->volume = rotorVolume;
}

// ---------------------------------------------------------------------------------------------------

void VantorRotor::Reflect(engine::TypeBuilder<VantorRotor>& t) {
    t.Field("rotorType", &VantorRotor::rotorType);
    t.Field("rotationAxis", &VantorRotor::rotationAxis);
    t.Field("rotorDirection", &VantorRotor::rotorDirection);
    t.Field("flappingState", &VantorRotor::flappingState);
    t.Field("effectState", &VantorRotor::effectState);
    t.Field("rotorConfiguration", &VantorRotor::rotorConfiguration);
    t.Field("rotorPosition", &VantorRotor::rotorPosition);
    t.Field("tandemPosition", &VantorRotor::tandemPosition);
    t.Field("soundState", &VantorRotor::soundState);
    t.Field("visualType", &VantorRotor::visualType);
    t.Field("weightUnit", &VantorRotor::weightUnit);
    t.Field("propellerMode", &VantorRotor::propellerMode);
    t.Field("surfaceFinish", &VantorRotor::surfaceFinish);
    t.Field("rootAirfoil", &VantorRotor::rootAirfoil);
    t.Field("tipAirfoil", &VantorRotor::tipAirfoil);
    t.Field("bladeMass", &VantorRotor::bladeMass).Range(0.001, 10000);
    t.Field("bladeRadius", &VantorRotor::bladeRadius);
    t.Field("rotorRadius", &VantorRotor::rotorRadius).Range(0.01, 100);
    t.Field("rotorHeadRadius", &VantorRotor::rotorHeadRadius);
    t.Field("rootCutOut", &VantorRotor::rootCutOut).Range(0, 0.9);
    t.Field("re", &VantorRotor::re).Range(0, 0.5);
    t.Field("bladeChord", &VantorRotor::bladeChord).Range(0.001, 10);
    t.Field("Nb", &VantorRotor::Nb).Range(1, 16);
    t.Field("funcionalRPM", &VantorRotor::funcionalRPM).Range(1, 100000);
    t.Field("thetatw", &VantorRotor::thetatw);
    t.Field("subdivision", &VantorRotor::subdivision).Range(1, 1000);
    t.Field("groundAxis", &VantorRotor::groundAxis);
    t.Field("groundLayer", &VantorRotor::groundLayer);
    t.Field("h", &VantorRotor::h);
    t.Field("FYy", &VantorRotor::FYy);
    t.Field("minimumCollective", &VantorRotor::minimumCollective);
    t.Field("maximumCollective", &VantorRotor::maximumCollective);
    t.Field("minimumPitchCyclic", &VantorRotor::minimumPitchCyclic);
    t.Field("maximumPitchCyclic", &VantorRotor::maximumPitchCyclic);
    t.Field("minimumRollCyclic", &VantorRotor::minimumRollCyclic);
    t.Field("maximumRollCyclic", &VantorRotor::maximumRollCyclic);
    t.Field("maximumYawCollective", &VantorRotor::maximumYawCollective);
    t.Field("maximumYawCyclic", &VantorRotor::maximumYawCyclic);
    t.Field("maximumPitchCollective", &VantorRotor::maximumPitchCollective);
    t.Field("m_collective_bump", &VantorRotor::m_collective_bump);
    t.Field("bladeChop", &VantorRotor::bladeChop);
    t.Field("maximumPitch", &VantorRotor::maximumPitch);
    t.Field("interiorVolume", &VantorRotor::interiorVolume);
    t.Field("rotor", &VantorRotor::rotor);
    t.Field("normalRotor", &VantorRotor::normalRotor);
    t.Field("blurredRotor", &VantorRotor::blurredRotor);
    t.Field("normalBalance", &VantorRotor::normalBalance);
    t.Field("debug", &VantorRotor::debug);

    t.Field("controller", &VantorRotor::controller);
    t.Field("coreRPM", &VantorRotor::coreRPM);
    t.Field("coreRatio", &VantorRotor::coreRatio);
    t.Field("assigned", &VantorRotor::assigned);
    t.Field("collectiveInput", &VantorRotor::collectiveInput);
    t.Field("pitchInput", &VantorRotor::pitchInput);
    t.Field("rollInput", &VantorRotor::rollInput);
    t.Field("yawInput", &VantorRotor::yawInput);
    t.Field("propellerInput", &VantorRotor::propellerInput);

    // Derived and per-step values, for inspection and traces.
    t.Field("allOk", &VantorRotor::allOk);
    t.Field("actualWeight", &VantorRotor::actualWeight);
    t.Field("rotorArea", &VantorRotor::rotorArea);
    t.Field("J", &VantorRotor::J);
    t.Field("Ibeta", &VantorRotor::Ibeta);
    t.Field("solidity", &VantorRotor::solidity);
    t.Field("Omegamax", &VantorRotor::Omegamax);
    t.Field("CLalpha", &VantorRotor::CLalpha);
    t.Field("theta0", &VantorRotor::theta0);
    t.Field("theta1s", &VantorRotor::theta1s);
    t.Field("theta1c", &VantorRotor::theta1c);
    t.Field("deltaT", &VantorRotor::deltaT);
    t.Field("Omega", &VantorRotor::Omega);
    t.Field("gamma", &VantorRotor::gamma);
    t.Field("upsilonTip", &VantorRotor::upsilonTip);
    t.Field("upsilonM", &VantorRotor::upsilonM);
    t.Field("alphaMax", &VantorRotor::alphaMax);
    t.Field("B", &VantorRotor::B);
    t.Field("CTsigma", &VantorRotor::CTsigma);
    t.Field("CH", &VantorRotor::CH);
    t.Field("beta0", &VantorRotor::beta0);
    t.Field("beta1s", &VantorRotor::beta1s);
    t.Field("beta1c", &VantorRotor::beta1c);
    t.Field("coneAngle", &VantorRotor::coneAngle);
    t.Field("featherAngle", &VantorRotor::featherAngle);
    t.Field("Thrust", &VantorRotor::Thrust);
    t.Field("Torque", &VantorRotor::Torque);
    t.Field("Inertia", &VantorRotor::Inertia);
    t.Field("ThrustForce", &VantorRotor::ThrustForce);
    t.Field("TorqueForce", &VantorRotor::TorqueForce);
    t.Field("alphaSettings", &VantorRotor::alphaSettings);
    t.Field("soundFactor", &VantorRotor::soundFactor);
    t.Field("rotorPitch", &VantorRotor::rotorPitch);
    t.Field("rotorVolume", &VantorRotor::rotorVolume);
    t.Field("soundPoint", &VantorRotor::soundPoint);
}

VANTOR_REGISTER_COMPONENT(VantorRotor)

}  // namespace vantor
