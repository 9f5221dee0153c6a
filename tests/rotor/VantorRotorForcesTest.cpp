// The blade-element computation of one rotor, run on its own (no scene, no controller): the station loop,
// the integrated loads, the flapping and the sanitising of out-of-range values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/assets/AssetDatabase.h"
#include "host/scene/GameObject.h"
#include "rotor/VantorRotor.h"
#include "tests/host/AllocationCounter.h"

using vantor::VantorRotor;

namespace {

constexpr float kDeg = 57.29578f;

// Sea-level air of the control module's atmosphere, and the same at 1000 m.
struct Air {
    float density, soundSpeed, viscosity;
};
constexpr Air kSeaLevel{1.2187f, 315.26f, 1.79e-5f};
constexpr Air kThousandMetres{1.1113f, 311.5f, 1.79e-5f};

// A plain 12 % section: Cl = 0.1 alpha and Cd = 0.008 + 0.00012 alpha^2 to 14 degrees, a soft stall to 25
// degrees, flat-plate values beyond; zero-tangent keys a degree apart where the rotor works.
std::shared_ptr<KorvaneAirfoil> ReferenceSection() {
    auto a = std::make_shared<KorvaneAirfoil>();
    for (int d = -14; d <= 14; ++d) {
        a->liftCurve.AddKey(static_cast<float>(d), 0.1f * d);
        a->dragCurve.AddKey(static_cast<float>(d), 0.008f + 0.00012f * d * d);
    }
    for (int d = 15; d <= 25; ++d) {
        const float cl = 1.15f - 0.025f * (d - 15), cd = 0.02f + 0.02f * (d - 14);
        a->liftCurve.AddKey(static_cast<float>(d), cl);
        a->liftCurve.AddKey(static_cast<float>(-d), -cl);
        a->dragCurve.AddKey(static_cast<float>(d), cd);
        a->dragCurve.AddKey(static_cast<float>(-d), cd);
    }
    for (int d = 30; d <= 85; d += 5) {
        const float r = d / kDeg;
        a->liftCurve.AddKey(static_cast<float>(d), std::sin(2 * r));
        a->liftCurve.AddKey(static_cast<float>(-d), -std::sin(2 * r));
        a->dragCurve.AddKey(static_cast<float>(d), 2 * std::sin(r) * std::sin(r));
        a->dragCurve.AddKey(static_cast<float>(-d), 2 * std::sin(r) * std::sin(r));
    }
    a->Mcr = 0.642f;
    a->maximumThickness = 0.12f;
    a->centerLiftSlope = 5.730f;
    return a;
}

std::shared_ptr<const KorvaneAirfoil> Naca0012() {
    std::string error;
    auto foil = engine::AssetDatabase::Instance().Load<KorvaneAirfoil>("airfoils/naca0012.yaml", error);
    EXPECT_TRUE(foil) << error;
    return foil;
}

// A light twin's main rotor: four blades of 4.9 m and 0.27 m chord, -8 degrees twist, 424 rev/min.
struct MainRotorData {
    int subdivision = 12;
    float rootCutOut = 0.2f;
    int blades = 4;
};

struct RotorRig {
    engine::GameObject object{"MainRotor"};
    VantorRotor* rotor = object.AddComponent<VantorRotor>();
    VantorRotor::HubFlow flow;

    RotorRig(std::shared_ptr<const KorvaneAirfoil> foil, MainRotorData data, Air air = kSeaLevel) {
        rotor->rootAirfoil = foil;
        rotor->tipAirfoil = foil;
        rotor->Nb = data.blades;
        rotor->bladeRadius = 4.9f;
        rotor->rotorRadius = 4.9f;
        rotor->bladeChord = 0.27f;
        rotor->thetatw = -8;
        rotor->funcionalRPM = 424;
        rotor->coreRPM = 424;
        rotor->bladeMass = 40;
        rotor->re = 0.1f;
        rotor->rootCutOut = data.rootCutOut;
        rotor->subdivision = data.subdivision;
        rotor->AnalyseRotor();
        flow.airDensity = air.density;
        flow.soundSpeed = air.soundSpeed;
        flow.viscocity = air.viscosity;
    }

    // Steps enough for the carried tip-loss factor to settle.
    void Settle(float theta0, int steps = 20) {
        rotor->theta0 = theta0;
        for (int i = 0; i < steps; ++i) rotor->AnalyseBladeElements(flow);
    }
    float ShaftPower() const { return std::fabs(rotor->Torque) * rotor->Omega; }
};

struct Trim {
    float theta0Deg, thrust, power, figureOfMerit, firstStepThrust;
};

// Collective at which the settled thrust carries `mass`, by bisection.
Trim TrimFor(std::shared_ptr<const KorvaneAirfoil> foil, MainRotorData data, float mass, Air air) {
    const float weight = mass * 9.81f;
    float lo = 0, hi = 0.6f;
    Trim trim{};
    for (int i = 0; i < 40; ++i) {
        const float theta = 0.5f * (lo + hi);
        RotorRig rig(foil, data, air);
        rig.rotor->theta0 = theta;
        rig.rotor->AnalyseBladeElements(rig.flow);
        trim.firstStepThrust = rig.rotor->Thrust;
        rig.Settle(theta, 19);
        (rig.rotor->Thrust > weight ? hi : lo) = theta;
        trim.theta0Deg = theta * kDeg;
        trim.thrust = rig.rotor->Thrust;
        trim.power = rig.ShaftPower();
        const float ideal = std::pow(trim.thrust, 1.5f) / std::sqrt(2 * air.density * rig.rotor->rotorArea);
        trim.figureOfMerit = ideal / trim.power;
    }
    return trim;
}

}  // namespace

