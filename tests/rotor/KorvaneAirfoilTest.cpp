/*
 * Checks how KorvaneAirfoil turns a polar, held as parallel lists of angle, lift and drag, into
 * summary values such as stall angles, lift slope and critical Mach number. The first tests fill
 * the public fields by hand, run CheckThickness or FilterPoints and compare with figures that can
 * be worked out on paper. The later ones load airfoil assets through the asset database and
 * compare stored values with a fresh preparation, with expected aerodynamics, and with a second
 * load through the YAML nodes. Log captures cover the paths where a polar is unusable or gives no
 * new value.
 */
#include "rotor/KorvaneAirfoil.h"

#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/assets/AssetDatabase.h"
#include "host/assets/YamlFile.h"
#include "host/reflect/LoadContext.h"
#include "host/runtime/Log.h"

using engine::LogLevel;

namespace {

// A small polar: the walk skips -50 and the last sample (20 degrees, the largest lift).
KorvaneAirfoil SmallPolar() {
    KorvaneAirfoil a;
    a.maximumThickness = 0.12f;
    // The three lists are read by a shared index, so an edit to one must keep the others in step:
    // index 6 is 8 degrees, lift 1.0, drag 0.012. Several tests below depend on these exact
    // numbers.
    a.alphas = {-50, -12, -8, -4, 0, 4, 8, 12, 16, 20};
    a.lift = {-0.5f, -0.9f, -0.6f, -0.2f, 0.2f, 0.6f, 1.0f, 1.3f, 1.1f, 2.0f};
    a.drag = {0.9f, 0.03f, 0.015f, 0.01f, 0.008f, 0.01f, 0.012f, 0.02f, 0.08f, 0.2f};
    return a;
}

}  // namespace

// The two thicknesses take different routes: 0.12 fills the 12-key plot, while 0.2 leaves it
// empty, so that radius cannot have been read from the curve.
TEST(KorvaneAirfoilThickness, LeadingEdgeRadiusFromTheCurveOrTheFormula) {
    KorvaneAirfoil thin;
    thin.maximumThickness = 0.12f;
    thin.CheckThickness();
    EXPECT_EQ(thin.thicknessPlot.length(), 12);
    EXPECT_NEAR(thin.leadingEdgeRadius, 0.9689f, 1e-3f);

    KorvaneAirfoil thick;
    thick.maximumThickness = 0.2f;
    thick.CheckThickness();
    EXPECT_NEAR(thick.leadingEdgeRadius, 4.0768f, 1e-4f);
    EXPECT_EQ(thick.thicknessPlot.length(), 0);
}

TEST(KorvaneAirfoilFilter, CriticalMachByAirfoilType) {
    struct Case {
        KorvaneAirfoil::AirfoilType type;
        float k, mcr;
    } cases[] = {{KorvaneAirfoil::AirfoilType::Conventional, 0.87f, 0.642f},
                 {KorvaneAirfoil::AirfoilType::Supercritical, 0.95f, 0.722f}};
    for (const Case& c : cases) {
        KorvaneAirfoil a;  // no polar: the lift fields keep their start values, k and Mcr are still set
        a.maximumThickness = 0.12f;
        a.airfoilType = c.type;
        // Cleared first, so the value checked below must have been assigned by FilterPoints from
        // the airfoil type.
        a.k = 0;
        EXPECT_TRUE(a.FilterPoints());
        EXPECT_FLOAT_EQ(a.k, c.k);
        // With no sweep and no lift the expected figure is k minus thickness minus 0.108: 0.87 -
        // 0.12 - 0.108 = 0.642, and 0.95 - 0.12 - 0.108 = 0.722.
        EXPECT_NEAR(a.Mcr, c.mcr, 1e-6f);
        // The start values lie far beyond any real lift on the wrong side, so the first sample
        // that counts would replace both.
        EXPECT_EQ(a.upperLiftLimit, -180.0f);
        EXPECT_EQ(a.lowerLiftLimit, 180.0f);
        EXPECT_NEAR(a.AnalyseCriticalMachNumber(0, 0), a.Mcr, 1e-6f);
    }
}

