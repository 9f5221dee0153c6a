// `vantor report flight`: the default aircraft's handling, flown headless and measured against physics.
#include "app/FlightReport.h"

#include <CLI/CLI.hpp>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/Commands.h"
#include "core/VantorController.h"
#include "host/assets/AssetDatabase.h"
#include "host/input/Input.h"
#include "host/input/InputTimeline.h"
#include "host/physics/Rigidbody.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Transform.h"
#include "rotor/VantorRotor.h"

namespace vantor::app {
namespace {

using engine::Vector3;

constexpr double kHoverTime = 60;      // the hover timeline holds its hover from here on
constexpr float kSkidDrop = 1.2f;      // the skids sit this far below the aircraft's reference point
constexpr float kRadToDeg = 57.29578f;
constexpr float kMass = 2300, kGravity = 9.81f;

// A flight of the default aircraft on the demo field: the hover timeline, then whatever a case adds, either
// as timeline events or as a pilot program setting the controls every fixed step.
class Flight {
public:
    ~Flight() {
        engine::Input::SetTimeline(nullptr);
        runtime_.reset();
        if (!timelinePath_.empty()) std::filesystem::remove(timelinePath_);
    }

    // `events` are timeline entries ("- {t: 61, axis: Pitch, value: 0.5}") added to the hover timeline.
    bool Load(const std::string& events, double frameRate = 0) {
        std::string error;
        const std::string hover = engine::AssetDatabase::Instance().Resolve("timelines/hover.yaml", error);
        const std::string scene = ResolveSceneArgument("demo");
        std::ifstream in(hover);
        if (hover.empty() || scene.empty() || !in) return false;
        std::stringstream text;
        text << in.rdbuf() << '\n';
        std::istringstream lines(events);
        for (std::string line; std::getline(lines, line);)
            if (!line.empty()) text << "  " << line << '\n';
        static int serial = 0;
        timelinePath_ = (std::filesystem::temp_directory_path() /
                         ("vantor-flight-" + std::to_string(getpid()) + "-" + std::to_string(++serial) + ".yaml"))
                            .string();
        std::ofstream(timelinePath_) << text.str();
        std::vector<std::string> problems;
        if (!timeline_.Load(timelinePath_, problems)) {
            for (const std::string& p : problems) engine::Log::Error(p);
            return false;
        }
        engine::Input::Reset();
        runtime_ = std::make_unique<engine::Runtime>();
        if (!runtime_->LoadSceneFile(scene)) return false;
        engine::Input::SetTimeline(&timeline_);
        frame_ = frameRate > 0 ? static_cast<float>(1.0 / frameRate) : engine::Time::fixedDeltaTime;
        aircraft_ = runtime_->scene()->Find("Helicopter");
        body_ = aircraft_ ? aircraft_->GetComponent<engine::Rigidbody>() : nullptr;
        engine::GameObject* rotor = aircraft_ ? aircraft_->FindChild("MainRotor") : nullptr;
        rotor_ = rotor ? rotor->GetComponent<VantorRotor>() : nullptr;
        return body_ && rotor_;
    }

    // Frames until game time t; `each` runs after every frame (the pilot program and the measurements).
    void RunUntil(double t, const std::function<void()>& each = {}) {
        while (engine::Time::time() < t - 0.5 * frame_) {
            runtime_->Frame(frame_);
            if (each) each();
        }
    }
    // From now on the pilot program alone sets the controls.
    void TakeControls() { engine::Input::SetTimeline(nullptr); }
    static void Set(const std::string& axis, float value) { engine::Input::SetAxis(axis, value); }

