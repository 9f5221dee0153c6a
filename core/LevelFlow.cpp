#include "core/LevelFlow.h"

namespace vantor {
namespace {
LevelFlowHandler* g_handler = nullptr;
}

void SetLevelFlowHandler(LevelFlowHandler* handler) { g_handler = handler; }
LevelFlowHandler* GetLevelFlowHandler() { return g_handler; }

}  // namespace vantor
