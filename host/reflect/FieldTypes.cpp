// How the basic field types are read from YAML.
#include <yaml-cpp/yaml.h>

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>

#include "host/assets/AssetDatabase.h"
#include "host/reflect/LoadContext.h"
#include "host/reflect/Reflect.h"
#include "host/scene/GameObject.h"

namespace engine {

std::string LoadProblem::ToString() const {
    return file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message;
}

void LoadContext::Error(const YAML::Node& at, const std::string& message) {
    YAML::Mark m = at.Mark();
    Error(m.line >= 0 ? m.line + 1 : 0, m.column >= 0 ? m.column + 1 : 0, message);
}

void LoadContext::Error(int line, int column, const std::string& message) {
    if (problems) problems->push_back(LoadProblem{file, line, column, message});
}

namespace {

// A plain decimal ("-12", "0.5", "1.25e-3"): the bulk of a data file. yaml-cpp's conversion streams it into
// a double, which hands the same digits to strtod; std::from_chars rounds correctly too, so the value is the
// same bit for bit, without the stream. False for anything else (signs, spaces, .inf, out of range), which
// goes through yaml-cpp as before.
bool ReadDecimal(std::string_view s, double& out) {
    const char* p = s.data();
    const char* end = p + s.size();
    const char* at = p + (p != end && *p == '-');
    auto digits = [&] {
        const char* from = at;
        while (at != end && *at >= '0' && *at <= '9') ++at;
        return at != from;
    };
    bool whole = digits();
    bool fraction = at != end && *at == '.' && (++at, digits());
    if (!whole && !fraction) return false;
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        if (at != end && (*at == '+' || *at == '-')) ++at;
        if (!digits()) return false;
    }
    if (at != end) return false;
    auto [last, ec] = std::from_chars(p, end, out);
    return ec == std::errc() && last == end;
}

// The numbers ReadScalarNumber accepts: no overflow to infinity or NaN reaches the physics.
bool InNumberRange(double v) { return std::isfinite(v) && std::fabs(v) <= FLT_MAX; }

bool ReadScalarNumber(const YAML::Node& n, LoadContext& ctx, double& out, const char* what) {
    if (!n.IsScalar()) {
        ctx.Error(n, std::string("expected ") + what);
        return false;
    }
    try {
        if (!ReadDecimal(n.Scalar(), out)) out = n.as<double>();
    } catch (const YAML::Exception&) {
        ctx.Error(n, std::string("expected ") + what + ", found '" + n.Scalar() + "'");
        return false;
    }
    // Infinities and NaN, and numbers past float's range (which become infinite), would reach the physics.
    if (!InNumberRange(out)) {
        ctx.Error(n, std::string("expected ") + what + " (finite), found '" + n.Scalar() + "'");
        return false;
    }
    return true;
}

bool ReadFloats(const YAML::Node& n, LoadContext& ctx, float* out, size_t minCount, size_t maxCount,
                const char* what) {
    if (!n.IsSequence() || n.size() < minCount || n.size() > maxCount) {
        ctx.Error(n, std::string("expected ") + what);
        return false;
    }
    float tmp[4];
    for (size_t i = 0; i < n.size(); ++i) {
        double d;
        if (!ReadScalarNumber(n[i], ctx, d, "a number")) return false;
        tmp[i] = static_cast<float>(d);
    }
    for (size_t i = 0; i < n.size(); ++i) out[i] = tmp[i];
    return true;
}

template <class N>
struct NumberType final : FieldType {
    const char* name;
    explicit NumberType(const char* n) : name(n) {}
    std::string Name() const override { return name; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        double d;
        if (!ReadScalarNumber(n, ctx, d, std::is_integral_v<N> ? "a whole number" : "a number")) return;
        if constexpr (std::is_integral_v<N>) {
            if (d != std::floor(d)) {
                ctx.Error(n, "expected a whole number, found '" + n.Scalar() + "'");
                return;
            }
            // Casting a number the type cannot hold is undefined.
            if (d < static_cast<double>(std::numeric_limits<N>::min()) ||
                d > static_cast<double>(std::numeric_limits<N>::max())) {
                ctx.Error(n, "whole number " + n.Scalar() + " is out of range");
                return;
            }
        }
        *static_cast<N*>(f) = static_cast<N>(d);
    }
    bool ReadNumber(const void* f, double& out) const override {
        out = static_cast<double>(*static_cast<const N*>(f));
        return true;
    }
    bool WriteNumber(void* f, double v) const override {
        if constexpr (std::is_integral_v<N>) {
            if (!(v >= static_cast<double>(std::numeric_limits<N>::min()) &&
                  v <= static_cast<double>(std::numeric_limits<N>::max())))
                return false;
        }
        *static_cast<N*>(f) = static_cast<N>(v);
        return true;
    }
};

struct BoolType final : FieldType {
    std::string Name() const override { return "bool"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        try {
            if (n.IsScalar()) {
                *static_cast<bool*>(f) = n.as<bool>();
                return;
            }
        } catch (const YAML::Exception&) {
        }
        ctx.Error(n, "expected true or false" + (n.IsScalar() ? ", found '" + n.Scalar() + "'" : std::string()));
    }
    bool ReadNumber(const void* f, double& out) const override {
        out = *static_cast<const bool*>(f) ? 1.0 : 0.0;
        return true;
    }
    bool WriteNumber(void* f, double v) const override {
        *static_cast<bool*>(f) = v != 0.0;
        return true;
    }
};

struct StringType final : FieldType {
    std::string Name() const override { return "text"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        if (n.IsNull()) {
            static_cast<std::string*>(f)->clear();
        } else if (n.IsScalar()) {
            *static_cast<std::string*>(f) = n.Scalar();
        } else {
            ctx.Error(n, "expected text");
        }
    }
};

struct Vector2Type final : FieldType {
    std::string Name() const override { return "Vector2"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        float v[2];
        if (ReadFloats(n, ctx, v, 2, 2, "a vector [x, y]")) *static_cast<Vector2*>(f) = {v[0], v[1]};
    }
};

struct Vector3Type final : FieldType {
    std::string Name() const override { return "Vector3"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        float v[3];
        if (ReadFloats(n, ctx, v, 3, 3, "a vector [x, y, z]")) *static_cast<Vector3*>(f) = {v[0], v[1], v[2]};
    }
};

struct QuaternionType final : FieldType {
    std::string Name() const override { return "rotation"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        float v[3];
        if (ReadFloats(n, ctx, v, 3, 3, "Euler angles [x, y, z] in degrees"))
            *static_cast<Quaternion*>(f) = Quaternion::Euler(v[0], v[1], v[2]);
    }
};

struct ColorType final : FieldType {
    std::string Name() const override { return "colour"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        float v[4] = {0, 0, 0, 1};
        if (ReadFloats(n, ctx, v, 3, 4, "a colour [r, g, b] or [r, g, b, a]"))
            *static_cast<Color*>(f) = {v[0], v[1], v[2], v[3]};
    }
};

struct CurveType final : FieldType {
    std::string Name() const override { return "curve"; }
    void Load(void* f, const YAML::Node& n, LoadContext& ctx) const override {
        if (!n.IsSequence()) {
            ctx.Error(n, "expected a curve: a list of keys [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        AnimationCurve curve;
        for (const YAML::Node& key : n) {
            float k[4] = {0, 0, 0, 0};
            if (!key.IsSequence() || (key.size() != 2 && key.size() != 4)) {
                ctx.Error(key, "expected a key [time, value] or [time, value, inTangent, outTangent]");
                return;
            }
            double time, value;
            if (!ReadScalarNumber(key[0], ctx, time, "a key time") || !ReadScalarNumber(key[1], ctx, value, "a key value"))
                return;
            k[0] = static_cast<float>(time);
            k[1] = static_cast<float>(value);
            // Tangents may be infinite (a stepped segment), never NaN.
            for (size_t i = 2; i < key.size(); ++i) {
                try {
                    k[i] = key[i].as<float>();
                } catch (const YAML::Exception&) {
                    k[i] = NAN;
                }
                if (std::isnan(k[i])) {
                    ctx.Error(key[i], "expected a tangent (a number or .inf), found '" + key[i].Scalar() + "'");
                    return;
                }
            }
            if (!curve.AddKey(Keyframe{k[0], k[1], k[2], k[3]})) {
                ctx.Error(key, "two keys share the time " + key[0].Scalar());
                return;
            }
        }
        *static_cast<AnimationCurve*>(f) = std::move(curve);
    }
    // A table of [time, value] rows; keys with tangents are read from their nodes.
    bool LoadNumbers(void* f, const NumberTable& table) const override {
        if (!table.HasRows()) return false;
        AnimationCurve curve;
        size_t from = 0;
        for (size_t end : table.rowEnds) {
            double time, value;
            if (end - from != 2 || !ReadPlainNumber(table.numbers[from], time) ||
                !ReadPlainNumber(table.numbers[from + 1], value))
                return false;
            if (!curve.AddKey(Keyframe{static_cast<float>(time), static_cast<float>(value), 0, 0})) return false;
            from = end;
        }
        *static_cast<AnimationCurve*>(f) = std::move(curve);
        return true;
    }
};

// "FILE:LINE:COL: message" back into its parts; false for a message without a location.
bool ParseLocated(const std::string& line, LoadProblem& p) {
    for (size_t colon = line.find(':'); colon != std::string::npos; colon = line.find(':', colon + 1)) {
        int l = 0, c = 0, used = 0;
        if (std::sscanf(line.c_str() + colon, ":%d:%d: %n", &l, &c, &used) == 2 && used > 0) {
            p = LoadProblem{line.substr(0, colon), l, c, line.substr(colon + static_cast<size_t>(used))};
            return colon > 0;
        }
    }
    return false;
}

std::string FormatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

bool ReadPlainNumber(std::string_view text, double& out) { return ReadDecimal(text, out) && InNumberRange(out); }

const FieldType& FloatFieldType() { static const NumberType<float> t("float"); return t; }
const FieldType& DoubleFieldType() { static const NumberType<double> t("double"); return t; }
const FieldType& IntFieldType() { static const NumberType<int> t("int"); return t; }
const FieldType& BoolFieldType() { static const BoolType t; return t; }
const FieldType& StringFieldType() { static const StringType t; return t; }
const FieldType& Vector2FieldType() { static const Vector2Type t; return t; }
const FieldType& Vector3FieldType() { static const Vector3Type t; return t; }
const FieldType& QuaternionFieldType() { static const QuaternionType t; return t; }
const FieldType& ColorFieldType() { static const ColorType t; return t; }
const FieldType& CurveFieldType() { static const CurveType t; return t; }

void LoadSequence(const YAML::Node& node, LoadContext& ctx, const std::function<void(size_t)>& resize,
                  const std::function<void(size_t, const YAML::Node&)>& each) {
    if (node.IsNull()) {
        resize(0);
        return;
    }
    if (!node.IsSequence()) {
        ctx.Error(node, "expected a list");
        return;
    }
    resize(node.size());
    for (size_t i = 0; i < node.size(); ++i) each(i, node[i]);
}

void LoadReference(ObjectId& id, const YAML::Node& node, LoadContext& ctx, Object* (*pick)(GameObject*),
                   const char* (*targetName)()) {
    if (node.IsNull()) {
        id = {};
        return;
    }
    if (!node.IsScalar()) {
        ctx.Error(node, std::string("expected the path of an object holding a ") + targetName());
        return;
    }
    if (!ctx.references) {
        ctx.Error(node, "object references are not allowed here");
        return;
    }
    YAML::Mark m = node.Mark();
    ctx.references->push_back(
        PendingReference{&id, node.Scalar(), ctx.root, ctx.file, m.line + 1, m.column + 1, pick, targetName});
}

void LoadAsset(std::shared_ptr<const Asset>& out, const YAML::Node& node, LoadContext& ctx,
               const TypeInfo* (*type)()) {
    if (node.IsNull()) {
        out.reset();
        return;
    }
    if (!node.IsScalar()) {
        ctx.Error(node, "expected an asset path under assets/");
        return;
    }
    const TypeInfo* t = type();
    if (!t) {
        ctx.Error(node, "asset type is not registered");
        return;
    }
    std::string error;
    out = AssetDatabase::Instance().Load(*t, node.Scalar(), error);
    if (out) return;
    // Problems inside the asset's own file are reported where they are ("FILE:LINE:COL: message" lines).
    std::istringstream lines(error);
    for (std::string line; std::getline(lines, line);) {
        LoadProblem p;
        if (ParseLocated(line, p) && ctx.problems) ctx.problems->push_back(std::move(p));
        else ctx.Error(node, line);
    }
}

void LoadEnum(int& value, const YAML::Node& node, LoadContext& ctx, std::span<const EnumEntry> entries,
              const char*) {
    std::vector<std::string> names;
    for (const EnumEntry& e : entries) names.push_back(e.name);
    auto list = [&] {
        std::string s;
        for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
        return s;
    };
    if (!node.IsScalar()) {
        ctx.Error(node, "expected one of: " + list());
        return;
    }
    for (const EnumEntry& e : entries)
        if (node.Scalar() == e.name) {
            value = e.value;
            return;
        }
    std::string closest = ClosestName(node.Scalar(), names);
    ctx.Error(node, "unknown value '" + node.Scalar() + "'" +
                        (closest.empty() ? "" : " (did you mean '" + closest + "'?)") + "; expected one of: " + list());
}

void LoadFields(void* self, const TypeInfo& type, const YAML::Node& node, LoadContext& ctx,
                std::initializer_list<std::string_view> skipKeys) {
    if (!node.IsMap()) {
        ctx.Error(node, "expected the fields of " + type.name);
        return;
    }
    // One dereference per entry: yaml-cpp's iterator builds its key-value pair anew on every '->'.
    for (const auto& entry : node) {
        const YAML::Node& keyNode = entry.first;
        const YAML::Node& value = entry.second;
        const std::string& key = keyNode.Scalar();
        bool skip = false;
        for (std::string_view s : skipKeys) skip = skip || key == s;
        if (skip) continue;
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            std::vector<std::string> names;
            for (const FieldInfo* fi : type.AllFields()) names.push_back(fi->name);
            std::string closest = ClosestName(key, names);
            ctx.Error(keyNode, "unknown field '" + key + "' on " + type.name +
                                   (closest.empty() ? "" : " (did you mean '" + closest + "'?)"));
            continue;
        }
        size_t problemsBefore = ctx.problems ? ctx.problems->size() : 0;
        void* field = f->access(self);
        f->type->Load(field, value, ctx);
        bool loaded = !ctx.problems || ctx.problems->size() == problemsBefore;
        double v;
        if (loaded && f->hasRange && f->type->ReadNumber(field, v) && !(v >= f->min && v <= f->max))
            ctx.Error(value, key + " is " + value.Scalar() + "; expected " + FormatNumber(f->min) + " to " +
                                 FormatNumber(f->max));
    }
}

void LoadStruct(void* self, const TypeInfo& type, const YAML::Node& node, LoadContext& ctx) {
    LoadFields(self, type, node, ctx, {});
}

}  // namespace engine