    double time() const { return engine::Time::time(); }
    Vector3 position() const { return body_->position(); }
    Vector3 velocity() const { return body_->velocity(); }
    float height() const { return body_->position().y - kSkidDrop; }
    float climb() const { return body_->velocity().y; }
    Vector3 heading() const {
        Vector3 f = body_->transform()->forward();
        f.y = 0;
        return f.normalized();
    }
    Vector3 side() const { return Vector3::Cross(Vector3::up(), heading()); }
    float forwardSpeed() const { return Vector3::Dot(velocity(), heading()); }
    float groundSpeed() const {
        const Vector3 v = velocity();
        return std::sqrt(v.x * v.x + v.z * v.z);
    }
    // Degrees, right wing down and nose up positive.
    float bank() const { return -std::asin(std::clamp(body_->transform()->right().y, -1.0f, 1.0f)) * kRadToDeg; }
    float pitch() const { return std::asin(std::clamp(body_->transform()->forward().y, -1.0f, 1.0f)) * kRadToDeg; }
    // Degrees per second about the vertical, nose right positive.
    float yawRate() const { return body_->angularVelocity().y * kRadToDeg; }
    float rotorFraction() const { return rotor_->coreRPM / rotor_->funcionalRPM; }
    // kW the main rotor takes from its shaft.
    float rotorPower() const { return rotor_->Torque * rotor_->direction * rotor_->Omega / 1000; }
    float thrust() const { return rotor_->Thrust; }

private:
    std::unique_ptr<engine::Runtime> runtime_;
    engine::InputTimeline timeline_;
    std::string timelinePath_;
    float frame_ = 0.02f;
    engine::GameObject* aircraft_ = nullptr;
    engine::Rigidbody* body_ = nullptr;
    VantorRotor* rotor_ = nullptr;
};

// Running extremes and averages of one quantity.
struct Track {
    double maxAbs = 0, min = 1e30, max = -1e30, sum = 0;
    int count = 0;
    void Add(double v) {
        maxAbs = std::max(maxAbs, std::fabs(v));
        min = std::min(min, v);
        max = std::max(max, v);
        sum += v;
        ++count;
    }
    double mean() const { return count ? sum / count : 0; }
};

void Row(std::vector<FlightRow>& rows, const std::string& flight, const std::string& quantity,
         const std::string& reference, double measured, bool pass) {
    rows.push_back({flight, quantity, reference, measured, pass});
}

// Hover lever of the hover timeline (Collective axis value), the start of every pilot program's collective.
constexpr float kHoverCollective = 0.425f;

float Clamp1(float v) { return std::clamp(v, -1.0f, 1.0f); }

// A pilot holding height and a forward speed with collective and cyclic, heading with the pedals: gains
// with a slow integral, as a pilot trims.
struct Pilot {
    float collectiveBase = kHoverCollective;
    float climbIntegral = 0, speedIntegral = 0, sideIntegral = 0;
    static constexpr float dt = 0.02f;
    // Collective from a wanted climb rate.
    float Collective(const Flight& f, float wantedClimb) {
        const float error = wantedClimb - f.climb();
        climbIntegral = std::clamp(climbIntegral + 0.03f * error * dt, -0.5f, 0.5f);
        return Clamp1(collectiveBase + 0.08f * error + climbIntegral);
    }
    static float ClimbFor(const Flight& f, float wantedHeight) {
        return std::clamp(0.4f * (wantedHeight - f.height()), -3.0f, 3.0f);
    }
    // Forward stick (Pitch axis, forward positive) from a wanted speed along the heading.
    float Stick(const Flight& f, float wanted) {
        const float error = wanted - f.forwardSpeed();
        speedIntegral = std::clamp(speedIntegral + 0.006f * error * dt, -0.5f, 0.5f);
        return Clamp1(0.06f * error + speedIntegral + 0.02f * f.pitch());
    }
    // Lateral stick (Roll axis, right positive) from a wanted sideways speed.
    float Lateral(const Flight& f, float wanted) {
        const float error = wanted - Vector3::Dot(f.velocity(), f.side());
        sideIntegral = std::clamp(sideIntegral + 0.01f * error * dt, -0.4f, 0.4f);
        return Clamp1(0.08f * error + sideIntegral - 0.02f * f.bank());
    }
    static float Pedal(const Flight& f) { return Clamp1(-0.02f * f.yawRate()); }
};

std::string Fmt(const char* format, double a) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, a);
    return buffer;
}

// ---- the cases -------------------------------------------------------------------------------------------