// Reference hover trims of a light twin's rotor on a plain section, worked out independently in double
// precision from the same model (fixed torque weight 0.0425, skin friction from the hub speed in knots, power
// curve held at its end): collective at the hub, shaft power and figure of merit. The power, and with it the
// figure of merit, depends on the station count and the root cut-out; the collective does not.
TEST(RotorStations, HoverTrimMatchesTheReferenceTable) {
    struct Case {
        const char* name;
        float mass;
        Air air;
        MainRotorData data;
        float theta0Deg, powerKw, figureOfMerit;
    } cases[] = {
        {"2300 kg, n 12, rc 0.2", 2300, kSeaLevel, {12, 0.2f}, 15.38f, 636.5f, 0.393f},
        {"2300 kg, n 20, rc 0.2", 2300, kSeaLevel, {20, 0.2f}, 15.38f, 1068.0f, 0.234f},
        {"2700 kg, n 12, rc 0.2", 2700, kSeaLevel, {12, 0.2f}, 16.64f, 771.8f, 0.412f},
        {"2300 kg at 1000 m, n 12, rc 0.2", 2300, kThousandMetres, {12, 0.2f}, 16.07f, 648.5f, 0.404f},
        {"2300 kg, n 12, rc 0.01", 2300, kSeaLevel, {12, 0.01f}, 15.32f, 508.9f, 0.491f},
        {"2300 kg, n 20, rc 0.01", 2300, kSeaLevel, {20, 0.01f}, 15.32f, 855.2f, 0.292f},
        {"2700 kg, n 20, rc 0.01", 2700, kSeaLevel, {20, 0.01f}, 16.57f, 1038.3f, 0.306f},
        {"2300 kg, n 8, rc 0.2", 2300, kSeaLevel, {8, 0.2f}, 15.38f, 421.0f, 0.594f},
        {"2700 kg, n 8, rc 0.2", 2700, kSeaLevel, {8, 0.2f}, 16.65f, 509.0f, 0.625f},
        {"2300 kg at 1000 m, n 8, rc 0.2", 2300, kThousandMetres, {8, 0.2f}, 16.07f, 428.7f, 0.611f},
        // The fixed weight is half the true trapezoid step here: an ideal rotor, on paper.
        {"2300 kg, n 6, rc 0.01", 2300, kSeaLevel, {6, 0.01f}, 15.30f, 249.8f, 1.0f},
    };
    const auto section = ReferenceSection();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Trim trim = TrimFor(section, c.data, c.mass, c.air);
        EXPECT_NEAR(trim.thrust, c.mass * 9.81f, 1.0f);
        EXPECT_NEAR(trim.theta0Deg, c.theta0Deg, 0.05f);
        EXPECT_NEAR(trim.power / 1000, c.powerKw, 0.005f * c.powerKw);
        EXPECT_NEAR(trim.figureOfMerit, c.figureOfMerit, 0.005f);
        // The first step runs with no tip-loss factor and no carried thrust coefficient: a downward kick.
        EXPECT_LT(trim.firstStepThrust, -25000.0f);
    }
}

TEST(RotorStations, SettledHoverStationValues) {
    RotorRig rig(ReferenceSection(), {12, 0.2f});
    rig.Settle(15.38f / kDeg);
    const VantorRotor& r = *rig.rotor;
    EXPECT_NEAR(r.Omega, (424 + 1) * 6.284f / 60, 1e-4f);
    EXPECT_NEAR(r.bladeRadius, 4.8f, 1e-6f);
    EXPECT_NEAR(r.solidity, 0.0702f, 1e-4f);
    EXPECT_NEAR(r.rotorArea, 75.43f, 0.01f);
    EXPECT_NEAR(r.upsilonM, 4.8f * r.Omega / 315.26f, 1e-5f);  // 0.678
    EXPECT_NEAR(r.CT.real, 0.00538f, 2e-5f);
    EXPECT_NEAR(r.B, 0.985f, 1e-3f);
    EXPECT_NEAR(r.gamma, 4.29f, 0.01f);
    EXPECT_NEAR(r.coneAngle, 1.8f, 0.05f);
    // Stations run well below stall, between about 3.7 and 5.7 degrees.
    EXPECT_GT(r.alphaR.real, 3.0f);
    EXPECT_LT(r.alphaT.real, 6.0f);
    // Stations from 0.2 R to the tip, evenly spaced.
    ASSERT_EQ(r.xtx.size(), 13u);
    EXPECT_FLOAT_EQ(r.xtx.front().real, 0.2f);
    EXPECT_FLOAT_EQ(r.xtx.back().real, 1.0f);
    EXPECT_NEAR(r.deltaxt.real, 0.8f / 12, 1e-6f);
    // Static flapping and no cyclic: all of the thrust is vertical, and no hub moment.
    EXPECT_FLOAT_EQ(r.ThrustForce.y, r.Thrust);
    EXPECT_EQ(r.TorqueForce.x, 0.0f);
    EXPECT_EQ(r.TorqueForce.z, 0.0f);
    // A clockwise rotor's shaft torque is negative; the rotor's inertia falls with coning.
    EXPECT_LT(r.Torque, 0.0f);
    EXPECT_NEAR(r.Inertia, r.J * std::cos(r.beta0) * std::cos(r.beta0), 1e-3f);
}

