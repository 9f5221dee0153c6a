#include "core/MathBase.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string_view>

#include "host/runtime/Log.h"

namespace Taberin {

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view space = " \t\r\n\v\f";
    size_t first = s.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Locale-independent decimal number taking up the whole field (surrounding blanks allowed).
bool ParseNumber(std::string_view field, float& out) {
    std::string_view s = Trim(field);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

// The two powers of a Reynolds number that the skin-friction law reads, taken once for the number's terms.
struct ReynoldsPowers {
    explicit ReynoldsPowers(float R) : fifthRoot(std::pow(R, 0.2f)), inverse(std::pow(1.0f / R, 0.375f)) {}
    float fifthRoot;  // R^0.2
    float inverse;    // (1/R)^0.375
};

float SkinFriction(const ReynoldsPowers& R, float a, float b) {
    return (0.074f / R.fifthRoot) * std::pow(1.0f + a * R.inverse - b, 0.8f);
}

}  // namespace

float MathBase::ConvertSpeed(float inputSpeed, const std::string& conversionID) {
    if (conversionID == "KTS") return inputSpeed * 1.94384f;
    if (conversionID == "KPH") return inputSpeed * 3.6f;
    if (conversionID == "MPH") return inputSpeed * 2.236931f;
    return 0.0f;
}

float MathBase::ConvertDistance(float inputDistance, const std::string& conversionID) {
    if (conversionID == "KM") return inputDistance * 0.001f;
    if (conversionID == "FT") return inputDistance * 3.28084f;
    if (conversionID == "ML") return inputDistance * 0.000621371f;
    if (conversionID == "NM") return inputDistance * 0.000539957f;
    return 0.0f;
}

void MathBase::SphericalToCartesian(float radiusInput, float polarInput, float elevationInput,
                                    engine::Vector3& position) {
    const float horizontal = radiusInput * std::cos(elevationInput);
    position = {horizontal * std::cos(polarInput), radiusInput * std::sin(elevationInput),
                horizontal * std::sin(polarInput)};
}

bool MathBase::AnalysePolar(const std::string& dataPath, std::vector<float>& lift, std::vector<float>& drag,
                            std::vector<float>& moment, char lineSeperator, char fieldSeperator) {
    lift.clear();
    drag.clear();
    moment.clear();
    std::ifstream file(dataPath, std::ios::binary);
    if (!file) {
        engine::Log::Error(dataPath + ": cannot open the polar file");
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    const std::string text = buffer.str();

    constexpr size_t kHeaderLines = 5, kFooterLines = 3;
    const std::vector<std::string_view> lines = Split(text, lineSeperator);
    for (size_t i = kHeaderLines; i + kFooterLines < lines.size(); ++i) {
        const std::string where = dataPath + ":" + std::to_string(i + 1) + ": ";
        const std::vector<std::string_view> fields = Split(lines[i], fieldSeperator);
        if (fields.size() < 4) {
            engine::Log::Error(where + "expected at least four fields (angle, lift, drag, moment), found " +
                               std::to_string(fields.size()));
            lift.clear();
            drag.clear();
            moment.clear();
            return false;
        }
        float values[3];
        for (int f = 0; f < 3; ++f) {
            if (!ParseNumber(fields[static_cast<size_t>(f + 1)], values[f])) {
                engine::Log::Error(where + "field " + std::to_string(f + 1) + " is not a number: '" +
                                   std::string(Trim(fields[static_cast<size_t>(f + 1)])) + "'");
                lift.clear();
                drag.clear();
                moment.clear();
                return false;
            }
        }
        lift.push_back(values[0]);
        drag.push_back(values[1]);
        moment.push_back(values[2]);
    }
    return true;
}

float MathBase::EstimateRe(float inputSpeed, float charLength, float airDensity, float viscocity, float machSpeed,
                           float k) {
    const float re = inputSpeed * airDensity * charLength / viscocity;
    const float lengthFt = charLength * 3.28f;
    const float roughness = k / 100000.0f;
    const float cut = machSpeed < 0.9f ? 38.21f * std::pow(lengthFt / roughness, 1.053f)
                                       : 44.62f * std::pow(lengthFt / roughness, 1.053f) * std::pow(machSpeed, 1.16f);
    return re < cut ? re : cut;
}

float MathBase::EstimateSkinDragCoefficient(float Cr, float Ct, float velocity, float airDensity, float viscocity,
                                            float machSpeed, float k) {
    // A surface of one chord (a rotor blade) has one Reynolds number: its root and tip terms are then the
    // same numbers, and are worked out once.
    const bool oneChord = std::bit_cast<std::uint32_t>(Cr) == std::bit_cast<std::uint32_t>(Ct);
    const float rootRe = EstimateRe(velocity, Cr, airDensity, viscocity, machSpeed, k);
    const ReynoldsPowers root(rootRe);
    const float rootFriction = SkinFriction(root, 13.5054f, 0.2f);
    const ReynoldsPowers tip =
        oneChord ? root : ReynoldsPowers(EstimateRe(velocity, Ct, airDensity, viscocity, machSpeed, k));
    const float tipFriction = oneChord ? rootFriction : SkinFriction(tip, 13.5054f, 0.2f);
    return 0.5f * (rootFriction + 0.5f * (tipFriction + SkinFriction(tip, 8.7453f, 0.1f)));
}

namespace {

constexpr float kAirTemperatures[] = {250, 300, 350, 400, 450, 500, 550, 600, 650, 700,
                                      750, 800, 900, 1000, 1100, 1200, 1300, 1400, 1500};
constexpr float kAirCp[] = {1.003f, 1.005f, 1.008f, 1.013f, 1.020f, 1.029f, 1.040f, 1.051f, 1.063f, 1.075f,
                            1.087f, 1.099f, 1.121f, 1.142f, 1.155f, 1.173f, 1.190f, 1.204f, 1.216f};
constexpr float kAirGamma[] = {1.401f, 1.400f, 1.398f, 1.395f, 1.391f, 1.387f, 1.381f, 1.376f, 1.370f, 1.364f,
                               1.359f, 1.354f, 1.344f, 1.336f, 1.331f, 1.324f, 1.318f, 1.313f, 1.309f};

engine::AnimationCurve AirCurve(const float (&values)[19]) {
    engine::AnimationCurve curve;
    for (int i = 0; i < 19; ++i) curve.AddKey(kAirTemperatures[i], values[i]);
    return curve;
}

}  // namespace

engine::AnimationCurve MathBase::DrawPressureFactor() { return AirCurve(kAirCp); }

engine::AnimationCurve MathBase::DrawAdiabaticConstant() { return AirCurve(kAirGamma); }

void MathBase::AnalyseEngineDimensions(float engineDiameter, float intakePercentage, float exhaustPercentage,
                                       float& inletDiameter, float& exhaustDiameter) {
    inletDiameter = intakePercentage / 100 * engineDiameter;
    exhaustDiameter = exhaustPercentage / 100 * engineDiameter;
}

float MathBase::EstimatePanelArea(float span, float rootChord, float tipChord) {
    return span * 0.5f * (rootChord + tipChord);
}

void MathBase::EstimateFoilShapeProperties(const std::string& twistDirection, const std::string& sweepDirection,
                                           float inputTwist, float inputSweep, float& twist, float& sweep) {
    twist = 0;
    sweep = 0;
    if (sweepDirection == "Forward") sweep = inputSweep;
    else if (sweepDirection == "Backward") sweep = -inputSweep;
    if (twistDirection == "Downwards") twist = inputTwist;
    else if (twistDirection == "Upwards") twist = -inputTwist;
}

}  // namespace Taberin
