// Several simulations in one process: each one's clocks, input, preferences and routines stay its own.
#include <gtest/gtest.h>

#include "host/input/Input.h"
#include "host/prefs/Prefs.h"
#include "host/runtime/HostState.h"
#include "host/runtime/Runtime.h"
#include "host/runtime/Time.h"

namespace engine {
namespace {

TEST(HostState, SwapsEveryModuleStateInAndOut) {
    Input::Reset();
    Prefs::SetVolatile(true);
    Prefs::SetInt("HostStateOuter", 1);
    Input::SetAxis("Throttle", -0.5f);
    Time::timeScale = 1.0f;

    HostState other;
    other.Swap();
    // Fresh: nothing of the outer state shows.
    EXPECT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(Prefs::HasKey("HostStateOuter"));
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), -1.0f) << "a fresh throttle lever is closed";
    Prefs::SetVolatile(true);
    Prefs::SetInt("HostStateInner", 2);
    Input::SetAxis("Throttle", 0.75f);
    Time::timeScale = 0.25f;
    {
        Runtime inner;
        inner.RunFor(0.1f);
        EXPECT_EQ(Runtime::Current(), &inner);
        other.Swap();  // out, with a runtime alive inside
        EXPECT_NE(Runtime::Current(), &inner);
        EXPECT_EQ(Time::timeScale, 1.0f);
        EXPECT_EQ(Prefs::GetInt("HostStateOuter"), 1);
        EXPECT_FALSE(Prefs::HasKey("HostStateInner"));
        EXPECT_EQ(Input::GetAxisRaw("Throttle"), -0.5f);
        other.Swap();  // and back: as it was left
        EXPECT_EQ(Runtime::Current(), &inner);
        EXPECT_EQ(Time::frameCount(), 5);
    }
    EXPECT_EQ(Prefs::GetInt("HostStateInner"), 2);
    EXPECT_EQ(Input::GetAxisRaw("Throttle"), 0.75f);
    other.Swap();
    EXPECT_EQ(Prefs::GetInt("HostStateOuter"), 1);
    Prefs::DeleteKey("HostStateOuter");
    Input::Reset();
}

// Two fresh states go through the same changes; an InputName read in both must read each one's own values,
// never the entries it found in the other.
TEST(HostState, AnInputNameReadsTheLiveStatesOwnValues) {
    const InputName throttle{"Throttle"};
    HostState first, second;
    first.Swap();
    Input::SetAxis("Throttle", 0.25f);
    EXPECT_EQ(Input::GetAxis(throttle), 0.25f);
    first.Swap();
    second.Swap();
    Input::SetAxis("Throttle", 0.75f);
    EXPECT_EQ(Input::GetAxis(throttle), 0.75f);
    second.Swap();
    first.Swap();
    EXPECT_EQ(Input::GetAxis(throttle), 0.25f);
    first.Swap();
}

}  // namespace
}  // namespace engine