// Station by station in the first of those hovers (n 12, rc 0.2, 15.38 degrees at the hub, settled): the closed-form hover
// inflow of blade-element momentum theory with the local, compressibility-corrected lift slope, the
// inflow ratio (that velocity over the station's speed, x R Omega: the inflow equation's exact root in
// hover), the angle of attack and the section lift read off the zero-tangent curve.
TEST(RotorStations, HoverStationTable) {
    struct Station {
        size_t index;
        float x, CLalphar, inducedVelocity, lambda, alphaDeg, CL;
    } stations[] = {
        {0, 0.2f, 5.7034f, 6.4562f, 0.15109f, 5.1882f, 0.50929f},
        {3, 0.4f, 5.7756f, 9.6821f, 0.11329f, 5.7165f, 0.58044f},
        {6, 0.6f, 5.9701f, 11.6948f, 0.09123f, 5.3675f, 0.53059f},
        {9, 0.8f, 6.3400f, 12.9532f, 0.07578f, 4.6462f, 0.47131f},
        {12, 1.0f, 7.0055f, 13.6385f, 0.06383f, 3.7275f, 0.38177f},
    };
    RotorRig rig(ReferenceSection(), {12, 0.2f});
    rig.rotor->debug = true;
    rig.Settle(15.38f / kDeg);
    const VantorRotor& r = *rig.rotor;
    EXPECT_NEAR(r.CLalphar, 7.0055f, 1e-3f);  // the tip's, as the loop leaves it
    for (const Station& st : stations) {
        SCOPED_TRACE(st.x);
        EXPECT_NEAR(r.xtx[st.index].real, st.x, 1e-6f);
        EXPECT_NEAR(r.upsiloni[st.index].R, st.inducedVelocity, 2e-3f);
        EXPECT_NEAR(r.lambdat[st.index].R, st.lambda, 2e-5f);
        EXPECT_NEAR(r.lambdat[st.index].R, st.inducedVelocity / (st.x * r.bladeRadius * r.Omega), 2e-5f);
        EXPECT_NEAR(r.alpha[st.index].R, st.alphaDeg, 2e-3f);
        EXPECT_NEAR(r.CLx[st.index].real, st.CL, 2e-4f);
        EXPECT_EQ(r.alpha[st.index].i, 0.0f);
    }
}

// The default aircraft's rotor data (NACA 0012, eight intervals, root cut-out 0.2): a believable hover.
TEST(RotorStations, Naca0012RotorHoversWithABelievableFigureOfMerit) {
    struct Case {
        float mass;
        Air air;
    } cases[] = {{2300, kSeaLevel}, {2500, kSeaLevel}, {2300, kThousandMetres}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mass);
        const Trim trim = TrimFor(Naca0012(), {8, 0.2f}, c.mass, c.air);
        EXPECT_GT(trim.figureOfMerit, 0.6f);
        EXPECT_LT(trim.figureOfMerit, 0.75f);
        EXPECT_LT(trim.theta0Deg, 17.0f);  // inside the default aircraft's collective range
    }
}

TEST(RotorStations, ThrustGrowsWithCollectiveAndFallsInAClimb) {
    RotorRig rig(Naca0012(), {8, 0.2f});
    float previous = -1e9f;
    for (float deg = 8; deg <= 20; deg += 2) {
        rig.Settle(deg / kDeg);
        EXPECT_GT(rig.rotor->Thrust, previous) << deg;
        previous = rig.rotor->Thrust;
    }
    rig.Settle(15 / kDeg);
    const float hover = rig.rotor->Thrust;
    rig.flow.upsilonl = {0, 1, 0};  // climbing at 1 m/s
    rig.Settle(15 / kDeg);
    EXPECT_LT(rig.rotor->Thrust, hover - 1000);
    rig.flow.upsilonl = {0, -1, 0};
    rig.Settle(15 / kDeg);
    EXPECT_GT(rig.rotor->Thrust, hover + 1000);
}