TEST(KorvaneAirfoilFilter, SmallPolarSummary) {
    KorvaneAirfoil a = SmallPolar();
    engine::LogCapture log;
    ASSERT_TRUE(a.FilterPoints());
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
    EXPECT_FLOAT_EQ(a.upperLiftLimit, 1.3f);  // the last sample never counts
    EXPECT_FLOAT_EQ(a.upperStallAngle, 12.0f);
    EXPECT_FLOAT_EQ(a.lowerLiftLimit, -0.9f);
    EXPECT_FLOAT_EQ(a.lowerStallAngle, -12.0f);
    // The best ratio belongs to the sample at 8 degrees, about 83.3; its neighbours give 0.6 /
    // 0.01 = 60 and 1.3 / 0.02 = 65.
    EXPECT_FLOAT_EQ(a.liftDragRatio, 1.0f / 0.012f);
    EXPECT_FLOAT_EQ(a.lowerAnglePoint, -4.0f);
    EXPECT_FLOAT_EQ(a.upperAnglePoint, 0.0f);
    // Lift goes from -0.2 at -4 degrees to 0.2 at 0 degrees, so linear interpolation crosses zero
    // halfway, at -2.
    EXPECT_NEAR(a.zeroLiftAOA, -2.0f, 1e-5f);
    // The slope is per radian: from lift 0.2 at 0 degrees to 1.3 at the 12 degree stall is 1.1 /
    // 12 per degree, times 57.29578 gives 5.2521.
    EXPECT_NEAR(a.centerLiftSlope, 5.252113f, 1e-4f);
    // At 30 degrees and lift 0.5 the figure matches 0.87 - 0.12/cos - 0.05/cos^2 - 0.108 cos, with
    // cos = 0.8660: 0.87 - 0.1386 - 0.0667 - 0.0935 = 0.5712.
    EXPECT_NEAR(a.AnalyseCriticalMachNumber(30.0f, 0.5f), 0.571239f, 1e-5f);
}

TEST(KorvaneAirfoilFilter, DegeneratePolarsKeepThePreviousSlopeAndZeroLift) {
    struct Case {
        const char* name;
        std::vector<float> alphas, lift, drag;
    } cases[] = {
        // Every sample outside (-40, 40): the limits stay at the start values and say nothing.
        {"outside", {-90, -60, 60, 90}, {0.0f, -0.9f, 0.9f, 0.0f}, {2, 1.5f, 1.5f, 2}},
        // Largest lift at 0 degrees and no sample bracketing zero lift.
        {"flat", {-5, 0, 5}, {-0.5f, 0.3f, 0.1f}, {0.01f, 0.01f, 0.01f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneAirfoil a;
        a.alphas = c.alphas;
        a.lift = c.lift;
        a.drag = c.drag;
        // Recognisable values set beforehand: finding them unchanged afterwards shows they were
        // kept rather than recomputed or reset.
        a.centerLiftSlope = 5.5f;
        a.zeroLiftAOA = -1.0f;
        // A new capture for each case, so a warning from the previous polar cannot satisfy the
        // checks of this one.
        engine::LogCapture log;
        EXPECT_TRUE(a.FilterPoints());
        EXPECT_FLOAT_EQ(a.centerLiftSlope, 5.5f);
        EXPECT_FLOAT_EQ(a.zeroLiftAOA, -1.0f);
        EXPECT_TRUE(std::isfinite(a.centerLiftSlope) && std::isfinite(a.zeroLiftAOA));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "centerLiftSlope kept"));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "zeroLiftAOA kept"));
    }
    KorvaneAirfoil outside;
    outside.alphas = {-90, 90};
    outside.lift = {0.0f, 0.0f};
    outside.drag = {2, 2};
    engine::LogCapture log;
    outside.FilterPoints();
    EXPECT_EQ(outside.upperLiftLimit, -180.0f);
    EXPECT_EQ(outside.lowerLiftLimit, 180.0f);
}

TEST(KorvaneAirfoilFilter, ShortListsStopWithAnError) {
    struct Case {
        const char* name;
        size_t alphasCount, dragCount;
    } cases[] = {{"short alphas", 4, 10}, {"short drag", 10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KorvaneAirfoil a = SmallPolar();
        a.Identifier = "Broken";
        a.alphas.resize(c.alphasCount);
        a.drag.resize(c.dragCount);
        // A marker unlike the 0.642 that this thickness would give, so a run that went on too far
        // would show.
        a.Mcr = 0.5f;
        engine::LogCapture log;
        EXPECT_FALSE(a.FilterPoints());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Broken\""));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "shorter than lift"));
        EXPECT_FLOAT_EQ(a.Mcr, 0.5f);  // the operation stopped before the critical-Mach step
    }
}

TEST(KorvaneAirfoilFilter, ZeroDragSampleGivesNoInfiniteRatio) {
    KorvaneAirfoil a = SmallPolar();
    // Index 6 would otherwise win. With its drag at zero the sample has to be passed over, leaving
    // the 12 degree one, 1.3 / 0.02 = 65, as the best.
    a.drag[6] = 0.0f;  // the sample of the best ratio
    a.FilterPoints();
    EXPECT_FLOAT_EQ(a.liftDragRatio, 1.3f / 0.02f);
}

// The committed assets, loaded through the asset database, carry the values the C++ derives from them.
class AirfoilAssetTest : public ::testing::TestWithParam<const char*> {};

