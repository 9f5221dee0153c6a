#pragma once
// How toolkit components end a level attempt without knowing the game. The game's level flow registers a
// handler while its scene lives; a plain flight scene has none, and a loss is then only logged by the caller.
//
// Two calls because they mean different things to a level:
//   - ShowFailurePanel(): show the failure panel only; the attempt's state and the preferences stay as they are
//     (a destroyed munition-kind health component asks for this);
//   - AircraftDestroyed(): the player's aircraft is lost; the attempt ends as failed (once, however often it is
//     called) and the failure panel shows.
namespace vantor {

class LevelFlowHandler {
public:
    virtual ~LevelFlowHandler() = default;
    virtual void ShowFailurePanel() = 0;
    virtual void AircraftDestroyed() = 0;
};

// One handler at a time (the level scene's); registering nullptr clears it. A handler must clear itself
// before it is destroyed.
void SetLevelFlowHandler(LevelFlowHandler* handler);
LevelFlowHandler* GetLevelFlowHandler();

}  // namespace vantor
