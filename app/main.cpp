// The `vantor` command: play, sim, check.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "app/Commands.h"

int main(int argc, char** argv) {
    CLI::App app{"Vantor: rotorcraft flight toolkit and helicopter landing game"};
    app.require_subcommand(1);
    vantor::app::AddPlayCommand(app);
    vantor::app::AddSimCommand(app);
    vantor::app::AddCheckCommand(app);
    // Name a mistyped verb instead of CLI11's "A subcommand is required".
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* s) { return s->check_name(argv[1]); }).empty()) {
        std::fprintf(stderr, "vantor: unknown command '%s' (expected play, sim or check; see --help)\n", argv[1]);
        return 1;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; every usage error is exit status 1 like any other failure.
        return app.exit(e) == 0 ? 0 : 1;
    }
    return vantor::app::ExitCode();
}
