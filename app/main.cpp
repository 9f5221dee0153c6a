// The `vantor` command: play, sim, check, report.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/FlightReport.h"

int main(int argc, char** argv) {
    CLI::App app{"Vantor: rotorcraft flight toolkit and helicopter landing game"};
    app.require_subcommand(1);
    vantor::app::AddPlayCommand(app);
    vantor::app::AddSimCommand(app);
    vantor::app::AddCheckCommand(app);
    vantor::app::AddReportCommand(app);
    // Name a mistyped verb (and the verbs there are) instead of CLI11's "A subcommand is required".
    if (argc > 1 && argv[1][0] != '-' && app.get_subcommands([&](CLI::App* s) { return s->check_name(argv[1]); }).empty()) {
        std::string verbs;
        std::vector<CLI::App*> all = app.get_subcommands([](CLI::App*) { return true; });
        for (size_t i = 0; i < all.size(); ++i)
            verbs += (i == 0 ? "" : (i + 1 == all.size() ? " or " : ", ")) + all[i]->get_name();
        std::fprintf(stderr, "vantor: unknown command '%s' (expected %s; see --help)\n", argv[1], verbs.c_str());
        return 1;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::RequiredError& e) {
        // CLI11 checks required arguments before unknown ones, but `sim --bogus` lacks its scene only
        // because of the mistyped option: name what was not understood first.
        std::vector<std::string> unexpected = app.remaining(true);
        if (!unexpected.empty()) return app.exit(CLI::ExtrasError(unexpected)) == 0 ? 0 : 1;
        return app.exit(e) == 0 ? 0 : 1;
    } catch (const CLI::ParseError& e) {
        // Help and version print and succeed; every usage error is exit status 1 like any other failure.
        return app.exit(e) == 0 ? 0 : 1;
    }
    return vantor::app::ExitCode();
}