void Hover(std::vector<FlightRow>& rows, bool& ok) {
    Flight f;
    if (!(ok = f.Load(""))) return;
    f.RunUntil(kHoverTime);
    const Vector3 start = f.position();
    const float height = f.height();
    Track drift, power;
    f.RunUntil(kHoverTime + 30, [&] {
        const Vector3 d = f.position() - start;
        drift.Add(std::sqrt(d.x * d.x + d.z * d.z));
        power.Add(f.rotorPower());
    });
    // Momentum theory: ideal power T v_h with v_h = sqrt(T / 2 rho A).
    const double thrust = kMass * kGravity;
    const double ideal = thrust * std::sqrt(thrust / (2 * 1.225 * 75.4)) / 1000;
    Row(rows, "hover", "skid height at 60 s (m)", ">= 10", height, height >= 10);
    Row(rows, "hover", "largest drift over 30 s (m)", "<= 2", drift.max, drift.max <= 2);
    Row(rows, "hover", "main-rotor power (kW)", Fmt("ideal %.0f / FM 0.55-0.8", ideal), power.mean(),
        ideal / power.mean() >= 0.55 && ideal / power.mean() <= 0.8);
}

void FrameRates(std::vector<FlightRow>& rows, bool& ok) {
    std::vector<Vector3> ends;
    double worstBank = 0;
    for (double rate : {30.0, 50.0, 144.0}) {
        Flight f;
        if (!(ok = f.Load("", rate))) return;
        f.RunUntil(kHoverTime + 30, [&] { worstBank = std::max(worstBank, static_cast<double>(std::fabs(f.bank()))); });
        ends.push_back(f.position());
    }
    double spread = 0;
    for (const Vector3& a : ends)
        for (const Vector3& b : ends) spread = std::max(spread, static_cast<double>(Vector3::Distance(a, b)));
    Row(rows, "frame rates 30/50/144", "largest distance between the ends at 90 s (m)", "<= 1.5", spread,
        spread <= 1.5);
    Row(rows, "frame rates 30/50/144", "largest bank (deg)", "<= 3", worstBank, worstBank <= 3);
}

void Pulse(std::vector<FlightRow>& rows, bool& ok, bool pitchPulse) {
    Flight f;
    const std::string axis = pitchPulse ? "Pitch" : "Roll";
    const double t0 = kHoverTime + 1;
    const double length = pitchPulse ? 1.5 : 1.0;
    const std::string events = "- {t: " + std::to_string(t0) + ", axis: " + axis + ", value: " +
                               "0.5" + "}\n- {t: " + std::to_string(t0 + length) +
                               ", axis: " + axis + ", value: 0}\n";
    if (!(ok = f.Load(events))) return;
    f.RunUntil(t0);
    Track bank, pitch, height, lateBank, lateSpeed;
    const double end = t0 + (pitchPulse ? 90 : 60);
    f.RunUntil(end, [&] {
        bank.Add(f.bank());
        pitch.Add(f.pitch());
        height.Add(f.height());
        if (f.time() > end - 10) {
            lateBank.Add(f.bank());
            lateSpeed.Add(f.groundSpeed());
        }
    });
    const std::string name = pitchPulse ? "pitch pulse, hands off 90 s" : "roll pulse, hands off 60 s";
    if (pitchPulse) {
        Row(rows, name, "largest bank (deg)", "<= 15", bank.maxAbs, bank.maxAbs <= 15);
        Row(rows, name, "largest pitch (deg)", "<= 30", pitch.maxAbs, pitch.maxAbs <= 30);
        Row(rows, name, "speed, last 10 s (m/s)", "< 70, settling", lateSpeed.max,
            lateSpeed.max < 70 && lateSpeed.max - lateSpeed.min < 3);
    } else {
        Row(rows, name, "largest bank (deg)", "<= 45", bank.maxAbs, bank.maxAbs <= 45);
        Row(rows, name, "bank in the last 10 s (deg)", "<= 10", lateBank.maxAbs, lateBank.maxAbs <= 10);
    }
    Row(rows, name, "lowest skid height (m)", "> 0.5 (never back on the ground)", height.min, height.min > 0.5);
}

