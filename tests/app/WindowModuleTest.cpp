// The window's libraries come with `vantor play` only: headless verbs load none of them and run without
// the window module, and `play` without it says so.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/VantorCommand.h"

using vantortest::CommandRun;
using vantortest::Shell;

namespace {

std::string Src(const std::string& rel) { return std::string(VANTOR_SOURCE_DIR) + "/" + rel; }

// What the dynamic loader reports loading for a run of the binary with `args`.
CommandRun WithLoaderLog(const std::string& binary, const std::string& args) {
    return Shell("LD_DEBUG=libs '" + binary + "' " + args);
}

}  // namespace

TEST(WindowModule, HeadlessVerbsLoadNoWindowGraphicsOrAudioLibrary) {
    const std::string verbs[] = {"sim demo --seconds 0.02", "check " + Src("assets/scenes/demo.yaml"),
                                 "check " + Src("assets/input.yaml")};
    for (const std::string& args : verbs) {
        CommandRun r = WithLoaderLog(VANTOR_BINARY, args);
        ASSERT_EQ(r.status, 0) << args << "\n" << r.out.substr(0, 2000);
        ASSERT_NE(r.out.find("libstdc++"), std::string::npos) << "no loader log for " << args;
        for (const char* library : {"libvantor_window", "libSDL2", "libGL", "libOpenGL", "libEGL", "libopenal",
                                    "libvorbis", "libasound", "libpulse", "libX11", "libwayland", "libtinygltf"})
            EXPECT_EQ(r.out.find(library), std::string::npos) << args << " loaded " << library;
    }
}

TEST(WindowModule, WithoutItHeadlessVerbsRunAndPlayExplainsWhyItCannot) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / ("no-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::filesystem::path binary = dir / "vantor";
    // A second name for the same program where no module lies beside it (a copy across file systems).
    std::error_code linked;
    std::filesystem::create_hard_link(VANTOR_BINARY, binary, linked);
    if (linked) std::filesystem::copy_file(VANTOR_BINARY, binary, std::filesystem::copy_options::overwrite_existing);

    CommandRun sim = Shell("'" + binary.string() + "' sim demo --seconds 0.02");
    EXPECT_EQ(sim.status, 0) << sim.out;
    CommandRun help = Shell("'" + binary.string() + "' --help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("play"), std::string::npos) << help.out;

    // With a display named, so only the missing module stands in the way.
    CommandRun play = Shell("DISPLAY=:0 '" + binary.string() + "' play --scene demo --frames 1");
    EXPECT_EQ(play.status, 1);
    EXPECT_NE(play.out.find("vantor play needs the window module: " + (dir / "libvantor_window.so").string() +
                            " is missing"),
              std::string::npos)
        << play.out;

    // A file there that is no loadable module is named with the loader's reason.
    std::ofstream(dir / "libvantor_window.so") << "not a shared object";
    CommandRun broken = Shell("DISPLAY=:0 '" + binary.string() + "' play --scene demo --frames 1");
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(broken.out.find("vantor play needs the window module: cannot load " +
                              (dir / "libvantor_window.so").string()),
              std::string::npos)
        << broken.out;
    std::filesystem::remove_all(dir);
}
