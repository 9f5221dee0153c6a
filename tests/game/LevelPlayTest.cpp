// A level played in-process through its real scene, triggers and obstacles: the landing countdown and
// finish, stars by collisions, the collision cooldown, the time limit, the failure by collisions and by
// the loss of the aircraft, and what each end leaves in the preferences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LevelFlow.h"
#include "game/level/ParkingManager.h"
#include "game/level/Success.h"
#include "game/level/TimeDown.h"
#include "host/audio/AudioListener.h"
#include "host/audio/AudioSource.h"
#include "host/physics/Rigidbody.h"
#include "host/prefs/Prefs.h"
#include "host/render/Light.h"
#include "host/render/MeshRenderer.h"
#include "host/runtime/Time.h"
#include "host/scene/GameObject.h"
#include "host/scene/Scene.h"
#include "host/ui/Text.h"
#include "tests/game/LevelFixture.h"

using engine::Prefs;
using vantor::game::ParkingManager;
using Outcome = vantor::game::ParkingManager::Outcome;

namespace {

class LevelPlay : public vantortest::LevelFixture {
protected:
    // Runs frames until the attempt ends or `limit` seconds pass; the game time it took.
    float RunUntilOver(float limit) {
        // Gives up after limit / 0.02 frames, about 300 for a limit of 6, so a caller must check
        // the outcome to know whether the attempt ended. The result is game time, not wall time.
        const float start = engine::Time::time();
        for (int i = 0; i < static_cast<int>(limit / 0.02f) && !manager()->attemptOver(); ++i) Frames(1);
        return engine::Time::time() - start;
    }
    // The countdown digits shown frame by frame, each change once.
    std::vector<std::string> DigitsWhile(float seconds) {
        // Only neighbouring repeats are dropped, so a countdown that restarted would show as 3, 2,
        // 3 and fail a comparison.
        std::vector<std::string> seen;
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            Frames(1);
            std::string d = TextOf("UI/Countdown/Digits");
            if (seen.empty() || seen.back() != d) seen.push_back(d);
        }
        return seen;
    }
};

TEST_F(LevelPlay, AnUnbrokenLandingCountsDownAndFinishesWithThreeStarsAndTheFirstScores) {
    Load(0);
    Frames(2);
    ParkingManager* m = manager();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->allFlagsHeld()) << "the aircraft starts on its pad";
    EXPECT_EQ(m->ParkRenderer->material.color, (engine::Color{0, 1, 0, 1})) << "the pad turns green";
    EXPECT_TRUE(Shown("UI/Countdown"));

    // The hold lasts 4 s, about one second for each digit; the extra 0.2 s lets the finish take
    // place.
    EXPECT_EQ(DigitsWhile(4.2f), (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_EQ(m->outcome, Outcome::Finished);
    EXPECT_EQ(m->starsEarned, 3);
    // Three stars are written with a leading space, while the lower scores in the collision test
    // have none.
    EXPECT_EQ(TextOf("UI/Finish/Score"), " 3");
    EXPECT_TRUE(Shown("UI/Finish/Stars3"));
    EXPECT_FALSE(Shown("UI/Finish/Stars2"));
    EXPECT_FALSE(Shown("UI/Countdown"));
    EXPECT_FALSE(Shown("UI/Controls"));
    EXPECT_TRUE(body()->isKinematic) << "the aircraft is frozen";
    EXPECT_EQ(TextOf("UI/Finish/Current"), "00:59") << "an untimed level keeps its untouched 0:59";
    EXPECT_EQ(TextOf("UI/Finish/Best"), "00:59");

    // A first finish of level 0 on a fresh install: exactly these values.
    EXPECT_EQ(Prefs::GetInt("Coins"), 3);
    EXPECT_EQ(Prefs::GetInt("LevelXP"), 3);
    EXPECT_EQ(Prefs::GetInt("Star0"), 3);
    EXPECT_EQ(Prefs::GetFloat("TruckSeconds0"), 59.0f);
    EXPECT_FALSE(Prefs::HasKey("TruckMinutes0")) << "equal minutes store only the seconds";
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 1);
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 1) << "finishing the newest open level opens the next";
    EXPECT_EQ(Prefs::GetInt("PassedLevels"), 1);
}

