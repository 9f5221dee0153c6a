#include "host/runtime/HostState.h"

namespace engine {
namespace {
std::vector<HostState::Slot>& slots() {
    static std::vector<HostState::Slot> s;
    return s;
}
}  // namespace

HostState::HostState() {
    states_.reserve(slots().size());
    for (const Slot& slot : slots()) states_.push_back(slot.fresh());
}

HostState::~HostState() = default;

void HostState::Swap() {
    for (size_t i = 0; i < states_.size(); ++i) slots()[i].swap(states_[i].get());
}

bool HostState::Register(Slot slot) {
    slots().push_back(std::move(slot));
    return true;
}

}  // namespace engine
