#pragma once
// One registry of component, asset and plain-struct types. Each type lists, in its static Reflect function,
// its fields by their exact names, the named messages it handles and the operations that scene buttons and
// events may call. Scene files, `vantor check`, copying object trees and the CSV tracer all read from here.
//
//   class Foo : public engine::Component {
//   public:
//       float mass = 1;
//       void OnDamage(float amount);
//       static void Reflect(engine::TypeBuilder<Foo>& t) {
//           t.Field("mass", &Foo::mass);
//           t.Message("VantorDamage", &Foo::OnDamage);
//       }
//   };
//   VANTOR_REGISTER_COMPONENT(Foo)     // in Foo.cpp
//
// A number field may declare the values that make physical sense, once, where it is reflected; every file
// that sets it (scene, prefab, override, data asset) is checked against it, so a value that would make a
// flight NaN or meaningless is a located error before anything runs:
//       t.Field("Nb", &Rotor::Nb).Range(1, 16);
//
// Supported field types: float, double, int, bool, std::string, enums named with VANTOR_ENUM, Vector2,
// Vector3, Quaternion (Euler degrees in files), Color, AnimationCurve, std::vector of any of these,
// Handle<T> (a game object, transform or component by path), AssetRef<T>, and structs that have a Reflect.
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <typeinfo>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/assets/Asset.h"
#include "host/math/AnimationCurve.h"
#include "host/math/Color.h"
#include "host/math/Quaternion.h"
#include "host/math/Vector2.h"
#include "host/math/Vector3.h"
#include "host/reflect/NumberTable.h"
#include "host/reflect/TypeOf.h"
#include "host/reflect/Value.h"
#include "host/scene/GameObject.h"
#include "host/scene/Handle.h"

namespace YAML {
class Node;
}

namespace engine {

class LoadContext;
class GameObject;
class Component;
class TypeInfo;

// How one kind of field value is read from a file and inspected.
class FieldType {
public:
    virtual ~FieldType() = default;
    virtual std::string Name() const = 0;
    // Reports problems to ctx (with the node's line and column) and leaves the field as it was.
    virtual void Load(void* field, const YAML::Node& node, LoadContext& ctx) const = 0;
    // Every object reference inside the value (for remapping a copied tree).
    virtual void VisitRefs(void*, const std::function<void(ObjectId&)>&) const {}
    // Numbers, bools and enums read as a number (for traces and summaries).
    virtual bool ReadNumber(const void*, double&) const { return false; }
    // Reads the value from a list or table of numbers' texts when that gives exactly what Load gives from the
    // same list's nodes, with nothing to report; false, the field untouched, otherwise (Load then reads the
    // nodes and reports what is wrong, where it is).
    virtual bool LoadNumbers(void*, const NumberTable&) const { return false; }
    // Sets a number-like field (for input timelines and tests); false when the field is not one.
    virtual bool WriteNumber(void*, double) const { return false; }
};

struct FieldInfo {
    std::string name;
    const FieldType* type = nullptr;
    std::function<void*(void*)> access;  // from the object's own address to the field's
    // Valid values of a number field read from a file, both ends included; none unless declared.
    bool hasRange = false;
    double min = 0, max = 0;
};

struct MethodInfo {
    std::string name;
    std::function<void(void*, const Value&)> invoke;
};

enum class TypeKind { Component, Asset, Struct };

class TypeInfo {
public:
    std::string name;
    TypeKind kind = TypeKind::Component;
    // Resolved on use: the base may register after this type.
    const TypeInfo* (*base)() = nullptr;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> messages;
    std::vector<MethodInfo> operations;
    std::function<std::unique_ptr<Object>()> create;
    std::function<std::unique_ptr<Object>(const Object&)> clone;
    std::function<void*(Object*)> self;  // Object* -> address of the T
    // For assets read from non-YAML files (sounds, meshes): builds one from a full path; null if unset.
    std::function<std::shared_ptr<Asset>(const std::string& fullPath, std::string& error)> loadFile;

    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMessage(std::string_view messageName) const;
    const MethodInfo* FindOperation(std::string_view operationName) const;
    // Own fields after the base's, in declaration order.
    std::vector<const FieldInfo*> AllFields() const;
    bool IsA(const TypeInfo& other) const;

