// The Python module `vantor`: the headless simulation (embed/Simulation.h) for closed-loop control from
// Python. The package's __init__.py adds the plain-Python conveniences (numpy observations).
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "embed/Simulation.h"

namespace py = pybind11;
using vantor::embed::Simulation;
using vantor::embed::SimulationError;
using vantor::embed::SimulationOptions;

namespace {

// Goes through JSON text, so Python receives ordinary dicts, lists and numbers and no JSON type
// has to be bound. Needs the GIL, as it calls into Python.
py::object ToPython(const nlohmann::json& j) { return py::module_::import("json").attr("loads")(j.dump()); }

// Factory behind the Python constructor. None for an argument leaves the SimulationOptions default
// in place, and a SimulationError reaches Python through the translator below.
std::unique_ptr<Simulation> Open(const std::string& scene, std::optional<int> level,
                                 std::optional<std::string> prefs, std::optional<std::string> observe) {
    SimulationOptions o;
    o.scene = scene;
    if (level) {
        // -1 means no level in SimulationOptions, so a negative number from Python would be
        // ignored silently; it is refused instead.
        if (*level < 0) throw SimulationError({"level must be 0 or more, not " + std::to_string(*level)});
        o.level = *level;
    }
    if (prefs) o.prefs = *prefs;
    if (observe) o.observe = *observe;
    return std::make_unique<Simulation>(std::move(o));
}

}  // namespace

// The name must match the built extension module's file name, or Python's import finds no init
// function.
PYBIND11_MODULE(_vantor, m) {
    m.doc() = "Headless Vantor simulations driven step by step";

    // Static so that the captureless lambda below can use it. Deriving from ValueError lets
    // callers catch either type.
    static py::exception<SimulationError> error(m, "SimulationError", PyExc_ValueError);
    // Exceptions of other types leave this function, and pybind11 hands them to the next
    // translator.
    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p) std::rethrow_exception(p);
        } catch (const SimulationError& e) {
            py::object problems = py::cast(e.problems());
            // The instance is made by hand so the problem list can be attached to it. If that
            // fails it is null and Python's own error is already set.
            PyObject* instance = PyObject_CallFunction(error.ptr(), "s", e.what());
            if (instance) {
                PyObject_SetAttrString(instance, "problems", problems.ptr());
                PyErr_SetObject(error.ptr(), instance);
                // PyErr_SetObject takes its own reference, so the one from the call is released
                // here.
                Py_DECREF(instance);
            }
        }
    });

    // Only step releases the GIL: it may run long and touches no Python object, so other Python
    // threads can go on meanwhile.
    py::class_<Simulation>(m, "Simulation")
        .def(py::init(&Open), py::arg("scene"), py::arg("level") = py::none(), py::arg("prefs") = py::none(),
             py::arg("observe") = py::none(),
             "Opens a scene file, scene name or aircraft prefab headless")
        .def("set_axis", &Simulation::SetAxis, py::arg("axis"), py::arg("value"), py::arg("ramp") = 0.0,
             "Sets a named axis (clamped to -1..1) from now on, over `ramp` seconds")
        .def("press", &Simulation::PressButton, py::arg("button"), py::arg("hold") = 0.0,
             "Presses a named button for one frame, or holds it for `hold` seconds")
        .def("set_stick", &Simulation::SetStick, py::arg("stick"), py::arg("x"), py::arg("y"),
             "Moves an on-screen stick (\"sol\" or \"sag\")")
        .def("step", &Simulation::Step, py::arg("steps") = 1, py::call_guard<py::gil_scoped_release>(),
             "Runs fixed steps")
        .def_property_readonly("time", &Simulation::time, "Game seconds since the scene started")
        .def_property_readonly("steps", &Simulation::steps, "Fixed steps run since the scene started")
        .def_property_readonly("observation_names", &Simulation::ObservationNames)
        .def("observe_values", &Simulation::Observe, "The observation's values, in observation_names order")
        .def("summary", [](Simulation& s) { return ToPython(s.Summary()); },
             "The summary `vantor sim` prints, as of now")
        .def(
            "pose",
            [](Simulation& s, const std::string& path) {
                Simulation::Pose p = s.ObjectPose(path);
                py::dict d;
                d["position"] = py::make_tuple(p.position[0], p.position[1], p.position[2]);
                d["euler"] = py::make_tuple(p.euler[0], p.euler[1], p.euler[2]);
                return d;
            },
            py::arg("path"), "World position (m) and Euler angles (deg) of any object of the scene, by path")
        .def("reset", &Simulation::Reset, "Reopens the scene: clocks, inputs and state from zero");
}