TEST_F(LevelPlay, AOneFrameBreakOfTheLandingRestartsTheFullHold) {
    Load(0);
    Frames(3);
    ASSERT_TRUE(manager()->allFlagsHeld());
    // Together with the frames above this is just under 4 s, so the break comes at the last moment
    // before the finish.
    Seconds(3.9f);
    // Lifted clear of the volumes for one frame, then set back down.
    Place(0, 0, 2);
    Frames(1);
    EXPECT_FALSE(manager()->allFlagsHeld());
    // The digit is back at 3 while the aircraft is still in the air, so the reset comes with the
    // break and not with the return.
    EXPECT_EQ(TextOf("UI/Countdown/Digits"), "3");
    EXPECT_EQ(manager()->ParkRenderer->material.color, (engine::Color{1, 1, 1, 1}));
    PlaceOnPad();
    // By now about 5 s have passed since the first landed frame, so a hold that ignored the break
    // would have finished.
    Seconds(1.0f);
    EXPECT_EQ(manager()->outcome, Outcome::Playing) << "no finish 4 s after the first landed frame";
    const float more = RunUntilOver(5);
    EXPECT_EQ(manager()->outcome, Outcome::Finished);
    // One second of the new hold has already run before the measurement, which leaves 3 of its 4
    // s.
    EXPECT_NEAR(more, 3.0f, 0.1f) << "a fresh 4 s from the return";
}

TEST_F(LevelPlay, CollisionsLowerTheRatingAndTheAward) {
    // A finish with one or two stars replaces the stored 3 even though it is lower; a finish with
    // none writes no rating, so the 3 stays.
    struct Case {
        int hits;
        int stars;
        const char* score;
        int starKey;  // Star0 afterwards (it held 3 before)
    } cases[] = {{1, 2, "2", 2}, {2, 1, "1", 1}, {3, 0, "0", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits);
        // SetUp runs once for the whole test, so each case clears what the one before it stored.
        // The load comes after the seeding, as it starts the attempt.
        Prefs::DeleteAll();
        Prefs::SetInt("Star0", 3);
        Load(0);
        Frames(1);
        // The aircraft starts on its pad. Left there, it would finish the level before the hits
        // are done.
        Park();
        for (int i = 0; i < c.hits; ++i) {
            HitObstacle("Levels/Level0/Crate");
            // Just over the 3 s cooldown, so the next hit on the same crate counts again.
            Seconds(3.1f);
        }
        EXPECT_EQ(manager()->CollisionCount, c.hits);
        EXPECT_EQ(TextOf("UI/Hits"), std::to_string(c.hits));
        PlaceOnPad();
        // The limit of 6 s leaves a margin over the 4 s hold that starts on the pad.
        RunUntilOver(6);
        EXPECT_EQ(manager()->outcome, Outcome::Finished);
        EXPECT_EQ(manager()->starsEarned, c.stars);
        EXPECT_EQ(TextOf("UI/Finish/Score"), c.score);
        EXPECT_EQ(Prefs::GetInt("Star0"), c.starKey) << "three collisions leave the rating as it was";
        EXPECT_EQ(Prefs::GetInt("TotalPassed"), 1);
        EXPECT_EQ(Prefs::GetInt("TotalCollisions"), c.hits);
        EXPECT_EQ(Shown("UI/Finish/Stars1"), c.stars == 1);
        EXPECT_EQ(Shown("UI/Finish/Stars2"), c.stars == 2);
        EXPECT_EQ(Shown("UI/Finish/Stars3"), c.stars == 3);
    }
}

TEST_F(LevelPlay, HitsWithinThreeSecondsOfACountedOneOnTheSameObstacleDoNotCount) {
    Load(0);
    Frames(1);
    Park();
    // Each round takes 0.54 s, two frames for the hit and then the wait, so the four hits fall at
    // about 0, 0.54, 1.08 and 1.62 s, all within the cooldown of the first.
    for (int i = 0; i < 4; ++i) {
        HitObstacle("Levels/Level0/Crate");
        Seconds(0.5f);
    }
    EXPECT_EQ(manager()->CollisionCount, 1);
    // Another obstacle has its own cooldown.
    HitObstacle("Levels/Level0/Car");
    EXPECT_EQ(manager()->CollisionCount, 2);
    Seconds(2.0f);
    // This hit comes about 4.2 s after the counted one but only 2.6 s after the last ignored one.
    // It counts, so ignored hits must not extend the cooldown.
    HitObstacle("Levels/Level0/Crate");
    EXPECT_EQ(manager()->CollisionCount, 3) << "3 s after the first counted hit";
}

