#include "host/runtime/RoutineScheduler.h"

#include <algorithm>

#include "host/runtime/HostState.h"
#include "host/runtime/Time.h"
#include "host/scene/Component.h"
#include "host/scene/GameObject.h"

namespace engine {

RoutineScheduler& RoutineScheduler::Instance() {
    static RoutineScheduler s;
    return s;
}

namespace {
[[maybe_unused]] const bool registered = HostState::RegisterState(&RoutineScheduler::Instance);
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextId_++;
    rec->owner = owner.id();
    rec->top = h;
    rec->current = h;
    h.promise().record = rec.get();
    RoutineRecord& r = *rec;
    records_.push_back(std::move(rec));
    Resume(r);  // runs at once up to its first wait
    RoutineHandle handle{r.id};
    Collect();
    return handle;
}

void RoutineScheduler::Resume(RoutineRecord& r) {
    r.wait = WaitKind::None;
    r.condition = nullptr;
    r.running = true;
    ++depth_;
    r.current.resume();
    --depth_;
    r.running = false;
}

bool RoutineScheduler::OwnerAlive(const RoutineRecord& r) const {
    auto* c = static_cast<Component*>(Object::Find(r.owner));
    return c && c->gameObject() && !c->destroyRequested() && c->gameObject()->activeInHierarchy();
}

void RoutineScheduler::Stop(RoutineHandle h) {
    for (auto& r : records_)
        if (r->id == h.id) r->stopped = true;
    Collect();
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& r : records_)
        if (r->owner == owner.id()) r->stopped = true;
    Collect();
}

void RoutineScheduler::Clear() {
    for (auto& r : records_) r->stopped = true;
    Collect();
}

void RoutineScheduler::Collect() {
    if (depth_ > 0) return;
    // A routine that is running (it stopped itself, or its owner) is freed once it has suspended.
    for (auto it = records_.begin(); it != records_.end();) {
        RoutineRecord& r = **it;
        if ((r.finished || r.stopped) && !r.running) {
            r.top.destroy();
            it = records_.erase(it);
        } else {
            ++it;
        }
    }
}

void RoutineScheduler::RunWhere(WaitKind kind) {
    // Walk by id so routines started during the pass wait for the next one.
    uint64_t lastId = nextId_;
    ++depth_;
    for (size_t i = 0; i < records_.size(); ++i) {
        RoutineRecord* r = records_[i].get();
        if (r->id >= lastId || r->finished || r->stopped) continue;
        if (!OwnerAlive(*r)) {
            r->stopped = true;
            continue;
        }
        bool due = false;
        switch (r->wait) {
            case WaitKind::NextFrame: due = kind == WaitKind::NextFrame && r->frameSet < Time::frameCount(); break;
            // A microsecond of slack: a wait of n fixed steps ends on the n-th, whatever the float sums.
            case WaitKind::Seconds: due = kind == WaitKind::NextFrame && Time::timeAsDouble() >= r->until - 1e-6; break;
            case WaitKind::Until: due = kind == WaitKind::NextFrame && r->frameSet < Time::frameCount() && r->condition(); break;
            case WaitKind::EndOfFrame: due = kind == WaitKind::EndOfFrame; break;
            case WaitKind::FixedUpdate: due = kind == WaitKind::FixedUpdate; break;
            case WaitKind::None: break;
        }
        if (due) Resume(*r);
    }
    --depth_;
    Collect();
}

void RoutineScheduler::RunFixedUpdate() { RunWhere(WaitKind::FixedUpdate); }
void RoutineScheduler::RunFrame() { RunWhere(WaitKind::NextFrame); }
void RoutineScheduler::RunEndOfFrame() { RunWhere(WaitKind::EndOfFrame); }

}  // namespace engine
