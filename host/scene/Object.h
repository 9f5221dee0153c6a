#pragma once
// Base of everything a handle can point at (game objects and components).
// Each live object owns a slot in one table; a slot's generation grows when its object dies, so a stale
// id never resolves, and a reused slot never aliases an old object.
#include <cstdint>

namespace engine {

struct ObjectId {
    uint32_t index = 0;  // 0 is the null id
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return index != 0; }
};

class Object {
public:
    Object();
    // A copy is a new object with its own id.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId id() const { return id_; }
    // Null when the id is null or its object has gone. Inline: every handle access comes through here.
    static Object* Find(ObjectId id) {
        if (!id || id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    static int LiveCount();

private:
    friend struct ObjectTable;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    // The table's storage as it is now (it moves only when the table grows).
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
    ObjectId id_;
};

}  // namespace engine
