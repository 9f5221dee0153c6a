// The `vantor` command: play, sim, check, report.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Commands.h"
#include "app/FlightReport.h"
#include "host/platform/WindowModule.h"

namespace {

// `play` comes with the window module, loaded only for it, so every other verb runs without mapping a
// window, OpenGL or audio library. Without the module `play` is still listed, and says why it cannot run.
bool AddPlayCommand(CLI::App& app, bool wanted) {
    if (!wanted) {
        app.add_subcommand("play", "Play the game in a window");
        return true;
    }
    std::string error;
    void* entry = engine::WindowModule::Load(error) ? engine::WindowModule::Symbol("vantor_add_play_command") : nullptr;
    if (!entry) {
        std::fprintf(stderr, "vantor play needs the window module: %s\n",
                     error.empty() ? "it has no play command" : error.c_str());
        return false;
    }
    reinterpret_cast<void (*)(CLI::App&)>(entry)(app);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Vantor: rotorcraft flight toolkit and helicopter landing game"};
    app.require_subcommand(1);
    if (!AddPlayCommand(app, argc > 1 && std::string(argv[1]) == "play")) return 1;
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