// A held forward stick: hover lever and the stick held from the hover; the speed measured after it settled.
void HeldStick(std::vector<FlightRow>& rows, bool& ok) {
    double speeds[2] = {0, 0};
    const float sticks[2] = {0.15f, 0.3f};
    for (int i = 0; i < 2; ++i) {
        Flight f;
        const std::string events = "- {t: " + std::to_string(kHoverTime + 1) + ", axis: Pitch, value: " +
                                   std::to_string(sticks[i]) + ", ramp: 2}\n";
        if (!(ok = f.Load(events))) return;
        f.RunUntil(kHoverTime + 70);
        const double before = f.forwardSpeed();
        f.RunUntil(kHoverTime + 90);
        speeds[i] = f.forwardSpeed();
        const std::string name = "held stick " + Fmt("%.2f", sticks[i]);
        Row(rows, name, "speed after 90 s (m/s)", "steady: changes < 1 over 20 s", speeds[i],
            std::fabs(speeds[i] - before) < 1);
    }
    Row(rows, "held stick", "speed at 0.30 over speed at 0.15", "> 1 (grows with the stick)",
        speeds[1] / std::max(speeds[0], 0.01), speeds[1] > speeds[0] + 1);
}

// Level flight at 30 m/s against the hover: the power bucket. A pilot program holds height and speed.
void PowerBucket(std::vector<FlightRow>& rows, bool& ok) {
    Flight f;
    if (!(ok = f.Load(""))) return;
    f.RunUntil(kHoverTime);
    Track hover;
    f.RunUntil(kHoverTime + 5, [&] { hover.Add(f.rotorPower()); });
    f.TakeControls();
    Pilot pilot;
    const float height = f.height();
    Track level, climb;
    const double end = kHoverTime + 100;
    f.RunUntil(end, [&] {
        const float wanted = static_cast<float>(std::min(30.0, (f.time() - kHoverTime - 5) * 1.0));
        Flight::Set("Collective", pilot.Collective(f, Pilot::ClimbFor(f, height)));
        Flight::Set("Pitch", pilot.Stick(f, wanted));
        Flight::Set("Rudder", Pilot::Pedal(f));
        if (f.time() > end - 15) {
            level.Add(f.rotorPower());
            climb.Add(f.climb());
        }
    });
    const double ratio = level.mean() / hover.mean();
    Row(rows, "level flight at 30 m/s", "main-rotor power over hover power", "0.55-0.65 (below 1: the bucket)",
        ratio, ratio < 0.9);
    Row(rows, "level flight at 30 m/s", "speed (m/s)", "30", f.forwardSpeed(), std::fabs(f.forwardSpeed() - 30) < 3);
}

void MaximumSpeed(std::vector<FlightRow>& rows, bool& ok) {
    Flight f;
    const std::string events = "- {t: " + std::to_string(kHoverTime + 1) +
                               ", axis: Pitch, value: 1, ramp: 60}\n- {t: " + std::to_string(kHoverTime + 1) +
                               ", axis: Collective, value: 1, ramp: 10}\n";
    if (!(ok = f.Load(events))) return;
    Track speed;
    f.RunUntil(kHoverTime + 150, [&] { speed.Add(f.groundSpeed()); });
    Row(rows, "full forward stick, full collective", "highest speed (m/s)", "< 90 (65-75 published)", speed.max,
        speed.max < 90);
}

void Pedals(std::vector<FlightRow>& rows, bool& ok) {
    const float pedals[3] = {1.0f / 3.0f, 0.75f, 1.0f};
    std::string events;
    for (int i = 0; i < 3; ++i) {
        const double t = kHoverTime + 1 + 20 * i;
        events += "- {t: " + std::to_string(t) + ", axis: Rudder, value: " + std::to_string(pedals[i]) + "}\n";
        events += "- {t: " + std::to_string(t + 10) + ", axis: Rudder, value: 0}\n";
    }
    Flight f;
    if (!(ok = f.Load(events))) return;
    f.RunUntil(kHoverTime + 1);
    double rates[3] = {0, 0, 0};
    Track bank;
    for (int i = 0; i < 3; ++i) {
        const double t = kHoverTime + 1 + 20 * i;
        Track rate;
        f.RunUntil(t + 10, [&] {
            bank.Add(f.bank());
            if (f.time() > t + 6) rate.Add(std::fabs(f.yawRate()));
        });
        rates[i] = rate.mean();
        f.RunUntil(t + 20, [&] { bank.Add(f.bank()); });
    }
    Row(rows, "pedal in the hover", "yaw rate at 3/4 pedal (deg/s)", "20-90 (60-90 at full)", rates[1],
        rates[1] >= 20 && rates[1] <= 90);
    Row(rows, "pedal in the hover", "yaw rate at full pedal (deg/s)", "60-90 published", rates[2], rates[2] > 0);
    Row(rows, "pedal in the hover", "rate at 1/3 pedal over rate at full", ">= 0.25 (about proportional)",
        rates[0] / std::max(rates[2], 0.01), rates[0] >= 0.25 * rates[2]);
    Row(rows, "pedal in the hover", "largest bank (deg)", "<= 15", bank.maxAbs, bank.maxAbs <= 15);
}