TEST(RotorStations, RotorSpeedClampAndOffset) {
    RotorRig rig(Naca0012(), {8, 0.2f});
    VantorRotor& r = *rig.rotor;
    r.coreRPM = 0;
    r.AnalyseBladeElements(rig.flow);
    EXPECT_NEAR(r.Omega, 6.284f / 60, 1e-6f);  // the +1 rev/min offset
    r.coreRPM = 1000;
    r.AnalyseBladeElements(rig.flow);
    EXPECT_FLOAT_EQ(r.coreRPM, 1.02f * 424);  // written back
    EXPECT_LE(r.Omega, 1.02f * r.Omegamax);
    r.coreRPM = -5;
    r.AnalyseBladeElements(rig.flow);
    EXPECT_EQ(r.coreRPM, 0.0f);
    r.coreRPM = 400;
    r.AnalyseBladeElements(rig.flow);
    EXPECT_EQ(r.coreRPM, 400.0f);  // inside the range: left alone
    r.coreRPM = std::nanf("");
    r.AnalyseBladeElements(rig.flow);
    EXPECT_EQ(r.Omega, 0.2f);
    EXPECT_TRUE(std::isfinite(r.Thrust));
}

TEST(RotorStations, TipLossFactorFromTheIntegratedThrust) {
    // Two blades: CTt 0.01 gives B = 1 - sqrt(0.0127) / 2 and CTt 0.004 gives 0.97. The factor is taken
    // from the integrated coefficient of the step, so the settled value follows the collective.
    RotorRig rig(Naca0012(), {8, 0.2f, 2});
    VantorRotor& r = *rig.rotor;
    for (float deg : {6.0f, 12.0f, 18.0f, 24.0f}) {
        rig.Settle(deg / kDeg, 3);
        const float ctt = r.CTt.real;
        const float expected = ctt < 0.006f ? 0.97f : 1 - std::sqrt(2.27f * ctt - 0.01f) / 2;
        EXPECT_NEAR(r.B, expected, 1e-6f) << deg;
    }
    EXPECT_NEAR(1 - std::sqrt(2.27f * 0.01f - 0.01f) / 2, 0.9437f, 1e-4f);
}