TEST_P(AirfoilAssetTest, LoadsAndAgreesWithThePreparation) {
    std::string error;
    auto loaded = engine::AssetDatabase::Instance().Load<KorvaneAirfoil>(GetParam(), error);
    ASSERT_TRUE(loaded) << error;
    const KorvaneAirfoil& a = *loaded;

    ASSERT_GT(a.alphas.size(), 100u);
    for (const std::vector<float>* list : {&a.lift, &a.drag, &a.moment, &a.LD, &a.AC, &a.CP})
        EXPECT_EQ(list->size(), a.alphas.size());
    // Fatal on mismatch, because the checks below index the curve's first and last keys and need
    // it to be filled.
    ASSERT_EQ(a.liftCurve.length(), static_cast<int>(a.alphas.size()));
    EXPECT_EQ(a.dragCurve.length(), a.liftCurve.length());
    EXPECT_EQ(a.momentCurve.length(), a.liftCurve.length());
    EXPECT_FLOAT_EQ(a.liftCurve[0].time, -180.0f);
    EXPECT_FLOAT_EQ(a.liftCurve[a.liftCurve.length() - 1].time, 180.0f);
    // Keys at most 1 degree apart where the rotor works.
    for (int i = 1; i < a.liftCurve.length(); ++i) {
        const float t0 = a.liftCurve[i - 1].time, t1 = a.liftCurve[i].time;
        // Only gaps lying wholly inside -30 to 30 degrees are held to the limit; keys may be
        // sparser outside.
        if (t0 >= -30.0f && t1 <= 30.0f) {
            EXPECT_LE(t1 - t0, 1.0f) << "between " << t0 << " and " << t1;
        }
    }
    // Broadside to the flow a section drags roughly like a flat plate, near 2, while at zero lift
    // it must be very low.
    EXPECT_GT(a.dragCurve.Evaluate(90.0f), 1.9f);
    EXPECT_LT(a.dragCurve.Evaluate(a.zeroLiftAOA), 0.01f);
    EXPECT_NEAR(a.Mcr, 0.642f, 1e-5f);
    EXPECT_FLOAT_EQ(a.maximumThickness, 0.12f);
    EXPECT_GT(a.centerLiftSlope, 5.0f);
    // The upper bound sits just above 2 pi, about 6.283 per radian, the slope of thin-airfoil
    // theory.
    EXPECT_LT(a.centerLiftSlope, 6.3f);

    // The loaded asset is only reachable as const here, so the preparation runs on a copy and the
    // original stays as the reference.
    KorvaneAirfoil prepared = a;
    ASSERT_TRUE(prepared.CheckThickness());
    EXPECT_NEAR(prepared.centerLiftSlope, a.centerLiftSlope, 1e-4f);
    EXPECT_NEAR(prepared.zeroLiftAOA, a.zeroLiftAOA, 1e-4f);
    EXPECT_NEAR(prepared.leadingEdgeRadius, a.leadingEdgeRadius, 1e-5f);
    EXPECT_FLOAT_EQ(prepared.upperStallAngle, a.upperStallAngle);
    EXPECT_FLOAT_EQ(prepared.lowerStallAngle, a.lowerStallAngle);
    EXPECT_FLOAT_EQ(prepared.upperLiftLimit, a.upperLiftLimit);
    EXPECT_FLOAT_EQ(prepared.lowerLiftLimit, a.lowerLiftLimit);
    EXPECT_NEAR(prepared.liftDragRatio, a.liftDragRatio, 1e-3f);
    EXPECT_NEAR(prepared.Mcr, a.Mcr, 1e-6f);
}

// Each path becomes one run of the test above. An airfoil added here must also be 12% thick with a
// critical Mach of 0.642, since the body fixes both.
INSTANTIATE_TEST_SUITE_P(Committed, AirfoilAssetTest,
                         ::testing::Values("airfoils/naca0012.yaml", "airfoils/naca23012.yaml"));