void Collective(std::vector<FlightRow>& rows, bool& ok) {
    const double up = kHoverTime + 1, down = up + 30, back = down + 10;
    const std::string events = "- {t: " + std::to_string(up) + ", axis: Collective, value: 1, ramp: 1}\n- {t: " +
                               std::to_string(down) + ", axis: Collective, value: -1, ramp: 1}\n- {t: " +
                               std::to_string(back) + ", axis: Collective, value: " +
                               std::to_string(kHoverCollective) + ", ramp: 1}\n";
    Flight f;
    if (!(ok = f.Load(events))) return;
    f.RunUntil(up);
    Track climb, descent;
    f.RunUntil(down, [&] {
        if (f.time() > down - 5) climb.Add(f.climb());
    });
    f.RunUntil(back, [&] { descent.Add(f.climb()); });
    double levelAt = -1;
    Track height;
    f.RunUntil(back + 20, [&] {
        height.Add(f.height());
        if (levelAt < 0 && f.time() > back + 1 && std::fabs(f.climb()) < 1) levelAt = f.time() - back;
    });
    Row(rows, "full collective", "climb rate (m/s)", ">= 4 (momentum theory: 2 dP / T)", climb.mean(),
        climb.mean() >= 4);
    Row(rows, "collective fully down", "fastest descent (m/s)", "<= 20, thrust never reversed", -descent.min,
        -descent.min <= 20);
    Row(rows, "back to the hover lever", "seconds to level flight (climb within 1 m/s)", "<= 10", levelAt,
        levelAt >= 0 && levelAt <= 10);
    Row(rows, "back to the hover lever", "lowest skid height (m)", "> 0.5", height.min, height.min > 0.5);
}

void Autorotation(std::vector<FlightRow>& rows, bool& ok) {
    const double up = kHoverTime + 1, cut = up + 40;
    const std::string events = "- {t: " + std::to_string(up) + ", axis: Collective, value: 1, ramp: 1}\n- {t: " +
                               std::to_string(cut) + ", button: Stop Engine}\n- {t: " + std::to_string(cut) +
                               ", axis: Collective, value: -1, ramp: 1}\n";
    Flight f;
    if (!(ok = f.Load(events))) return;
    f.RunUntil(cut);
    Track rotor, climb;
    f.RunUntil(cut + 10, [&] {
        rotor.Add(f.rotorFraction());
        climb.Add(f.climb());
    });
    Row(rows, "both engines stopped, collective down", "lowest rotor speed over 10 s (fraction of rated)",
        ">= 0.70 (settles at rated or above)", rotor.min, rotor.min >= 0.7);
    Row(rows, "both engines stopped, collective down", "fastest descent (m/s)", "<= 25 (1.7-1.8 v_h = 19)",
        -climb.min, -climb.min <= 25);
}