    // Convenience readers by field name on a live object of this type.
    bool ReadNumber(Object* o, std::string_view field, double& out) const;
    bool WriteNumber(Object* o, std::string_view field, double v) const;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();
    const TypeInfo* Find(std::string_view name) const;
    TypeInfo& Add(std::unique_ptr<TypeInfo> type);
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    // Closest registered name (for "did you mean" messages); empty when nothing is close.
    std::string Closest(std::string_view name, TypeKind kind) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> types_;
};


// Edit distance based suggestion among candidates; empty when none is close enough.
std::string ClosestName(std::string_view name, const std::vector<std::string>& candidates);

// ---- enumeration names ----
struct EnumEntry {
    const char* name;
    int value;
};
template <class E>
struct EnumTraits;  // specialised by VANTOR_ENUM
#define VANTOR_ENUM(E, ...)                                        \
    template <>                                                    \
    struct engine::EnumTraits<E> {                                 \
        static constexpr ::engine::EnumEntry entries[] = {__VA_ARGS__}; \
    }
template <class E>
const char* EnumName(E value) {
    for (const EnumEntry& e : EnumTraits<E>::entries)
        if (e.value == static_cast<int>(value)) return e.name;
    return "";
}
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::entries; };

// ---- non-template loaders behind the templates below (FieldTypes.cpp) ----
// A number's text that a number field takes as it is, with no problem to report (a plain decimal, finite and
// within float's range): its value. False for any other text, whose node the field's Load reads instead.
bool ReadPlainNumber(std::string_view text, double& out);
void LoadSequence(const YAML::Node& node, LoadContext& ctx, const std::function<void(size_t)>& resize,
                  const std::function<void(size_t, const YAML::Node&)>& each);
void LoadReference(ObjectId& id, const YAML::Node& node, LoadContext& ctx, Object* (*pick)(GameObject*),
                   const char* (*targetName)());
void LoadAsset(std::shared_ptr<const Asset>& out, const YAML::Node& node, LoadContext& ctx,
               const TypeInfo* (*type)());
void LoadEnum(int& value, const YAML::Node& node, LoadContext& ctx, std::span<const EnumEntry> entries,
              const char* enumName);
void LoadStruct(void* self, const TypeInfo& type, const YAML::Node& node, LoadContext& ctx);
// Reads a mapping of field names to values into an object of `type` (self is the T's address); unknown
// names are reported with the closest known one. Keys in skipKeys are left to the caller.
void LoadFields(void* self, const TypeInfo& type, const YAML::Node& node, LoadContext& ctx,
                std::initializer_list<std::string_view> skipKeys);

template <class F, class Enable = void>
struct FieldTypeFor;  // ::Get() -> const FieldType&

const FieldType& FloatFieldType();
const FieldType& DoubleFieldType();
const FieldType& IntFieldType();
const FieldType& BoolFieldType();
const FieldType& StringFieldType();
const FieldType& Vector2FieldType();
const FieldType& Vector3FieldType();
const FieldType& QuaternionFieldType();
const FieldType& ColorFieldType();
const FieldType& CurveFieldType();

template <> struct FieldTypeFor<float> { static const FieldType& Get() { return FloatFieldType(); } };
template <> struct FieldTypeFor<double> { static const FieldType& Get() { return DoubleFieldType(); } };
template <> struct FieldTypeFor<int> { static const FieldType& Get() { return IntFieldType(); } };
template <> struct FieldTypeFor<bool> { static const FieldType& Get() { return BoolFieldType(); } };
template <> struct FieldTypeFor<std::string> { static const FieldType& Get() { return StringFieldType(); } };
template <> struct FieldTypeFor<Vector2> { static const FieldType& Get() { return Vector2FieldType(); } };
template <> struct FieldTypeFor<Vector3> { static const FieldType& Get() { return Vector3FieldType(); } };
template <> struct FieldTypeFor<Quaternion> { static const FieldType& Get() { return QuaternionFieldType(); } };
template <> struct FieldTypeFor<Color> { static const FieldType& Get() { return ColorFieldType(); } };
template <> struct FieldTypeFor<AnimationCurve> { static const FieldType& Get() { return CurveFieldType(); } };

template <NamedEnum E>
struct FieldTypeFor<E> {
    struct Type final : FieldType {
        std::string Name() const override { return "enumeration"; }
        void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
            int v = static_cast<int>(*static_cast<E*>(f));
            LoadEnum(v, n, ctx, EnumTraits<E>::entries, "enumeration");
            *static_cast<E*>(f) = static_cast<E>(v);
        }
        bool ReadNumber(const void* f, double& out) const override {
            out = static_cast<double>(static_cast<int>(*static_cast<const E*>(f)));
            return true;
        }
        bool WriteNumber(void* f, double v) const override {
            *static_cast<E*>(f) = static_cast<E>(static_cast<int>(v));
            return true;
        }
    };
    static const FieldType& Get() {
        static const Type t;
        return t;
    }
};

