// The `vantor` command: play, sim, check, report.
#include <CLI/CLI.hpp>

#include "app/Commands.h"
#include "app/FlightReport.h"

int main(int argc, char** argv) {
    CLI::App app{"Vantor: rotorcraft flight toolkit and helicopter landing game"};
    app.require_subcommand(1);
    vantor::app::AddPlayCommand(app);
    vantor::app::AddSimCommand(app);
    vantor::app::AddCheckCommand(app);
    vantor::app::AddReportCommand(app);
    CLI11_PARSE(app, argc, argv);
    return vantor::app::ExitCode();
}