TEST_F(LevelPlay, TheFourthCountedCollisionFailsAndTheAttemptThenIgnoresEverything) {
    Load(0);
    Frames(1);
    Park();
    // Three counted hits still allow a finish without stars, as the collision test shows; the
    // fourth ends the attempt.
    for (int i = 0; i < 4; ++i) {
        HitObstacle("Levels/Level0/Crate");
        Seconds(3.1f);
    }
    ParkingManager* m = manager();
    EXPECT_EQ(m->outcome, Outcome::Failed);
    EXPECT_TRUE(Shown("UI/Failed"));
    EXPECT_FALSE(Shown("UI/Controls"));
    EXPECT_TRUE(body()->isKinematic);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
    // The hit that fails the level is included in the total.
    EXPECT_EQ(Prefs::GetInt("TotalCollisions"), 4);

    // Later hits, a landing held far beyond 4 s and the loss of the aircraft change nothing.
    body()->isKinematic = false;
    // The car has not been hit yet, so no cooldown of its own hides these hits.
    for (int i = 0; i < 2; ++i) {
        HitObstacle("Levels/Level0/Car");
        Seconds(3.1f);
    }
    PlaceOnPad();
    Seconds(6);
    // The loss is reported through the handler that the level offers to the flight code, not
    // through the manager directly.
    vantor::GetLevelFlowHandler()->AircraftDestroyed();
    EXPECT_EQ(m->outcome, Outcome::Failed);
    EXPECT_EQ(m->CollisionCount, 4);
    EXPECT_FALSE(m->allFlagsHeld()) << "the flags no longer follow the triggers";
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
    EXPECT_EQ(Prefs::GetInt("TotalCollisions"), 4);
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 0);
}

TEST_F(LevelPlay, ACountedHitOnACarSetsOffItsAlarm) {
    Load(0);
    Frames(1);
    Park();
    auto* light = Find("Levels/Level0/Car/Light")->GetComponent<engine::Light>();
    ASSERT_FALSE(light->enabled);
    // This already runs a second frame with the aircraft parked again, so the checks below see an
    // alarm that outlasts the contact.
    HitObstacle("Levels/Level0/Car");
    EXPECT_TRUE(light->enabled);
    EXPECT_TRUE(Find("Levels/Level0/Car")->GetComponent<engine::AudioSource>()->isPlaying());
    // The light is checked in a dark phase of its blinking, so a change to this wait or to
    // AlarmDelay can move the check into a lit one.
    Seconds(0.5f);
    EXPECT_FALSE(light->enabled) << "it blinks every AlarmDelay";
}

TEST_F(LevelPlay, TheTimeLimitRunsOutAndALaterLandingFinishesNothing) {
    Load(1);
    Frames(1);
    ParkingManager* m = manager();
    ASSERT_TRUE(m->timeLimit);
    EXPECT_TRUE(Shown("UI/TimeLimit"));
    std::vector<std::string> shown;
    // The bound of 400 frames is 8 s, well past the expected end, so a limit that never ran out
    // fails the checks and does not hang the test.
    for (int i = 0; i < 400 && !m->attemptOver(); ++i) {
        Frames(1);
        const std::string t = TextOf("UI/TimeLimit/Time");
        if (shown.empty() || shown.back() != t) shown.push_back(t);
    }
    // The text shows whole seconds and 00:00 stays for a second of its own, so six texts from
    // 00:05 take 6 s, as the time check below confirms.
    EXPECT_EQ(shown, (std::vector<std::string>{"00:05", "00:04", "00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(m->outcome, Outcome::TimedOut);
    EXPECT_NEAR(engine::Time::time(), 6.0f, 0.05f);
    EXPECT_TRUE(Shown("UI/Failed"));
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);

    PlaceOnPad();
    // Longer than the 4 s hold, so a landing that still counted would have finished by now.
    Seconds(6);
    EXPECT_EQ(m->outcome, Outcome::TimedOut);
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 0);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
}

TEST_F(LevelPlay, ALandingCountdownRunningAtTheTimeOutFinishesNothing) {
    Load(1);
    Frames(1);
    Seconds(3.0f);
    PlaceOnPad();  // the hold would end at about 7 s, after the limit at 6 s
    // Stops at the time-out near 6 s, with the landing hold about 3 s old.
    RunUntilOver(8);
    // Carries the game to about 9 s, past the point near 7 s where the hold would have ended.
    Seconds(3);
    EXPECT_EQ(manager()->outcome, Outcome::TimedOut);
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 0);
}