template <class E>
struct FieldTypeFor<std::vector<E>> {
    struct Type final : FieldType {
        std::string Name() const override { return "list of " + FieldTypeFor<E>::Get().Name(); }
        void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
            auto& v = *static_cast<std::vector<E>*>(f);
            LoadSequence(
                n, ctx, [&](size_t size) { v.assign(size, E{}); },
                [&](size_t i, const YAML::Node& el) { FieldTypeFor<E>::Get().Load(&v[i], el, ctx); });
        }
        bool LoadNumbers(void* f, const NumberTable& table) const override {
            if constexpr (std::is_same_v<E, float> || std::is_same_v<E, double>) {
                if (table.HasRows()) return false;
                std::vector<E> read(table.numbers.size());
                for (size_t i = 0; i < read.size(); ++i) {
                    double d;
                    if (!ReadPlainNumber(table.numbers[i], d)) return false;
                    read[i] = static_cast<E>(d);
                }
                *static_cast<std::vector<E>*>(f) = std::move(read);
                return true;
            } else {
                return false;
            }
        }
        void VisitRefs(void* f, const std::function<void(ObjectId&)>& fn) const override {
            for (E& e : *static_cast<std::vector<E>*>(f)) FieldTypeFor<E>::Get().VisitRefs(&e, fn);
        }
    };
    static const FieldType& Get() {
        static const Type t;
        return t;
    }
};

template <class T>
struct FieldTypeFor<Handle<T>> {
    struct Type final : FieldType {
        static Object* Pick(GameObject* g) {
            if constexpr (std::is_same_v<T, GameObject>) return g;
            else return g->GetComponent<T>();
        }
        static const char* TargetName() {
            if constexpr (std::is_same_v<T, GameObject>) return "game object";
            else return TypeOf<T>() ? TypeOf<T>()->name.c_str() : "component";
        }
        std::string Name() const override { return std::string("reference to ") + TargetName(); }
        void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
            LoadReference(static_cast<Handle<T>*>(f)->rawId(), n, ctx, &Pick, &TargetName);
        }
        void VisitRefs(void* f, const std::function<void(ObjectId&)>& fn) const override {
            fn(static_cast<Handle<T>*>(f)->rawId());
        }
    };
    static const FieldType& Get() {
        static const Type t;
        return t;
    }
};

template <class T>
struct FieldTypeFor<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
    struct Type final : FieldType {
        static const TypeInfo* AssetType() { return TypeOf<T>(); }
        std::string Name() const override {
            return "asset " + (TypeOf<T>() ? TypeOf<T>()->name : std::string("?"));
        }
        void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
            std::shared_ptr<const Asset> a;
            LoadAsset(a, n, ctx, &AssetType);
            if (a) *static_cast<std::shared_ptr<const T>*>(f) = std::static_pointer_cast<const T>(a);
        }
    };
    static const FieldType& Get() {
        static const Type t;
        return t;
    }
};

template <class T>
concept ReflectedStruct = !std::is_base_of_v<Object, T> && requires { T::Reflect; };

template <class T>
struct TypeBuilder;

template <class T>
void RegisterStructType();

template <ReflectedStruct T>
struct FieldTypeFor<T> {
    struct Type final : FieldType {
        std::string Name() const override { return TypeOf<T>() ? TypeOf<T>()->name : "struct"; }
        void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
            LoadStruct(f, *TypeOf<T>(), n, ctx);
        }
        void VisitRefs(void* f, const std::function<void(ObjectId&)>& fn) const override {
            for (const FieldInfo* fi : TypeOf<T>()->AllFields()) fi->type->VisitRefs(fi->access(f), fn);
        }
    };
    static const FieldType& Get() {
        RegisterStructType<T>();
        static const Type t;
        return t;
    }
};

// ---- the builder each type's Reflect receives ----
// Registration runs once, at start-up, and never in a step: it is built small and kept apart from the code
// that runs every step ([[gnu::cold]]), so a run maps fewer pages of the program.
template <class T>
struct TypeBuilder {
    TypeInfo& info;