TEST(AirfoilAsset, SymmetricSectionIsOddInLiftAndEvenInDrag) {
    std::string error;
    auto a = engine::AssetDatabase::Instance().Load<KorvaneAirfoil>("airfoils/naca0012.yaml", error);
    ASSERT_TRUE(a) << error;
    EXPECT_EQ(a->Identifier, "NACA 0012");
    EXPECT_EQ(a->airfoilType, KorvaneAirfoil::AirfoilType::Conventional);
    EXPECT_NEAR(a->liftCurve.Evaluate(5.0f), 0.54f, 1e-3f);
    EXPECT_NEAR(a->upperLiftLimit, 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(a->upperStallAngle, 16.0f);
    // The angles reach from small incidence through the 16 degree stall to nearly reversed flow,
    // so symmetry is checked well beyond the working range.
    for (float alpha : {2.5f, 11.0f, 17.5f, 45.0f, 89.0f, 135.0f, 179.0f}) {
        EXPECT_NEAR(a->liftCurve.Evaluate(-alpha), -a->liftCurve.Evaluate(alpha), 1e-5f) << alpha;
        EXPECT_NEAR(a->dragCurve.Evaluate(-alpha), a->dragCurve.Evaluate(alpha), 1e-5f) << alpha;
    }
}

// Camber shifts the lift curve upwards: zero lift falls at a negative angle, lift is already
// positive at 0 degrees, and the moment there is negative.
TEST(AirfoilAsset, CamberedSectionLiftsAtZeroIncidence) {
    std::string error;
    auto a = engine::AssetDatabase::Instance().Load<KorvaneAirfoil>("airfoils/naca23012.yaml", error);
    ASSERT_TRUE(a) << error;
    EXPECT_NEAR(a->zeroLiftAOA, -1.2f, 1e-4f);
    EXPECT_GT(a->liftCurve.Evaluate(0.0f), 0.1f);
    EXPECT_LT(a->momentCurve.Evaluate(0.0f), 0.0f);
    // The lower limit is negative, so its sign is flipped to compare magnitudes.
    EXPECT_GT(a->upperLiftLimit, -a->lowerLiftLimit);
}

namespace {

// The bits of a list of floats, so that a difference in the last place (or in a zero's sign) shows.
std::vector<uint32_t> Bits(const std::vector<float>& v) {
    std::vector<uint32_t> bits(v.size());
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes. Copying also avoids reading floats through an integer pointer.
    if (!v.empty()) std::memcpy(bits.data(), v.data(), v.size() * sizeof(float));
    return bits;
}
std::vector<uint32_t> Bits(const engine::AnimationCurve& c) {
    std::vector<float> all;
    // Four floats per key in a fixed order, so curves with different key counts give lists of
    // different length and compare unequal.
    for (const engine::Keyframe& k : c.keys()) all.insert(all.end(), {k.time, k.value, k.inTangent, k.outTangent});
    return Bits(all);
}

}  // namespace

// The tables of a shipped airfoil go straight from their text into the fields; read from the file's nodes
// instead, every list and curve must come out the same to the bit.
TEST(KorvaneAirfoilFile, TablesReadFromTheirTextMatchTheNodesBitForBit) {
    for (const char* file : {"airfoils/naca0012.yaml", "airfoils/naca23012.yaml"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto quick = engine::AssetDatabase::Instance().Load<KorvaneAirfoil>(file, error);
        ASSERT_TRUE(quick) << error;

        YAML::Node doc;
        std::vector<engine::LoadProblem> problems;
        // The database takes paths relative to its root, whereas the YAML reader is given the full
        // path.
        const std::string full = engine::AssetDatabase::Instance().root() + "/" + file;
        ASSERT_TRUE(engine::YamlFile::Read(full, doc, problems));
        KorvaneAirfoil fromNodes;
        engine::LoadContext ctx;
        ctx.file = full;
        // The context points at the same list the reader filled, so the check after LoadFields
        // covers problems from both steps.
        ctx.problems = &problems;
        engine::LoadFields(&fromNodes, *engine::TypeOf<KorvaneAirfoil>(), doc, ctx, {"asset"});
        ASSERT_TRUE(problems.empty()) << problems.front().ToString();

        for (auto list : {&KorvaneAirfoil::x, &KorvaneAirfoil::y, &KorvaneAirfoil::xt, &KorvaneAirfoil::lift,
                          &KorvaneAirfoil::drag, &KorvaneAirfoil::moment, &KorvaneAirfoil::LD, &KorvaneAirfoil::AC,
                          &KorvaneAirfoil::CP, &KorvaneAirfoil::alphas}) {
            // Two empty lists would compare equal, so the bit comparison means something only once
            // data is known to be there.
            EXPECT_FALSE((fromNodes.*list).empty());
            EXPECT_EQ(Bits((*quick).*list), Bits(fromNodes.*list));
        }
        for (auto curve : {&KorvaneAirfoil::liftCurve, &KorvaneAirfoil::dragCurve, &KorvaneAirfoil::momentCurve,
                           &KorvaneAirfoil::centerCurve, &KorvaneAirfoil::pressureCurve, &KorvaneAirfoil::CLalphaCurve,
                           &KorvaneAirfoil::thicknessPlot}) {
            EXPECT_GT((fromNodes.*curve).length(), 0);
            EXPECT_EQ(Bits((*quick).*curve), Bits(fromNodes.*curve));
        }
        EXPECT_EQ(quick->Identifier, fromNodes.Identifier);
        EXPECT_EQ(quick->maxCl, fromNodes.maxCl);
        EXPECT_EQ(quick->Mcr, fromNodes.Mcr);
    }
}