TEST_F(LevelPlay, TheBestTimeKeepsTheGreatestRemainingTime) {
    // Minutes decide before seconds: 0:50 does not beat 1:20 although 50 is more than 20, and 2:05
    // does although 5 is less. With equal minutes the seconds decide, so 1:35 is stored and 1:10
    // is not.
    struct Case {
        float minutes, seconds;             // left at the finish
        float storedMinutes, storedSeconds; // afterwards, from a stored 1:20
    } cases[] = {{1, 35, 1, 35}, {0, 50, 1, 20}, {2, 5, 2, 5}, {1, 10, 1, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << ":" << c.seconds);
        Prefs::DeleteAll();
        Prefs::SetFloat("TruckMinutes0", 1);
        Prefs::SetFloat("TruckSeconds0", 20);
        Load(0);
        // Level 0 has no time limit, so the clock set here stays as it is until the finish.
        manager()->minutes = c.minutes;
        manager()->seconds = c.seconds;
        RunUntilOver(6);
        ASSERT_EQ(manager()->outcome, Outcome::Finished);
        EXPECT_EQ(Prefs::GetFloat("TruckMinutes0"), c.storedMinutes);
        EXPECT_EQ(Prefs::GetFloat("TruckSeconds0"), c.storedSeconds);
    }
}

TEST_F(LevelPlay, FinishingTheNewestOpenLevelUnlocksTheNextAsFarAsThereAreLevels) {
    struct Case {
        int level, num;    // played level and "TruckLevelNum" before
        int numAfter, passedLevels;
    } cases[] = {
        {0, 0, 1, 1},  // the newest open level opens the next
        {0, 1, 1, 0},  // replaying an older level opens nothing
        {1, 0, 1, 1},  // a level beyond the counter (chosen by index) opens the one after it
        {1, 1, 1, 0},  // the last level has no next one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", num " << c.num);
        Prefs::DeleteAll();
        Prefs::SetInt("TruckLevelNum", c.num);
        Load(c.level);
        Frames(1);
        // Level 0 already starts on the pad; the same call brings the aircraft of level 1 there.
        PlaceOnPad();
        RunUntilOver(6);
        ASSERT_EQ(manager()->outcome, Outcome::Finished);
        EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), c.numAfter);
        // This counts unlocks and not finishes: replaying level 0 with the counter at 1 finishes
        // the level but leaves it at 0.
        EXPECT_EQ(Prefs::GetInt("PassedLevels"), c.passedLevels);
    }
}

TEST_F(LevelPlay, ContinueMovesToTheNextLevelWithoutRatingItAndStopsAtTheLast) {
    // A player reaches the levels through the main menu, whose first start seeds the preferences; without
    // this the menu reached at the end would seed them now and reset the progress checked below.
    Prefs::SetInt("FirstRun", 3);
    Load(0);
    Frames(1);
    // The instance belongs to the loaded scene. Continue replaces that scene, so this pointer must
    // not be used afterwards and the second call reads the instance again.
    vantor::game::Success* actions = vantor::game::Success::instance;
    ASSERT_NE(actions, nullptr);
    actions->Continue();
    Frames(2);
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 1);
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 1);
    EXPECT_FALSE(Prefs::HasKey("Star1")) << "no rating for a level never played";
    EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "levelsuan1"));
    EXPECT_TRUE(Shown("Levels/Level1")) << "the scene was reloaded on the next layout";
    EXPECT_FALSE(Shown("Levels/Level0"));

    // From the last level there is no next: it leaves for the main menu (or, in a game without one,
    // restarts the level).
    vantor::game::Success::instance->Continue();
    Frames(2);
    // Both values stay at 1, the last index of this two-level scene, so no level is chosen or
    // opened that has no layout.
    EXPECT_EQ(Prefs::GetInt("TruckLevelID"), 1);
    EXPECT_EQ(Prefs::GetInt("TruckLevelNum"), 1);
    // An empty path means that no main menu scene is known, so the test accepts the ending that
    // fits the scenes at hand.
    if (engine::SceneManager::ScenePath(vantor::game::Success::kMainMenu).empty())
        EXPECT_TRUE(Shown("Levels/Level1"));
    else
        EXPECT_EQ(scene()->name, vantor::game::Success::kMainMenu);
}

