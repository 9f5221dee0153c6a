#include "host/reflect/Reflect.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace engine {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry r;
    return r;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    for (const auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> type) {
    types_.push_back(std::move(type));
    return *types_.back();
}

std::string TypeRegistry::Closest(std::string_view name, TypeKind kind) const {
    std::vector<std::string> names;
    for (const auto& t : types_)
        if (t->kind == kind) names.push_back(t->name);
    return ClosestName(name, names);
}

static size_t EditDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> prev(b.size() + 1), cur(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (same ? 0 : 1)});
        }
        std::swap(prev, cur);
    }
    return prev[b.size()];
}

std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates) {
    std::string best;
    size_t bestDistance = SIZE_MAX;
    // Suggest only what is plausibly a typo: at most a third of the name wrong.
    size_t limit = std::max<size_t>(2, name.size() / 3);
    for (const std::string& c : candidates) {
        // The distance is at least the difference in length: skip the quadratic count when that is too far.
        size_t gap = name.size() > c.size() ? name.size() - c.size() : c.size() - name.size();
        if (gap > limit) continue;
        size_t d = EditDistance(name, c);
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return bestDistance <= limit ? best : std::string();
}

std::string ShortTypeName(const char* mangled) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base)
        if (const TypeInfo* b = base()) out = b->AllFields();
    for (const FieldInfo& f : fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    if (base)
        if (const TypeInfo* b = base()) return b->FindField(fieldName);
    return nullptr;
}

const MethodInfo* TypeInfo::FindMessage(std::string_view messageName) const {
    for (const MethodInfo& m : messages)
        if (m.name == messageName) return &m;
    if (base)
        if (const TypeInfo* b = base()) return b->FindMessage(messageName);
    return nullptr;
}

const MethodInfo* TypeInfo::FindOperation(std::string_view operationName) const {
    for (const MethodInfo& m : operations)
        if (m.name == operationName) return &m;
    if (base)
        if (const TypeInfo* b = base()) return b->FindOperation(operationName);
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::ReadNumber(Object* o, std::string_view field, double& out) const {
    const FieldInfo* f = FindField(field);
    return f && self && f->type->ReadNumber(f->access(self(o)), out);
}

bool TypeInfo::WriteNumber(Object* o, std::string_view field, double v) const {
    const FieldInfo* f = FindField(field);
    return f && self && f->type->WriteNumber(f->access(self(o)), v);
}

}  // namespace engine