    template <class F>
    [[gnu::cold]] TypeBuilder& Field(const char* name, F T::*member) {
        info.fields.push_back(FieldInfo{name, &FieldTypeFor<F>::Get(),
                                        [member](void* self) -> void* { return &(static_cast<T*>(self)->*member); }});
        return *this;
    }
    // The valid values of the field declared just before (a number field), both ends included.
    [[gnu::cold]] TypeBuilder& Range(double min, double max) {
        if (!info.fields.empty()) {
            FieldInfo& f = info.fields.back();
            f.hasRange = true;
            f.min = min;
            f.max = max;
        }
        return *this;
    }
    // The field declared just before is one its object must hear of when written from outside (through
    // its address, as files and copies do): every access to it calls `touched` first, counted as a write.
    [[gnu::cold]] TypeBuilder& Touches(void (T::*touched)()) {
        if (!info.fields.empty()) {
            FieldInfo& f = info.fields.back();
            f.access = [inner = std::move(f.access), touched](void* self) -> void* {
                (static_cast<T*>(self)->*touched)();
                return inner(self);
            };
        }
        return *this;
    }
    // Handlers may take nothing, a float, an int, a bool, a string or a Value.
    template <class R, class... A>
    [[gnu::cold]] TypeBuilder& Message(const char* name, R (T::*method)(A...)) {
        info.messages.push_back(MethodInfo{name, Bind(method)});
        return *this;
    }
    template <class R, class... A>
    [[gnu::cold]] TypeBuilder& Operation(const char* name, R (T::*method)(A...)) {
        info.operations.push_back(MethodInfo{name, Bind(method)});
        return *this;
    }
    // Inherits the fields, messages and operations of a registered base type.
    template <class B>
    [[gnu::cold]] TypeBuilder& Base() {
        info.base = &TypeOf<B>;
        return *this;
    }

private:
    template <class R, class... A>
    static std::function<void(void*, const Value&)> Bind(R (T::*method)(A...)) {
        static_assert(sizeof...(A) <= 1, "handlers take at most one argument");
        return [method](void* self, const Value& v) {
            T* t = static_cast<T*>(self);
            if constexpr (sizeof...(A) == 0) {
                (void)v;
                (t->*method)();
            } else {
                using Arg = std::decay_t<std::tuple_element_t<0, std::tuple<A...>>>;
                if constexpr (std::is_same_v<Arg, Value>) (t->*method)(v);
                else if constexpr (std::is_same_v<Arg, float>) (t->*method)(v.AsFloat());
                else if constexpr (std::is_same_v<Arg, int>) (t->*method)(v.AsInt());
                else if constexpr (std::is_same_v<Arg, bool>) (t->*method)(v.AsBool());
                else if constexpr (std::is_same_v<Arg, std::string>) (t->*method)(v.AsString());
                else static_assert(sizeof(Arg) == 0, "unsupported handler argument");
            }
        };
    }
};

template <class T>
[[gnu::cold]] TypeInfo& RegisterType(const char* name, TypeKind kind) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->kind = kind;
    if constexpr (std::is_base_of_v<Object, T>) {
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
            info->create = [] { return std::unique_ptr<Object>(std::make_unique<T>()); };
        }
        if constexpr (std::is_copy_constructible_v<T> && !std::is_abstract_v<T>) {
            info->clone = [](const Object& o) { return std::unique_ptr<Object>(std::make_unique<T>(static_cast<const T&>(o))); };
        }
        info->self = [](Object* o) -> void* { return static_cast<T*>(o); };
    }
    TypeInfo& ref = TypeRegistry::Instance().Add(std::move(info));
    typeOfStorage<T> = &ref;
    TypeBuilder<T> builder{ref};
    T::Reflect(builder);
    return ref;
}

// Readable unqualified name of a C++ type ("ns::Outer::Inner" -> "Inner").
std::string ShortTypeName(const char* mangled);

template <class T>
[[gnu::cold]] void RegisterStructType() {
    static const std::string name = ShortTypeName(typeid(T).name());
    if (!TypeOf<T>()) RegisterType<T>(name.c_str(), TypeKind::Struct);
}

}  // namespace engine

#define VANTOR_REGISTER_COMPONENT(T) \
    [[maybe_unused]] static const ::engine::TypeInfo& vantorRegistered_##T = ::engine::RegisterType<T>(#T, ::engine::TypeKind::Component);
#define VANTOR_REGISTER_ASSET(T) \
    [[maybe_unused]] static const ::engine::TypeInfo& vantorRegistered_##T = ::engine::RegisterType<T>(#T, ::engine::TypeKind::Asset);