TEST(RotorStations, OutOfRangeInputsStayFinite) {
    struct Case {
        const char* name;
        float theta0;
        engine::Vector3 flow;
        float soundSpeed;
    } cases[] = {
        // 1 + 32 pi theta r / (c a Nb) < 0: the induced velocity turns complex.
        {"pitch far negative", -1.2f, {}, 315.26f},
        {"angle of attack beyond 89 degrees", 120 / kDeg, {}, 315.26f},
        {"before the flight data's first step", 0.26f, {}, 0.0f},
        {"steep descent", 0.26f, {0, -60, 0}, 315.26f},
        {"fast sideways", 0.26f, {80, 0, 5}, 315.26f},
        {"steep climb in forward flight", 0.26f, {0, 40, 30}, 315.26f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RotorRig rig(Naca0012(), {8, 0.2f});
        rig.flow.upsilonl = c.flow;
        rig.flow.soundSpeed = c.soundSpeed;
        rig.Settle(c.theta0, 5);
        const VantorRotor& r = *rig.rotor;
        for (float v : {r.Thrust, r.Torque, r.ThrustForce.x, r.ThrustForce.y, r.ThrustForce.z, r.TorqueForce.x,
                        r.TorqueForce.y, r.TorqueForce.z, r.beta0, r.beta1s, r.beta1c, r.upsilonM})
            EXPECT_TRUE(std::isfinite(v));
        EXPECT_LE(r.alphaT.real, 89.0f);
        EXPECT_GE(r.alphaT.real, -89.0f);
    }
    // Beyond 89 degrees every station is evaluated at 89.
    RotorRig steep(Naca0012(), {8, 0.2f});
    steep.Settle(150 / kDeg, 1);
    EXPECT_EQ(steep.rotor->alphaR, Taberin::Rotary::Complex(89.0f, 0.0f));
    EXPECT_EQ(steep.rotor->alphaMax, 89.0f);
    // A blade of no length (head radius as large as the rotor): nothing but zeros reaches the outputs.
    RotorRig stub(Naca0012(), {8, 0.2f});
    stub.rotor->bladeRadius = 0;
    stub.Settle(0.26f, 3);
    EXPECT_EQ(stub.rotor->Thrust, 0.0f);
    EXPECT_EQ(stub.rotor->ThrustForce, engine::Vector3());
    EXPECT_TRUE(std::isfinite(stub.rotor->TorqueForce.x + stub.rotor->TorqueForce.z));
    // With no speed of sound yet the tip Mach number is 0, not infinite.
    RotorRig early(Naca0012(), {8, 0.2f});
    early.flow.soundSpeed = 0;
    early.Settle(0.26f, 1);
    EXPECT_EQ(early.rotor->upsilonM, 0.0f);
}

TEST(RotorStations, FlappingAndHubMomentsByConfiguration) {
    const auto foil = Naca0012();
    // Static flapping follows the cyclic: forward stick tilts the thrust forward and pitches the nose down.
    {
        RotorRig rig(foil, {8, 0.2f});
        rig.rotor->theta1s = 0.1f;
        rig.Settle(0.26f);
        const VantorRotor& r = *rig.rotor;
        EXPECT_FLOAT_EQ(r.beta1c, -0.1f);
        EXPECT_GT(r.ThrustForce.z, 0.1f * r.Thrust * 0.9f);
        EXPECT_GT(r.TorqueForce.x, 0.0f);
    }
    // Lateral cyclic: right stick pushes right and rolls right (negative moment about the forward axis).
    {
        RotorRig rig(foil, {8, 0.2f});
        rig.rotor->theta1c = 0.1f;
        rig.Settle(0.26f);
        const VantorRotor& r = *rig.rotor;
        EXPECT_FLOAT_EQ(r.beta1s, 0.1f);
        EXPECT_GT(r.ThrustForce.x, 0.0f);
        EXPECT_LT(r.TorqueForce.z, 0.0f);
    }
    // Inactive flapping: the thrust is not tilted, ThrustForce = (-FY, T, -FH).
    {
        RotorRig rig(foil, {8, 0.2f});
        rig.rotor->flappingState = VantorRotor::BladeFlappingState::Inactive;
        rig.rotor->theta1s = 0.1f;
        rig.flow.upsilonl = {3, 0, 10};
        rig.Settle(0.26f);
        const VantorRotor& r = *rig.rotor;
        EXPECT_EQ(r.beta1s, 0.0f);
        EXPECT_EQ(r.beta1c, 0.0f);
        EXPECT_FLOAT_EQ(r.ThrustForce.x, -r.FY);
        EXPECT_FLOAT_EQ(r.ThrustForce.y, r.Thrust);
        EXPECT_FLOAT_EQ(r.ThrustForce.z, -r.FH);
    }
    // A tandem rotor has no roll moment whatever its flapping.
    {
        RotorRig rig(foil, {8, 0.2f});
        rig.rotor->rotorConfiguration = VantorRotor::RotorConfiguration::Tandem;
        rig.rotor->theta1c = 0.1f;
        rig.rotor->theta1s = 0.1f;
        rig.Settle(0.26f);
        EXPECT_EQ(rig.rotor->TorqueForce.x, 0.0f);
        EXPECT_NE(rig.rotor->TorqueForce.z, 0.0f);
    }
    // Without a controller (torque isolated from the body) no shaft torque reaches the body axes.
    {
        RotorRig rig(foil, {8, 0.2f});
        rig.Settle(0.26f);
        EXPECT_EQ(rig.rotor->TorqueForce.y, 0.0f);
        EXPECT_NE(rig.rotor->Torque, 0.0f);
    }
}

// The hub moving through the air from every side: the in-plane force is a drag, against the motion, with or
// without dynamic flapping; the blow-back tilts the disc away from the airflow from whichever side it comes;
// and the cyclic response in the hover is the static one.
TEST(RotorStations, InPlaneForceAndBlowBackOpposeTheAirflowFromEverySide) {
    struct Side {
        const char* name;
        engine::Vector3 motion;  // unit direction of the hub's motion, body axes
    } sides[] = {{"forward", {0, 0, 1}}, {"backward", {0, 0, -1}}, {"right", {1, 0, 0}}, {"left", {-1, 0, 0}}};
    const auto foil = Naca0012();
    for (auto state : {VantorRotor::BladeFlappingState::Inactive, VantorRotor::BladeFlappingState::Dynamic})
        for (const Side& side : sides)
            for (float speed : {10.0f, 30.0f}) {
                SCOPED_TRACE(std::string(side.name) + " at " + std::to_string(speed) +
                             (state == VantorRotor::BladeFlappingState::Dynamic ? " dynamic" : " inactive"));
                RotorRig rig(foil, {8, 0.2f});
                rig.rotor->flappingState = state;
                rig.flow.upsilonl = side.motion * speed;
                rig.Settle(0.26f);
                const VantorRotor& r = *rig.rotor;
                const engine::Vector3 inPlane{r.ThrustForce.x, 0, r.ThrustForce.z};
                const float along = engine::Vector3::Dot(inPlane, side.motion);
                const float across = engine::Vector3::Dot(inPlane, {side.motion.z, 0, -side.motion.x});
                EXPECT_LT(along, -20.0f);
                if (state == VantorRotor::BladeFlappingState::Inactive) EXPECT_NEAR(across, 0.0f, 1.0f);
                else EXPECT_LT(std::fabs(across), std::fabs(along));
            }
    // Hover cyclic under dynamic flapping: the disc follows the stick as with static flapping.
    RotorRig hover(foil, {8, 0.2f});
    hover.rotor->flappingState = VantorRotor::BladeFlappingState::Dynamic;
    hover.rotor->theta1s = 0.05f;
    hover.rotor->theta1c = 0.03f;
    hover.Settle(0.26f);
    EXPECT_NEAR(hover.rotor->beta1c, -0.05f, 1e-4f);
    EXPECT_NEAR(hover.rotor->beta1s, 0.03f, 1e-3f);
}

// A fast descent with the collective down: the up-flow through the disc raises every blade's angle of attack,
// so the thrust grows with the descent rate and never turns against the fall.
TEST(RotorStations, ADescentNeverReversesTheThrust) {
    const auto foil = Naca0012();
    for (float collectiveDeg : {7.0f, 10.0f, 14.8f}) {
        float previous = -1e9f;
        for (float descent : {0.0f, 5.0f, 10.0f, 20.0f}) {
            SCOPED_TRACE(std::to_string(collectiveDeg) + " deg at " + std::to_string(descent) + " m/s");
            for (float forward : {0.0f, 15.0f}) {
                RotorRig rig(foil, {8, 0.2f});
                rig.flow.upsilonl = {0, -descent, forward};
                rig.Settle(collectiveDeg / kDeg);
                if (descent >= 5) {
                    EXPECT_GT(rig.rotor->Thrust, 0.0f) << forward;
                }
                if (forward == 0) {
                    EXPECT_GT(rig.rotor->Thrust, previous);
                    previous = rig.rotor->Thrust;
                }
            }
        }
    }
    // With no axial flow nothing changed: the hover thrust is that of the plain hover inflow.
    RotorRig still(foil, {8, 0.2f});
    still.Settle(14.8f / kDeg);
    EXPECT_NEAR(still.rotor->Thrust, 22370.0f, 900.0f);
}

TEST(RotorStations, TheStationLoopAllocatesNothing) {
    RotorRig rig(Naca0012(), {8, 0.2f});
    rig.rotor->debug = true;
    rig.flow.upsilonl = {2, -1, 15};
    rig.Settle(0.26f, 2);
    enginetest::AllocationWindow window;
    for (int i = 0; i < 50; ++i) rig.rotor->AnalyseBladeElements(rig.flow);
    EXPECT_EQ(window.count(), 0);
}

TEST(RotorStations, DebugArraysFollowTheStations) {
    RotorRig rig(Naca0012(), {8, 0.2f});
    VantorRotor& r = *rig.rotor;
    rig.Settle(0.26f, 1);
    EXPECT_EQ(r.CLf[4].R, 0.0f);  // filled only when asked
    r.debug = true;
    rig.Settle(0.26f, 1);
    ASSERT_EQ(r.alpha.size(), 9u);
    EXPECT_EQ(r.alpha[0].R, r.alphaR.real);
    EXPECT_EQ(r.alpha[8].R, r.alphaT.real);
    EXPECT_EQ(r.CLf[8].R, r.CLx[8].real);
    EXPECT_GT(r.upsiloni[8].R, 0.0f);
    EXPECT_EQ(r.upsilont[8].R, r.upsiloni[8].R);  // no axial flow
}

namespace {

// Everything one blade-element step leaves in the rotor, as bit patterns: a signed zero or a NaN payload
// that differs counts as a difference.
std::vector<std::pair<std::string, std::uint32_t>> StepBits(const VantorRotor& r) {
    std::vector<std::pair<std::string, std::uint32_t>> bits;
    auto add = [&bits](const std::string& name, float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, sizeof u);
        bits.emplace_back(name, u);
    };
    auto addComplex = [&add](const std::string& name, Taberin::Rotary::Complex z) {
        add(name + ".real", z.real);
        add(name + ".imaginary", z.imaginary);
    };
    const std::pair<const char*, const std::vector<Taberin::Rotary::Complex>*> arrays[] = {
        {"xtx", &r.xtx}, {"CLx", &r.CLx}, {"kpx", &r.kpx}, {"kix", &r.kix}};
    for (const auto& [name, array] : arrays)
        for (size_t i = 0; i < array->size(); ++i) addComplex(name + std::string("[") + std::to_string(i) + "]", (*array)[i]);
    const std::pair<const char*, Taberin::Rotary::Complex> values[] = {
        {"lambda", r.lambda}, {"lambdar", r.lambdar}, {"alphaR", r.alphaR}, {"alphaT", r.alphaT},
        {"CL", r.CL},         {"CD", r.CD},           {"CTi", r.CTi},       {"CT", r.CT},
        {"CTt", r.CTt},       {"CTtip", r.CTtip},     {"deltaxt", r.deltaxt}, {"tsum", r.tsum},
        {"deltaCT", r.deltaCT}, {"CQnot", r.CQnot},   {"CQ0", r.CQ0},       {"cqi", r.cqi},
        {"CQI", r.CQI},       {"CQIB", r.CQIB},       {"CQ", r.CQ}};
    for (const auto& [name, z] : values) addComplex(name, z);
    const std::pair<const char*, float> scalars[] = {
        {"thetar", r.thetar}, {"CLalphar", r.CLalphar}, {"alphaMax", r.alphaMax}, {"cdw", r.cdw},
        {"Cf", r.Cf},         {"mux", r.mux},           {"muz", r.muz},           {"B", r.B},
        {"CTsigma", r.CTsigma}, {"CH", r.CH},           {"beta0", r.beta0},       {"beta1s", r.beta1s},
        {"beta1c", r.beta1c}, {"Thrust", r.Thrust},     {"Torque", r.Torque},     {"Inertia", r.Inertia},
        {"ThrustForce.x", r.ThrustForce.x}, {"ThrustForce.y", r.ThrustForce.y}, {"ThrustForce.z", r.ThrustForce.z},
        {"TorqueForce.x", r.TorqueForce.x}, {"TorqueForce.y", r.TorqueForce.y}, {"TorqueForce.z", r.TorqueForce.z}};
    for (const auto& [name, v] : scalars) add(name, v);
    return bits;
}

// One step of a rotor that flew before and of one that never did, from the one state a step hands to the
// next (the thrust sum and the tip loss; the kept station values and table guesses are the flown rotor's
// own): both must leave the same bits.
void ExpectTheSameStep(RotorRig& settled, RotorRig& fresh) {
    fresh.rotor->CTt = settled.rotor->CTt;
    fresh.rotor->B = settled.rotor->B;
    settled.rotor->AnalyseBladeElements(settled.flow);
    fresh.rotor->AnalyseBladeElements(fresh.flow);
    const auto got = StepBits(*settled.rotor), want = StepBits(*fresh.rotor);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i].second, want[i].second) << got[i].first;
}

}  // namespace

