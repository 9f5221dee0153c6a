/*
 * Checks a preferences store against its file on disk: round trips, damaged, unreadable and
 * unwritable files, and saves that are killed or made by two processes at once. The fixture gives
 * each test an empty scratch directory, points $VANTOR_PREFS at a file in it and then calls
 * Prefs::Reload. From there a test either saves through the setters and Flush or writes the file
 * by hand, reloads, and looks at the getters, the captured log and the directory. The two tests at
 * the end fork real processes, so their results come back only through the file, a pipe or the
 * exit status.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <thread>

#include "host/prefs/Prefs.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Returns an empty string when the file cannot be opened, because the iterators of a failed stream
// compare equal at once.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test runs on a fresh set of the host's process-wide state, as a new process would: what other
// tests in this process left in the preferences (a volatile store, another file, a failed write) decides
// nothing here, and nothing done here outlives the test, not even $VANTOR_PREFS.
struct PrefsFixture : ::testing::Test {
    // The process id keeps test processes that run side by side out of each other's directory.
    std::string dir = ::testing::TempDir() + "vantor-prefs-" + std::to_string(::getpid());
    std::string file = dir + "/prefs.json";
    HostState isolated;
    // Empty means the variable was not set at all, which TearDown has to tell apart from a
    // variable set to an empty text.
    std::optional<std::string> outerPrefsVariable;
    void SetUp() override {
        // The same call here and at the end of TearDown exchanges the state in and back out, so
        // the two must stay paired.
        isolated.Swap();
        // Copied into a string before the setenv below, which may invalidate the pointer getenv
        // returned.
        if (const char* v = std::getenv("VANTOR_PREFS")) outerPrefsVariable = v;
        fs::remove_all(dir);
        fs::create_directories(dir);
        setenv("VANTOR_PREFS", file.c_str(), 1);
        // Comes after setenv so that the store turns to the scratch file and not to the path it
        // used before.
        Prefs::Reload();
    }
    void TearDown() override {
        fs::remove_all(dir);
        if (outerPrefsVariable) setenv("VANTOR_PREFS", outerPrefsVariable->c_str(), 1);
        else unsetenv("VANTOR_PREFS");
        isolated.Swap();
    }
};

}  // namespace

TEST_F(PrefsFixture, MissingKeysReadZeroAndValuesSurviveARestart) {
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 0);
    EXPECT_EQ(Prefs::GetFloat("AmbientSound"), 0.0f);
    EXPECT_EQ(Prefs::GetString("name"), "");
    Prefs::SetInt("TruckLevelNum", 4);
    Prefs::SetFloat("AmbientSound", 0.25f);
    Prefs::SetString("name", "pilot");
    EXPECT_EQ(Prefs::GetFloat("TruckLevelNum"), 0.0f);  // stored as an integer: the float reads the default
    Prefs::Flush();
    EXPECT_FALSE(fs::exists(file + ".tmp"));
    // Stands in for a restart: the values checked below have to come from the file, not from
    // memory.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 4);
    EXPECT_EQ(Prefs::GetFloat("AmbientSound"), 0.25f);
    EXPECT_EQ(Prefs::GetString("name"), "pilot");
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST_F(PrefsFixture, AFileTruncatedMidWriteIsSetAsideAndDefaultsAreUsed) {
    Prefs::SetInt("Coins", 120);
    Prefs::SetInt("Star3", 2);
    Prefs::Flush();
    std::string text;
    {
        std::ifstream in(file);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    {
        std::ofstream out(file, std::ios::trunc);
        // Half of a JSON object lacks at least its closing brace, so the text cannot parse.
        out << text.substr(0, text.size() / 2);  // a crash half way through a write
    }
    Prefs::Reload();
    // The capture starts after Reload, so the one warning counted below has to be raised by the
    // first lookup. Creating it later would miss the message.
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_EQ(log.Count(LogLevel::Warning, "could not be read"), 1);
    bool setAside = false;
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix
    // and leaves the rest of the copy's name open.
    for (const auto& e : fs::directory_iterator(dir))
        setAside = setAside || e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0;
    EXPECT_TRUE(setAside);
    // Play goes on and the next save is whole again.
    Prefs::SetInt("Coins", 5);
    Prefs::Flush();
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Coins"), 5);
}

TEST_F(PrefsFixture, VolatilePrefsNeverWrite) {
    Prefs::SetVolatile(true);
    Prefs::SetInt("TruckLevelID", 3);
    Prefs::Flush();
    EXPECT_FALSE(fs::exists(file));
    Prefs::SetVolatile(false);
}

TEST_F(PrefsFixture, AFileThatCannotBeReadIsNeverOverwritten) {
    // A folder where the file should be: it exists, and no read of it can succeed.
    fs::create_directories(file);
    // The file inside makes the folder non-empty, and its text shows afterwards that nothing was
    // replaced or removed.
    std::ofstream(file + "/keep") << "progress";
    Prefs::Reload();
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    EXPECT_FALSE(Prefs::writable());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without saving"));
    Prefs::SetInt("Coins", 7);
    // Not saving on purpose counts as success here, unlike the failed write in
    // AWriteThatFailsIsReported.
    EXPECT_TRUE(Prefs::Flush());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(ReadText(file + "/keep"), "progress");
    fs::remove_all(file);
}

TEST_F(PrefsFixture, AFileWithoutReadPermissionIsLeftAsItIs) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
    std::ofstream(file) << R"({"Coins": {"int": 500}})";
    fs::permissions(file, fs::perms::none);
    Prefs::Reload();
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    Prefs::SetInt("Coins", 1);
    Prefs::Flush();
    // Reading has to be allowed again before the test itself can compare the contents.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadText(file), R"({"Coins": {"int": 500}})");
}

TEST_F(PrefsFixture, ABadEntryIsDroppedAloneAndTheRestKept) {
    // Four entries are bad in different ways: Star1 holds text under "int", Odd is a list and not
    // an object, Big is beyond the 2147483647 an int can hold, and Two gives two types at once.
    std::ofstream(file) << R"({"Coins": {"int": 120}, "Star1": {"int": "three"}, "Odd": [1], "Big": {"int": 99999999999},
                           "Volume": {"float": 0.5}, "Name": {"string": "pilot"}, "Two": {"int": 1, "float": 2}})";
    Prefs::Reload();
    LogCapture log;
    EXPECT_EQ(Prefs::GetInt("Coins"), 120);
    EXPECT_EQ(Prefs::GetFloat("Volume"), 0.5f);
    EXPECT_EQ(Prefs::GetString("Name"), "pilot");
    for (const char* bad : {"Star1", "Odd", "Big", "Two"}) {
        EXPECT_FALSE(Prefs::HasKey(bad)) << bad;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("dropped the unreadable entry '") + bad + "'")) << bad;
    }
    // The file as a whole was readable, so no set-aside copy may appear next to it.
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "prefs.json");
}

TEST_F(PrefsFixture, SetAsideCopiesNeverOverwriteEachOther) {
    LogCapture log;
    // One text is cut short, one is not JSON, and the last is valid JSON whose top level is a list
    // and not an object. The lookup in each round is what makes the store read the file and move
    // it away.
    for (const char* text : {"{\"Coins\": 1", "not json", "[1, 2]"}) {
        std::ofstream(file) << text;
        Prefs::Reload();
        EXPECT_EQ(Prefs::GetInt("Coins"), 0);
    }
    std::set<std::string> kept;
    // Comparing contents and not names keeps the check independent of how the copies are numbered.
    for (const auto& e : fs::directory_iterator(dir)) kept.insert(ReadText(e.path().string()));
    EXPECT_EQ(kept, (std::set<std::string>{"{\"Coins\": 1", "not json", "[1, 2]"}));
}

TEST_F(PrefsFixture, AWriteThatFailsIsReported) {
    // A path below a plain file cannot be created, even by root, so this failure does not depend
    // on permissions.
    std::ofstream(dir + "/plain-file") << "x";
    setenv("VANTOR_PREFS", (dir + "/plain-file/prefs.json").c_str(), 1);
    Prefs::Reload();
    LogCapture log;
    Prefs::SetInt("Coins", 3);
    EXPECT_FALSE(Prefs::Flush());
    EXPECT_TRUE(Prefs::writeFailed());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Cannot write preferences"));
}

// Real processes saving over and over, killed at random moments: the file is always whole, and holds at
// least the progress the process had finished saving.
TEST_F(PrefsFixture, KillNineDuringSavesNeverLosesOrTearsTheFile) {
    std::mt19937 rng(16);
    int previous = 0;
    Prefs::SetInt("Progress", 0);
    // Puts a whole file on disk before the first fork, so there is something to find however early
    // a child is killed.
    ASSERT_TRUE(Prefs::Flush());
    for (int trial = 0; trial < 60; ++trial) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            // The child inherits the parent's memory, where Progress is still 0. Without
            // reloading, every trial would start again from 1 and the count could not build up.
            Prefs::Reload();
            int start = Prefs::GetInt("Progress");
            for (int i = start + 1;; ++i) {
                Prefs::SetInt("Progress", i);
                // The length runs from 0 to 3999 characters, so successive files differ in size
                // and a partial overwrite would leave text that does not parse.
                Prefs::SetString("Log", std::string(static_cast<size_t>(i % 4000), 'x'));
                if (!Prefs::Flush()) ::_exit(3);
                // Reported only once the save has returned.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(4);
            }
        }
        ::close(pipeFds[1]);
        // Killed at a random moment after its first save of this trial: somewhere inside a later one.
        int saved = previous, v = 0;
        // Waits for the first reported save. If the child exits before that, the read returns 0
        // instead of hanging, because the parent has closed its own copy of the write end.
        ASSERT_EQ(::read(pipeFds[0], &saved, sizeof saved), static_cast<ssize_t>(sizeof saved));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // A child that left through _exit(3) or _exit(4) was not killed by the signal: its save or
        // its report failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself: " << status;
        while (::read(pipeFds[0], &v, sizeof v) == sizeof v) saved = v;
        ::close(pipeFds[0]);

        ASSERT_TRUE(fs::exists(file)) << "trial " << trial;
        // The last argument turns exceptions off, so broken text gives a discarded value that the
        // next line can test.
        nlohmann::json j = nlohmann::json::parse(ReadText(file), nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << "torn file in trial " << trial;
        int onDisk = j["Progress"]["int"].get<int>();
        // The file may be ahead of the pipe: killed after saving 42 but before reporting it, the
        // child leaves saved at 41 and 42 on disk.
        EXPECT_GE(onDisk, saved) << "trial " << trial;
        previous = onDisk;
    }
    // Each trial continues from the number on disk and completes at least one save, so 60 trials
    // add at least 60.
    EXPECT_GE(previous, 60);
    // Stray temporary files of killed writers are theirs alone; the file itself never names one.
    Prefs::Reload();
    EXPECT_EQ(Prefs::GetInt("Progress"), previous);
}

TEST_F(PrefsFixture, TwoWritersAtOnceNeverTearTheFile) {
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            Prefs::Reload();
            for (int i = 0; i < 150; ++i) {
                Prefs::SetInt("Writer" + std::to_string(w), i);
                // One writer pads with 1000 letters a, the other with 1500 letters b, so a mixture
                // of their output would show as broken JSON. Whose values win is not checked.
                Prefs::SetString("Pad", std::string(static_cast<size_t>(1000 + 500 * w), 'a' + w));
                if (!Prefs::Flush()) ::_exit(3);
            }
            ::_exit(0);
        }
    }
    int reads = 0;
    for (;;) {
        int done = 0;
        // waitpid gives 0 while a writer runs, its id when it is reaped, and -1 on later passes,
        // so a finished writer keeps counting.
        for (pid_t p : writers) done += ::waitpid(p, nullptr, WNOHANG) != 0;
        if (fs::exists(file)) {
            nlohmann::json j = nlohmann::json::parse(ReadText(file), nullptr, false);
            ASSERT_FALSE(j.is_discarded()) << "torn after " << reads << " reads";
            ++reads;
        }
        // Tested after the read, so the file is checked once more when both writers have ended.
        if (done == 2) break;
    }
    for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "prefs.json");
}
