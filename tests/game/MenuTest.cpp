// The main menu "giris" started headless: first-run seeding, the level select's locks, stars and best
// times for a table of stored states, the statistics panel, the settings kept across restarts, the quit
// dialog and the links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "game/menu/LevelSelect.h"
#include "game/menu/LoadingScreen.h"
#include "game/menu/MenuKeys.h"
#include "game/menu/Settings.h"
#include "game/menu/ayar.h"
#include "host/audio/AudioSource.h"
#include "host/input/Input.h"
#include "host/platform/Platform.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/Log.h"
#include "host/ui/Button.h"
#include "host/ui/Dropdown.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/Toggle.h"
#include "tests/game/MenuFixture.h"

using namespace engine;
using namespace vantor::game;
using vantortest::MenuFixture;

namespace {
const std::string kLevels = "Interface/Level Select/";
std::string LevelPart(int index, const std::string& part) { return kLevels + "Level " + std::to_string(index + 1) + "/" + part; }
constexpr int kUnset = -1000;  // a rating key never written
}  // namespace

TEST_F(MenuFixture, FirstStartSeedsThePreferencesAndASecondStartChangesNone) {
    StartMenu();
    EXPECT_EQ(Prefs::GetInt("FirstRun"), 3);
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 0);
    EXPECT_TRUE(Prefs::HasKey("TruckLevelNum"));
    EXPECT_EQ(Prefs::GetInt("Coins"), 1400);
    EXPECT_EQ(Prefs::GetInt("LevelXP"), 1);
    EXPECT_EQ(Prefs::GetInt("AmbientSound"), 3);
    EXPECT_EQ(Prefs::GetInt("CarLevelNum"), 1);
    EXPECT_EQ(Prefs::GetInt("TruckColor1"), 1);
    EXPECT_EQ(Prefs::GetInt("0Ring0"), 3);
    EXPECT_EQ(Prefs::GetInt("9Roof0"), 3);
    EXPECT_FALSE(Prefs::HasKey("10Roof0"));
    // The seeding happens before the level select reads: a fresh install shows level 0 open only.
    EXPECT_TRUE(Shown(LevelPart(1, "Lock")));

    // Progress made since then survives the next start.
    Prefs::SetInt("Coins", 250);
    Prefs::SetInt("TruckLevelNum", 2);
    Prefs::SetInt("AmbientSound", 0);
    StopProgram();
    StartMenu();
    EXPECT_EQ(Prefs::GetInt("Coins"), 250);
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 2);
    EXPECT_EQ(Prefs::GetInt("AmbientSound"), 0);
    EXPECT_EQ(Prefs::GetInt("LevelXP"), 1);
}

struct LevelState {
    const char* name;
    int unlocked;                 // "TruckLevelNum"
    std::vector<int> stars;       // "Star" + i for i = 0..; kUnset: not written
    std::vector<bool> locksShown;  // Lock over the button of level i + 1, i = 0..9
    std::vector<int> starsShown;   // how many star images level i shows
};

TEST_F(MenuFixture, LevelSelectShowsLocksAndStarsForEachStoredState) {
    const std::vector<bool> allLocks(10, true);
    const std::vector<LevelState> table = {
        {"fresh install", 0, {}, allLocks, {0, 0, 0, 0, 0}},
        {"two unlocks and mixed ratings", 2, {3, 1, kUnset, 0, 2},
         {false, false, true, true, true, true, true, true, true, true}, {3, 1, 0, 0, 2}},
        {"a rating the game never writes leaves the stars as placed", 1, {7, -5},
         {false, true, true, true, true, true, true, true, true, true}, {0, 0}},
        {"every level open", 10, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, std::vector<bool>(10, false),
         {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}},
        {"all but the last open", 9, {}, {false, false, false, false, false, false, false, false, false, true}, {}},
        {"more unlocks than locks", 25, {2}, std::vector<bool>(10, false), {2, 0}},
        {"a negative counter shows every lock", -3, {}, allLocks, {}},
    };
    for (const LevelState& s : table) {
        SCOPED_TRACE(s.name);
        Prefs::DeleteAll();
        Prefs::SetInt("FirstRun", 3);
        Prefs::SetInt("TruckLevelNum", s.unlocked);
        for (size_t i = 0; i < s.stars.size(); ++i)
            if (s.stars[i] != kUnset) Prefs::SetInt("Star" + std::to_string(i), s.stars[i]);
        LogCapture log;
        StartMenu();
        EXPECT_TRUE(log.Contains(LogLevel::Info, "suanki level" + std::to_string(s.unlocked)));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_FALSE(Find(LevelPart(0, "Lock")));  // level 0 has no lock: it is always open
        for (size_t i = 0; i < s.locksShown.size(); ++i)
            EXPECT_EQ(Shown(LevelPart(static_cast<int>(i) + 1, "Lock")), s.locksShown[i]) << "lock of level " << i + 1;
        for (size_t i = 0; i < s.starsShown.size(); ++i)
            for (int star = 1; star <= 3; ++star)
                EXPECT_EQ(Shown(LevelPart(static_cast<int>(i), "Star " + std::to_string(star))), star <= s.starsShown[i])
                    << "level " << i << " star " << star;
    }
}