TEST_F(LevelPlay, PauseStopsTheGameAndMutesItUntilResumedOrReloaded) {
    Load(1);
    Frames(1);
    auto* actions = vantor::game::Success::instance;
    // The test expects dur() to set the time scale and the listener volume to 0, and devam() to
    // bring them back.
    actions->dur();
    // Read after the pause, so the comparison below can be exact: with a time scale of 0 the
    // frames take nothing off the clock.
    const float seconds = manager()->seconds;
    Frames(50);
    EXPECT_EQ(engine::Time::timeScale, 0.0f);
    EXPECT_EQ(engine::AudioListener::volume, 0.0f);
    EXPECT_EQ(manager()->seconds, seconds) << "the time limit stands still";
    actions->devam();
    Frames(5);
    EXPECT_LT(manager()->seconds, seconds);
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);

    // A retry from the paused game starts running and audible.
    vantor::game::Success::instance->dur();
    vantor::game::Success::instance->Retry();
    Frames(2);
    // Time scale and volume are static and outlive the scene, so a retry that left them alone
    // would start frozen and silent.
    EXPECT_EQ(engine::Time::timeScale, 1.0f);
    EXPECT_EQ(engine::AudioListener::volume, 1.0f);
    EXPECT_EQ(manager()->outcome, Outcome::Playing);
}

TEST_F(LevelPlay, TheLevelAnswersTheToolkitWhileItsSceneLives) {
    Load(0);
    Frames(1);
    vantor::LevelFlowHandler* handler = vantor::GetLevelFlowHandler();
    ASSERT_NE(handler, nullptr);
    // Shows the panel without ending the attempt, so the loss reported next can still be counted.
    handler->ShowFailurePanel();
    EXPECT_TRUE(Shown("UI/Failed"));
    EXPECT_EQ(manager()->outcome, Outcome::Playing) << "a panel only";
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 0);

    handler->AircraftDestroyed();
    handler->AircraftDestroyed();
    EXPECT_EQ(manager()->outcome, Outcome::Failed);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1) << "counted once";
    // The aircraft has stood on its pad since the load, so 5 s would complete the hold if the
    // attempt were still running.
    Seconds(5);
    EXPECT_EQ(Prefs::GetInt("TotalPassed"), 0) << "the landing it sits on finishes nothing";

    // Ends the scene early to check that both global pointers are cleared with it. The reset in
    // TearDown then finds nothing left to destroy.
    runtime.reset();
    EXPECT_EQ(vantor::GetLevelFlowHandler(), nullptr);
    EXPECT_EQ(vantor::game::Success::instance, nullptr);
}

TEST_F(LevelPlay, TheStandAloneTimeLimitShowsUnpaddedTimeAndFailsOnce) {
    Load(0);
    Frames(1);
    // Off the pad no landing hold can finish the level before the limit under test runs out.
    Park();
    auto* limit = manager()->gameObject()->AddComponent<vantor::game::TimeDown>();
    // Borrows the text of the collision counter as the display, since level 0 shows no time limit
    // of its own.
    limit->_text = Find("UI/Hits")->GetComponent<engine::Text>();
    limit->minutes = 1;
    limit->seconds = 5.5f;
    Frames(1);
    // With 5.5 s set, the seconds appear as a plain 5, where the level's own limit would write 05.
    EXPECT_EQ(TextOf("UI/Hits"), "1:5");
    limit->minutes = 0;
    limit->seconds = 0.5f;
    Seconds(1);
    EXPECT_EQ(manager()->outcome, Outcome::TimedOut);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
    // Further frames after the end check that the expired limit does not count a second failure.
    Seconds(2);
    EXPECT_EQ(Prefs::GetInt("TotalFailed"), 1);
}

TEST_F(LevelPlay, TheLoaderShowsOnlyTheChosenLayoutAndNamesAMissingOne) {
    Load(1);
    EXPECT_TRUE(Shown("Levels/Level1"));
    EXPECT_FALSE(Shown("Levels/Level0"));
    // The scene file itself still loads, so the assertion inside Load passes; the missing layout
    // shows only in the log and in both layouts staying hidden.
    Load(7);
    EXPECT_FALSE(Shown("Levels/Level0"));
    EXPECT_FALSE(Shown("Levels/Level1"));
    EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Level 7 does not exist: this scene has 2 levels (0 to 1)"));
}

}  // namespace
