#pragma once
// A headless simulation for programs that drive Vantor from outside (autopilots under test, learning
// agents, parameter sweeps): open a scene or an aircraft prefab, set axes, press buttons and move the
// on-screen sticks by their binding names, step fixed steps, read what the aircraft is doing.
//
//   vantor::embed::Simulation sim({.scene = "assets/scenes/demo.yaml"});
//   sim.PressButton("Start Engine");
//   sim.SetAxis("Throttle", 1);
//   sim.Step(500);                         // 10 s of 0.02 s steps
//   double altitude = sim.Observe()[sim.ObservationIndex("currentAltitude")];
//
// Inputs go through the same scripted timeline `vantor sim --input` reads: an input set now is an event at
// the current game time, so a run driven from here and a timeline file holding the same events give the
// same flight to the last digit. Each simulation keeps its own host state (clocks, input, preferences,
// routines), swapped in while it runs, so several live side by side in one process.
//
// Errors are thrown as SimulationError carrying the problems as `FILE:LINE:COL: message` lines; a
// simulation that failed to open throws from its constructor and leaves nothing behind.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vantor::embed {

struct SimulationOptions {
    std::string scene;        // a scene file, a scene name (assets/scenes/NAME.yaml) or a prefab file
    int level = -1;           // with a level scene: the level to play (stored as the chosen level)
    std::string prefs;        // a preferences file; empty keeps the preferences in memory only
    std::string observe;      // the object observed (a path); empty: the object tagged "Player"
};

class SimulationError : public std::runtime_error {
public:
    explicit SimulationError(const std::vector<std::string>& problems);
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::vector<std::string> problems_;
};

class Simulation {
public:
    explicit Simulation(SimulationOptions options);
    ~Simulation();
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // Inputs by their binding names (assets/input.yaml); unknown names and non-finite values throw.
    // Axis values are clamped to -1..1; a ramp moves the axis there linearly over `rampSeconds`.
    void SetAxis(const std::string& axis, double value, double rampSeconds = 0);
    void PressButton(const std::string& button, double holdSeconds = 0);
    void SetStick(const std::string& stick, double x, double y);

    // Fixed steps of the scene's fixed time step, one per frame, as `vantor sim` runs them.
    void Step(long long steps = 1);
    double time() const;
    long long steps() const { return steps_; }
    bool hasScene() const;

    // The scene's trace values (a level's flags, countdown and collisions, named "level.*") and the observed
    // object's (pose, velocities, flight data and whatever the aircraft's components add: rotor and engine
    // state, fuel, health), in the order of the `vantor sim` CSV.
    const std::vector<std::string>& ObservationNames() const { return names_; }
    int ObservationIndex(const std::string& name) const;  // -1 when absent
    std::vector<double> Observe();
    // The summary `vantor sim` prints at the end, as of now.
    nlohmann::json Summary();
    // Where any object of the scene is (a slash-separated path, as in scene files): world position (m) and
    // Euler angles (degrees). Throws when there is no such object.
    struct Pose {
        double position[3];
        double euler[3];
    };
    Pose ObjectPose(const std::string& path);

    // Back to the state just after opening: the scene reloaded, clocks and inputs from zero.
    void Reset();

private:
    struct Impl;
    void Open();
    std::unique_ptr<Impl> impl_;
    SimulationOptions options_;
    std::vector<std::string> names_;
    long long steps_ = 0;
};

}  // namespace vantor::embed