TEST_F(MenuFixture, LevelButtonsShowBestRemainingTimes) {
    Prefs::SetInt("FirstRun", 3);
    Prefs::SetFloat("TruckMinutes0", 3);
    Prefs::SetFloat("TruckSeconds0", 7.9f);
    Prefs::SetFloat("TruckMinutes1", 12);
    Prefs::SetFloat("TruckSeconds1", 30);
    Prefs::SetFloat("TruckMinutes2", 0);
    Prefs::SetFloat("TruckSeconds2", 59);
    StartMenu();
    EXPECT_EQ(Get<Text>(LevelPart(0, "Best"))->text(), "03:07");
    EXPECT_EQ(Get<Text>(LevelPart(1, "Best"))->text(), "12:30");
    EXPECT_EQ(Get<Text>(LevelPart(2, "Best"))->text(), "00:59");
    EXPECT_EQ(Get<Text>(LevelPart(3, "Best"))->text(), "00:00");  // never finished
}

TEST_F(MenuFixture, ChoosingALevelStoresItOnlyWhenOpen) {
    Prefs::SetInt("FirstRun", 3);
    Prefs::SetInt("TruckLevelNum", 2);
    Prefs::SetInt("TruckLevelID", 1);
    StartMenu();
    auto* select = Get<LevelSelect>("Menu");
    ASSERT_TRUE(select);
    select->SelectLevel(3);
    select->SelectLevel(-1);
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 1);
    EXPECT_FALSE(Shown("Interface/Loading"));
    EXPECT_FALSE(runtime->loadPending());

    // The open level's button, pressed as the player presses it, stores the level and shows the loading
    // screen, which is drawn before the level scene is read.
    Find("Interface/Main")->SetActive(false);
    Find("Interface/Level Select")->SetActive(true);
    Get<Button>(LevelPart(2, ""))->Click();
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 2);
    EXPECT_EQ(select->tempID, 2);
    EXPECT_TRUE(Shown("Interface/Loading"));
    EXPECT_EQ(Get<Text>("Interface/Loading/Percent")->text(), "Loading 0%");
    EXPECT_FALSE(runtime->loadPending());  // not before this frame has drawn the panel
    if (SceneManager::ScenePath("city").empty()) {
        LogCapture log;
        Frames(1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'city' not found"));
        return;
    }
    // The level scene loads over a few frames while the menu keeps drawing the panel, whose percentage
    // rises through values between 0 and 100 until the level replaces the menu.
    std::vector<int> shown;
    for (int frame = 0; frame < 30 && runtime->scene()->name == "giris"; ++frame) {
        Frames(1);
        if (runtime->scene()->name != "giris") break;
        int percent = -1;
        EXPECT_EQ(std::sscanf(Get<Text>("Interface/Loading/Percent")->text().c_str(), "Loading %d%%", &percent), 1);
        shown.push_back(percent);
    }
    EXPECT_EQ(runtime->scene()->name, "city");
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int p) { return p > 0 && p < 100; }));
    EXPECT_LT(shown.back(), 100);
}

TEST_F(MenuFixture, StatisticsShowTheStoredCounters) {
    Prefs::SetInt("FirstRun", 3);
    Prefs::SetInt("TotalPassed", 4);
    Prefs::SetInt("TotalFailed", 2);
    Prefs::SetInt("PassedLevels", 3);
    Prefs::SetInt("TotalCollisions", 11);
    Prefs::SetInt("Coins", 250);
    Prefs::SetInt("LevelXP", 150);
    StartMenu();
    const std::string p = "Interface/Statistics/";
    EXPECT_EQ(Get<Text>(p + "Passed")->text(), "4");
    EXPECT_EQ(Get<Text>(p + "Failed")->text(), "2");
    EXPECT_EQ(Get<Text>(p + "Unlocked")->text(), "3");
    EXPECT_EQ(Get<Text>(p + "Collisions")->text(), "11");
    EXPECT_EQ(Get<Text>(p + "Coins")->text(), "250 $");
    // Experience beyond the bar's end fills the bar and shows its end.
    EXPECT_EQ(Get<Slider>(p + "XP Bar")->value, 100.0f);
    EXPECT_EQ(Get<Text>(p + "XP")->text(), "100");
}

