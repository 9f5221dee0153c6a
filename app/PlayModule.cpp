// The window module's entry point: the program that loaded the module registers `vantor play` through it.
#include <CLI/CLI.hpp>

#include "app/Commands.h"

extern "C" __attribute__((visibility("default"))) void vantor_add_play_command(CLI::App& app) {
    vantor::app::AddPlayCommand(app);
}
