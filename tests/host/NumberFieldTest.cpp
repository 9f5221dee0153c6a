// Numbers read from data files are the values yaml-cpp's own conversion gives, bit for bit, and the same
// texts are refused with the same messages.
#include <gtest/gtest.h>
#include <yaml-cpp/yaml.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "host/reflect/LoadContext.h"
#include "host/reflect/Reflect.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// What the double field reads from `text`: its bits, or the message it gives.
std::string ReadDouble(const std::string& text) {
    std::vector<LoadProblem> problems;
    LoadContext ctx;
    ctx.file = "t.yaml";
    ctx.problems = &problems;
    double v = 12345;
    DoubleFieldType().Load(&v, YAML::Node(text), ctx);
    return problems.empty() ? std::to_string(std::bit_cast<uint64_t>(v)) : problems[0].message;
}

// What yaml-cpp's conversion makes of it, through the same range check.
std::string YamlCppDouble(const std::string& text) {
    double v;
    if (!YAML::convert<double>::decode(YAML::Node(text), v)) return "expected a number, found '" + text + "'";
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return "expected a number (finite), found '" + text + "'";
    return std::to_string(std::bit_cast<uint64_t>(v));
}

TEST(NumberField, TrickyNumbersReadAsYamlCppReadsThem) {
    const char* const texts[] = {
        "0", "-0", "00", "007", "0.1", "0.30000000000000004", "1.", ".5", "-.5", "1.e5", "1e5", "1E+05", "1e-05",
        "9007199254740993", "123456789012345678901234567890", "3.4028234663852886e38", "3.4028235677973366e38",
        "1e-320", "4.9e-324", "2.4703282292062327e-324", "2.4703282292062328e-324", "1e-400", "1e400",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "0.000000000000000000000000000000000000000001",
        "1.00000000000000011102230246251565404236316680908203125",  // halfway between two doubles
        "1.00000000000000011102230246251565404236316680908203126",
        "+1", " 1", "1 ", "1_000", "0x1A", "1e", "1e+", "-", ".", "-.", "e5", ".inf", "-.inf", ".nan", "inf",
        "1.5.2", "1,5", "--1", "1e5.5", "",
    };
    for (const char* t : texts) EXPECT_EQ(ReadDouble(t), YamlCppDouble(t)) << "'" << t << "'";
}

TEST(NumberField, RandomDecimalsReadAsYamlCppReadsThem) {
    std::mt19937_64 rng(15);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); };
    for (int i = 0; i < 20000; ++i) {
        std::string t = pick(2) ? "-" : "";
        for (int d = pick(20); d >= 0; --d) t += static_cast<char>('0' + pick(10));
        if (pick(2)) {
            t += '.';
            for (int d = pick(20); d > 0; --d) t += static_cast<char>('0' + pick(10));
        }
        if (pick(2)) t += (pick(2) ? "e" : "E") + std::string(pick(2) ? "-" : "") + std::to_string(pick(330));
        ASSERT_EQ(ReadDouble(t), YamlCppDouble(t)) << "'" << t << "'";
    }
}

// Every scalar of the shipped data files, as any field would read it.
TEST(NumberField, ShippedScalarsReadAsYamlCppReadsThem) {
    int numbers = 0;
    std::function<void(const YAML::Node&)> walk = [&](const YAML::Node& n) {
        if (n.IsScalar()) {
            std::string expected = YamlCppDouble(n.Scalar());
            numbers += expected.find("expected") == std::string::npos;
            EXPECT_EQ(ReadDouble(n.Scalar()), expected) << n.Scalar();
        }
        for (auto it = n.begin(); it != n.end(); ++it) walk(n.IsMap() ? it->second : *it);
    };
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VANTOR_SOURCE_DIR) / "assets"))
        if (e.path().extension() == ".yaml") walk(YAML::LoadFile(e.path().string()));
    EXPECT_GT(numbers, 5000);
}

}  // namespace