TEST_F(MenuFixture, SettingsChangedInTheMenuHoldAfterARestart) {
    StartMenu();
    const std::string p = "Interface/Settings/";
    Find("Interface/Main")->SetActive(false);
    Find("Interface/Settings")->SetActive(true);
    // Seeded: ambient sound on, the other two off.
    EXPECT_TRUE(Get<Toggle>(p + "Ambient Sound")->isOn);
    EXPECT_FALSE(Get<Toggle>(p + "Light Shafts")->isOn);
    EXPECT_EQ(Get<Dropdown>(p + "Quality")->options.size(), Platform::qualityNames().size());
    EXPECT_EQ(Get<Dropdown>(p + "Resolution")->options.size(), Platform::resolutions().size());

    Get<Toggle>(p + "Light Shafts")->SetIsOn(true);
    Get<Toggle>(p + "Ambient Sound")->SetIsOn(false);
    EXPECT_EQ(Prefs::GetInt("Shaft"), 0);  // stored at the end of the frame
    Frames(1);
    EXPECT_EQ(Prefs::GetInt("Shaft"), 3);
    EXPECT_EQ(Prefs::GetInt("AmbientSound"), 0);
    Get<Dropdown>(p + "Quality")->SetValue(0);
    EXPECT_EQ(Platform::qualityLevel(), 0);
    Get<Dropdown>(p + "Resolution")->SetValue(3);
    Get<Slider>("Interface/Main/Volume")->SetValue(0.4f);
    Frames(1);

    StopProgram();
    Platform::SetQualityLevel(2);  // a new program starts at its own default
    StartMenu();
    EXPECT_TRUE(Get<Toggle>(p + "Light Shafts")->isOn);
    EXPECT_FALSE(Get<Toggle>(p + "Ambient Sound")->isOn);
    EXPECT_FALSE(Get<Toggle>(p + "Colour Grading")->isOn);
    EXPECT_EQ(Get<Dropdown>(p + "Quality")->value, 0);
    EXPECT_EQ(Platform::qualityLevel(), 0);  // applied, not only shown
    EXPECT_EQ(Get<Dropdown>(p + "Resolution")->value, 3);
    EXPECT_FLOAT_EQ(Get<ayar>("Music")->AudioVolume, 0.4f);
    Frames(1);
    EXPECT_FLOAT_EQ(Get<AudioSource>("Music")->volume, 0.4f);
    EXPECT_FALSE(Get<AudioSource>("Ambience")->isPlaying());
}

TEST_F(MenuFixture, EscapeOpensAndClosesTheQuitDialogWhoseButtonQuits) {
    StartMenu();
    EXPECT_FALSE(Shown("Interface/Quit Dialog"));
    Input::FeedKey("escape", true);
    Frames(1);
    EXPECT_TRUE(Shown("Interface/Quit Dialog"));
    Input::FeedKey("escape", false);
    Frames(1);
    EXPECT_TRUE(Shown("Interface/Quit Dialog"));  // held, not pressed again
    Input::FeedKey("escape", true);
    Frames(1);
    EXPECT_FALSE(Shown("Interface/Quit Dialog"));
    Input::FeedKey("escape", false);
    Get<Button>("Interface/Main/Quit")->Click();
    EXPECT_TRUE(Shown("Interface/Quit Dialog"));
    EXPECT_FALSE(Platform::quitRequested());
    Get<Button>("Interface/Quit Dialog/Yes")->Click();
    EXPECT_TRUE(Platform::quitRequested());
}

TEST_F(MenuFixture, StoreAndMakerButtonsOpenTheConfiguredPages) {
    StartMenu();
    Log::SetVerbose(true);
    LogCapture log;
    Get<Button>("Interface/Main/Rate")->Click();
    Get<Button>("Interface/Main/More Games")->Click();
    Log::SetVerbose(false);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Would open https://example.org/vantor/store"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Would open https://example.org/vantor/games"));
}