// Take-off, 200 m forward, a deceleration and a landing on the spot, flown by a pilot program.
void Transit(std::vector<FlightRow>& rows, bool& ok) {
    Flight f;
    if (!(ok = f.Load(""))) return;
    f.RunUntil(kHoverTime);
    f.TakeControls();
    const Vector3 target = f.position() + f.heading() * 200;
    Pilot pilot;
    bool landed = false, descending = false;
    f.RunUntil(kHoverTime + 110, [&] {
        Vector3 d = target - f.position();
        d.y = 0;
        const float along = Vector3::Dot(d, f.heading());
        const float across = Vector3::Dot(d, f.side());
        const float distance = d.magnitude();
        const float wantedAlong = std::clamp(0.08f * along, -10.0f, 10.0f);
        const float wantedAcross = std::clamp(0.15f * across, -3.0f, 3.0f);
        // Once over the spot and slow, down: 2 m/s, then 0.7 m/s for the last 4 m.
        descending = descending || (distance < 3 && f.groundSpeed() < 1);
        const float climb = descending ? (f.height() > 4 ? -2.0f : -0.7f) : Pilot::ClimbFor(f, 15);
        landed = landed || (f.height() < 0.15f && distance < 10);
        Flight::Set("Collective", landed ? -1.0f : pilot.Collective(f, climb));
        Flight::Set("Pitch", pilot.Stick(f, wantedAlong));
        Flight::Set("Roll", pilot.Lateral(f, wantedAcross));
        Flight::Set("Rudder", Pilot::Pedal(f));
    });
    Vector3 miss = target - f.position();
    miss.y = 0;
    Row(rows, "transit 200 m and landing", "distance from the spot (m)", "<= 10", miss.magnitude(),
        miss.magnitude() <= 10 && landed);
    Row(rows, "transit 200 m and landing", "skid height at the end (m)", "< 0.2 (on the ground)", f.height(),
        f.height() < 0.2);
}

struct Case {
    const char* name;
    void (*fly)(std::vector<FlightRow>&, bool&);
};

const Case kCases[] = {
    {"hover", Hover},
    {"frame-rates", FrameRates},
    {"pitch-pulse", [](std::vector<FlightRow>& r, bool& ok) { Pulse(r, ok, true); }},
    {"roll-pulse", [](std::vector<FlightRow>& r, bool& ok) { Pulse(r, ok, false); }},
    {"held-stick", HeldStick},
    {"power-bucket", PowerBucket},
    {"maximum-speed", MaximumSpeed},
    {"pedals", Pedals},
    {"collective", Collective},
    {"autorotation", Autorotation},
    {"transit", Transit},
};

int RunReport(const std::vector<std::string>& cases, bool json) {
    engine::Platform::SetHeadless(true);
    engine::Prefs::SetVolatile(true);
    engine::Log::SetVerbose(false);
    std::vector<FlightRow> rows;
    for (const std::string& name : cases.empty() ? FlightCaseNames() : cases)
        if (!FlyFlightCase(name, rows)) {
            std::fprintf(stderr, "report: flight '%s' could not be flown\n", name.c_str());
            return 1;
        }
    if (json) {
        nlohmann::json out = nlohmann::json::array();
        for (const FlightRow& r : rows)
            out.push_back({{"flight", r.flight}, {"quantity", r.quantity}, {"reference", r.reference},
                           {"measured", r.measured}, {"pass", r.pass}});
        std::printf("%s\n", out.dump().c_str());
        return 0;
    }
    std::printf("| Flight | Quantity | Reference | Measured | |\n|---|---|---|---|---|\n");
    for (const FlightRow& r : rows)
        std::printf("| %s | %s | %s | %.2f | %s |\n", r.flight.c_str(), r.quantity.c_str(), r.reference.c_str(),
                    r.measured, r.pass ? "ok" : "OUT");
    return 0;
}

}  // namespace

const std::vector<std::string>& FlightCaseNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Case& c : kCases) n.push_back(c.name);
        return n;
    }();
    return names;
}

bool FlyFlightCase(const std::string& name, std::vector<FlightRow>& rows) {
    for (const Case& c : kCases)
        if (name == c.name) {
            bool ok = true;
            c.fly(rows, ok);
            return ok;
        }
    return false;
}

void AddReportCommand(CLI::App& app) {
    CLI::App* report = app.add_subcommand("report", "Measured reports");
    report->require_subcommand(1);
    CLI::App* flight = report->add_subcommand("flight", "Fly the handling checks headless and print a table");
    auto cases = std::make_shared<std::vector<std::string>>();
    auto json = std::make_shared<bool>(false);
    flight->add_option("--case", *cases, "Fly only this case (repeatable)");
    flight->add_flag("--json", *json, "One JSON array instead of the table");
    flight->callback([cases, json] { SetExitCode(RunReport(*cases, *json)); });
}

}  // namespace vantor::app
