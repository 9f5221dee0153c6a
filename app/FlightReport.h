#pragma once
// The flight validation report: the default aircraft flown headless on the demo field through the manoeuvres
// a pilot would try first, each measured against what physics or published data say it should do
// (`vantor report flight`). Every case starts from the steady hover of assets/timelines/hover.yaml (60 s on).
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace vantor::app {

struct FlightRow {
    std::string flight;     // the case
    std::string quantity;   // what is measured
    std::string reference;  // the expectation, from physics or published data
    double measured = 0;
    bool pass = false;
};

// The cases in the order the report flies them.
const std::vector<std::string>& FlightCaseNames();
// Flies one case and appends its rows; false when the case is unknown or its scene or timeline failed to load.
bool FlyFlightCase(const std::string& name, std::vector<FlightRow>& rows);

void AddReportCommand(CLI::App& app);

}  // namespace vantor::app