// The inspection arrays send every station down the complex arithmetic; without them normal flight takes
// the real parts alone. Both must leave the same bits, signed zeros included, in flight that stays real, in
// flight that turns complex or non-finite, and in the zero-lift case where a product vanishes.
TEST(RotorStations, RealStationsLeaveTheComplexPathsBits) {
    constexpr float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float theta0;
        engine::Vector3 flow;
        float twist = -8;
        float airDensity = kSeaLevel.density;
        bool reference = false;  // the plain section in place of the NACA 0012 data
        bool propeller = false;  // a lifting propeller: the hover inflow, imaginary part and all, is the inflow
    } cases[] = {
        {"hover", 8 / kDeg, {}},
        {"hover on the plain section", 8 / kDeg, {}, -8, kSeaLevel.density, true},
        {"forward flight", 6 / kDeg, {60, -2, 20}},
        {"fast descent", 10 / kDeg, {0, -60, 0}},
        {"negative pitch in a climb", -6 / kDeg, {0, 30, 0}, -8, kSeaLevel.density, true},
        {"flat untwisted blade: no lift", 0, {}, 0},
        // Pitch a little below the inflow angle, both negative: negative lift on a negative sine.
        {"slight negative pitch in a slow descent", -0.3f / kDeg, {0, -1.8f, 0}, 0},
        // 1 + 32 pi theta r / (c a Nb) < 0: the induced velocity's root turns complex.
        {"complex inflow", -1.2f, {}},
        {"complex inflow in forward flight", -1.2f, {30, 0, 10}},
        {"non-finite pitch", nan, {}},
        {"non-finite airflow", 8 / kDeg, {inf, 0, 0}},
        {"non-finite air density", 8 / kDeg, {}, -8, nan},
        {"lifting propeller", 8 / kDeg, {0, -2, 0}, -8, kSeaLevel.density, false, true},
        {"lifting propeller, complex inflow", -1.2f, {}, -8, kSeaLevel.density, false, true},
    };
    bool negativeZero = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<std::string, std::uint32_t>> runs[2];
        for (int complexPath = 0; complexPath < 2; ++complexPath) {
            RotorRig rig(c.reference ? std::shared_ptr<const KorvaneAirfoil>(ReferenceSection()) : Naca0012(),
                         {8, 0.2f});
            rig.rotor->thetatw = c.twist;
            if (c.propeller) {
                rig.rotor->rotorConfiguration = VantorRotor::RotorConfiguration::Propeller;
                rig.rotor->propellerMode = VantorRotor::PropellerMode::Vertical;
            }
            rig.rotor->debug = complexPath == 1;
            rig.flow.upsilonl = c.flow;
            rig.flow.airDensity = c.airDensity;
            // Several steps, so that the carried thrust and tip loss enter the next step as well.
            rig.Settle(c.theta0, 4);
            runs[complexPath] = StepBits(*rig.rotor);
            for (const auto& z : rig.rotor->kix) negativeZero |= z.imaginary == 0.0f && std::signbit(z.imaginary);
        }
        ASSERT_EQ(runs[0].size(), runs[1].size());
        for (size_t i = 0; i < runs[0].size(); ++i)
            EXPECT_EQ(runs[0][i].second, runs[1][i].second) << runs[0][i].first;
    }
    // Some case puts a negative zero into the induced torque terms, so the sign rule is exercised.
    EXPECT_TRUE(negativeZero);
}

