// The level's time texts and its time-limit step, at the edges where a display goes wrong.
#include <gtest/gtest.h>

#include <string>

#include "game/level/LevelText.h"
#include "game/level/TimeLimit.h"

using namespace vantor::game;

// Fractions of a second are cut off, not rounded: 7.6 s reads 07 and 9.999 s reads 09, so the
// display never shows a second that has not been reached. Negative minutes or seconds read as
// zero, as in {-1, 5} giving 00:05.
TEST(LevelText, RemainingTimeReadsMinutesAndWholeSecondsPadded) {
    struct Case {
        float minutes, seconds;
        const char* padded;
        const char* unpadded;
    } cases[] = {
        {2, 7.6f, "02:07", "2:7"},  {12, 30, "12:30", "12:30"}, {0, 59, "00:59", "0:59"},
        {1, 5.5f, "01:05", "1:5"},  {0, 0, "00:00", "0:0"},    {1, 9.999f, "01:09", "1:9"},
        // Just past zero in the frame a minute is taken: never "01:0-1".
        {1, -0.01f, "01:00", "1:0"}, {-1, 5, "00:05", "0:5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minutes << " min " << c.seconds << " s");
        std::string out;
        MinutesSecondsText(c.minutes, c.seconds, out);
        EXPECT_EQ(out, c.padded);
        UnpaddedMinutesSecondsText(c.minutes, c.seconds, out);
        EXPECT_EQ(out, c.unpadded);
    }
}

// Hundredths are cut off as well: 3599.999 s stays at 59 : 59 : 99, where rounding would carry
// through to the next minute. At 3600 s the minutes go on to 60.
TEST(LevelText, ElapsedTimeShowsMinutesSecondsAndHundredthsWithoutWrappingTheHour) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {{0, "00 : 00 : 00"}, {75.25, "01 : 15 : 25"}, {3599.999, "59 : 59 : 99"}, {3600, "60 : 00 : 00"}};
    for (const Case& c : cases) {
        std::string out;
        ElapsedText(SplitElapsed(c.seconds), out);
        EXPECT_EQ(out, c.text) << c.seconds;
    }
}

TEST(LevelText, KeysEndInTheUnpaddedLevelIndex) {
    EXPECT_EQ(IndexedKey(keys::kStar, 0), "Star0");
    EXPECT_EQ(IndexedKey(keys::kMinutes, 12), "TruckMinutes12");
}

// Taking a minute sets the seconds to 59 whatever the frame time, so 1:00 becomes 0:59 and not
// 0:59.98. The exact comparison with 58.5 holds because 59 and 0.5 have exact float values.
TEST(TimeLimit, AMinuteLastsFiftyNineSecondsAndOneFrameAndTheLimitEndsAtZero) {
    float minutes = 1, seconds = 0;
    EXPECT_EQ(StepTimeLimit(minutes, seconds, 0.02f), TimeLimitStep::MinuteTaken);
    EXPECT_EQ(minutes, 0);
    EXPECT_EQ(seconds, 59);
    EXPECT_FALSE(TimeLimitExpired(minutes, seconds));
    EXPECT_EQ(StepTimeLimit(minutes, seconds, 0.5f), TimeLimitStep::Counted);
    EXPECT_EQ(seconds, 58.5f);

    // 0.01 s less a frame of 0.02 s leaves the seconds below zero. The step still reports Counted,
    // so expiry has to be asked for separately.
    minutes = 0;
    seconds = 0.01f;
    EXPECT_EQ(StepTimeLimit(minutes, seconds, 0.02f), TimeLimitStep::Counted);
    EXPECT_TRUE(TimeLimitExpired(minutes, seconds)) << "expires in the frame the seconds cross zero";

    // With no minute left to take, the step reports Zeroed instead of starting another 59 seconds.
    minutes = 0;
    seconds = 0;
    EXPECT_EQ(StepTimeLimit(minutes, seconds, 0.02f), TimeLimitStep::Zeroed);
    EXPECT_TRUE(TimeLimitExpired(minutes, seconds));

    // A paused game steps with no frame time: nothing moves.
    minutes = 0;
    seconds = 30;
    StepTimeLimit(minutes, seconds, 0);
    EXPECT_EQ(seconds, 30);
}
