#include "core/LevelFlow.h"

#include "host/runtime/HostState.h"

namespace vantor {
namespace {
LevelFlowHandler* g_handler = nullptr;
// Each simulation's level registers its own handler.
[[maybe_unused]] const bool registered = engine::HostState::Register(
    {[] { return std::shared_ptr<void>(std::make_shared<LevelFlowHandler*>(nullptr)); },
     [](void* other) { std::swap(g_handler, *static_cast<LevelFlowHandler**>(other)); }});
}

void SetLevelFlowHandler(LevelFlowHandler* handler) { g_handler = handler; }
LevelFlowHandler* GetLevelFlowHandler() { return g_handler; }

}  // namespace vantor