// What a station takes from the rotor speed, the collective, the blade and its sections is kept from step to
// step while those hold. A change to any of them between two steps must give the bits of a rotor that has
// only ever known the new values.
TEST(RotorStations, KeptStationValuesFollowEveryChangeOfWhatTheyComeFrom) {
    struct Case {
        const char* name;
        void (*change)(VantorRotor& rotor, KorvaneAirfoil& section);
    } cases[] = {
        {"rotor speed", [](VantorRotor& r, KorvaneAirfoil&) { r.coreRPM = 300; }},
        {"collective", [](VantorRotor& r, KorvaneAirfoil&) { r.theta0 = 5 / kDeg; }},
        {"twist", [](VantorRotor& r, KorvaneAirfoil&) { r.thetatw = -4; }},
        {"blade radius", [](VantorRotor& r, KorvaneAirfoil&) { r.bladeRadius = 4.5f; }},
        {"root cut-out", [](VantorRotor& r, KorvaneAirfoil&) { r.rootCutOut = 0.25f; }},
        {"chord", [](VantorRotor& r, KorvaneAirfoil&) { r.bladeChord = 0.3f; }},
        {"blade count", [](VantorRotor& r, KorvaneAirfoil&) { r.Nb = 3; }},
        {"critical Mach number of the section", [](VantorRotor&, KorvaneAirfoil& a) { a.Mcr = 0.4f; }},
        {"thickness of the section", [](VantorRotor&, KorvaneAirfoil& a) { a.maximumThickness = 0.15f; }},
        {"another tip section",
         [](VantorRotor& r, KorvaneAirfoil&) {
             auto tip = ReferenceSection();
             tip->Mcr = 0.7f;
             tip->maximumThickness = 0.09f;
             r.tipAirfoil = std::shared_ptr<const KorvaneAirfoil>(tip);
         }},
        {"inspection arrays", [](VantorRotor& r, KorvaneAirfoil&) { r.debug = true; }},
        {"station count",
         [](VantorRotor& r, KorvaneAirfoil&) {
             r.subdivision = 10;
             r.SetupContainers();
         }},
        {"station count and back",
         [](VantorRotor& r, KorvaneAirfoil&) {
             r.subdivision = 10;
             r.SetupContainers();
             r.subdivision = 8;
             r.SetupContainers();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto settledSection = ReferenceSection(), freshSection = ReferenceSection();
        RotorRig settled(settledSection, {8, 0.2f}), fresh(freshSection, {8, 0.2f});
        settled.rotor->thetatw = fresh.rotor->thetatw = -6;
        settled.flow.upsilonl = fresh.flow.upsilonl = {3, -1, 2};
        settled.Settle(8 / kDeg, 4);
        c.change(*settled.rotor, *settledSection);
        fresh.rotor->theta0 = 8 / kDeg;
        c.change(*fresh.rotor, *freshSection);
        ExpectTheSameStep(settled, fresh);
    }
}

// Each station carries the segment of the section tables it read last step as the guess for the next
// reading. Whatever angles the stations read before (other segments, the clamped ends, a non-finite pitch,
// a tip section whose angles fall between the root's), a step must leave the bits of a rotor that never
// flew.
TEST(RotorStations, CarriedTableSegmentsLeaveTheBitsOfARotorThatNeverFlew) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // The reference section with every key moved by a fraction of a degree: no key time in common.
    const auto shifted = [] {
        auto a = ReferenceSection();
        auto moved = std::make_shared<KorvaneAirfoil>(*a);
        moved->liftCurve = {};
        moved->dragCurve = {};
        for (const auto& k : a->liftCurve.keys()) moved->liftCurve.AddKey(k.time + 0.37f, k.value);
        for (const auto& k : a->dragCurve.keys()) moved->dragCurve.AddKey(k.time + 0.37f, k.value);
        return std::shared_ptr<const KorvaneAirfoil>(moved);
    };
    struct Case {
        const char* name;
        float before, after;  // collective, degrees
        bool shiftedTip = false;
        engine::Vector3 flow{3, -1, 2};
    } cases[] = {
        {"same collective", 8, 8},
        {"a small step within the segments", 8, 8.3f},
        {"up into the stall", 8, 24},
        {"down to negative angles", 24, -12},
        {"from beyond the table's end", 89, 6},
        {"to beyond the table's end", 6, 89},
        {"from a non-finite pitch", nan, 8},
        {"tip keys between the root's", 8, 8.3f, true},
        {"tip keys between the root's, a jump", -12, 20, true},
        {"a fast descent", 8, 8, false, {0, -40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RotorRig settled(ReferenceSection(), {8, 0.2f}), fresh(ReferenceSection(), {8, 0.2f});
        if (c.shiftedTip) {
            settled.rotor->tipAirfoil = shifted();
            fresh.rotor->tipAirfoil = shifted();
        }
        settled.rotor->thetatw = fresh.rotor->thetatw = -6;
        settled.flow.upsilonl = {3, -1, 2};
        settled.Settle(c.before / kDeg, 4);
        settled.flow.upsilonl = fresh.flow.upsilonl = c.flow;
        settled.rotor->theta0 = fresh.rotor->theta0 = c.after / kDeg;
        ExpectTheSameStep(settled, fresh);
    }
}
