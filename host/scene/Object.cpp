#include "host/scene/Object.h"

#include <vector>

namespace engine {

struct ObjectTable {
    std::vector<Object::Slot> slots{Object::Slot{}};  // slot 0 stays empty: the null id
    std::vector<uint32_t> free;
    int live = 0;

    ObjectId Register(Object* o) {
        uint32_t index;
        if (!free.empty()) {
            index = free.back();
            free.pop_back();
        } else {
            index = static_cast<uint32_t>(slots.size());
            slots.push_back(Object::Slot{});
            Object::slots_ = slots.data();
            Object::slotCount_ = static_cast<uint32_t>(slots.size());
        }
        slots[index].object = o;
        ++live;
        return ObjectId{index, slots[index].generation};
    }

    void Unregister(ObjectId id) {
        Object::Slot& s = slots[id.index];
        s.object = nullptr;
        ++s.generation;
        free.push_back(id.index);
        --live;
    }
};

namespace {

// Never destroyed: objects held by other statics (cached assets) may outlive any static order.
ObjectTable& table() {
    static ObjectTable* t = new ObjectTable;
    return *t;
}

}  // namespace

Object::Object() : id_(table().Register(this)) {}
Object::Object(const Object&) : id_(table().Register(this)) {}

Object::~Object() { table().Unregister(id_); }

int Object::LiveCount() { return table().live; }

}  // namespace engine
