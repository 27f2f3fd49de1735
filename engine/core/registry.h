// The component registry: every component type declares its authored fields and the
// operations callable by name (animation events, input handlers, bound events) once.
//
//   // unit_jump.h, inside the class:
//   FL_COMPONENT(UnitJump)
//   // unit_jump.cpp:
//   FL_DESCRIBE(UnitJump) {
//       type.Field("jumpIterationsNumDefault", &UnitJump::jumpIterationsNumDefault)
//           .Op("OnJump", &UnitJump::OnJump)
//           .Op("AE_AddJumpForce", &UnitJump::AE_AddJumpForce);
//   }
//
// Plain records (data assets, nested settings) use FL_RECORD / FL_DESCRIBE_RECORD the same way.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/entity.h"
#include "engine/core/layers.h"
#include "engine/core/math.h"

namespace fl {

using Json = nlohmann::json;

// A load failure: the message names the file, the entity, the component and the field.
class LoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The argument of an operation called by name.
using OpArg = std::variant<std::monostate, bool, int, float, std::string, Vec2, Entity*>;
OpArg OpArgFromJson(const Json& j);

// Where a value is being read: used for error messages and for entity references, which
// resolve after the whole tree exists.
// One entity tree being built as its templates expand, shared by the contexts of every
// template it uses so the count covers the whole tree (see kMaxBuiltEntities).
struct BuildCount {
    std::string file;        // the file the build started from
    size_t entities = 0;     // made so far
    Entity* root = nullptr;  // the first one made: the root of the whole tree
};

class LoadContext {
public:
    std::string file;
    std::shared_ptr<BuildCount> build;  // made by the first node built
    std::string templateChain;          // templates expanding here, outermost first ("A > B")
    std::string where;   // "entity Hero / component UnitJump / field jumpSpeed"
    Entity* root = nullptr;     // root of the tree being built (paths are relative to it)
    Entity* current = nullptr;  // entity being built

    std::string Describe(const std::string& field) const;
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const;
    // Queue a reference to resolve once the tree is complete.
    void Defer(std::function<void()> fixup) { fixups.push_back(std::move(fixup)); }
    void RunFixups();
    // "" or "." = the root; "A/B" = path of names under the root; "/Name" = any entity in
    // the world with that name; "../X" walks up from the current entity.
    Entity* ResolvePath(const std::string& path) const;

private:
    std::vector<std::function<void()>> fixups;
};

// Enum names: specialise EnumNames<T>::Get() returning {name, value} pairs.
template <class T>
struct EnumNames;
template <class T, class = void>
struct HasEnumNames : std::false_type {};
template <class T>
struct HasEnumNames<T, std::void_t<decltype(EnumNames<T>::Get())>> : std::true_type {};

template <class T>
const char* EnumToString(T value) {
    for (auto& [n, v] : EnumNames<T>::Get())
        if (static_cast<T>(v) == value) return n;
    return "?";
}
template <class T>
bool EnumFromString(const std::string& s, T& out) {
    for (auto& [n, v] : EnumNames<T>::Get())
        if (s == n) {
            out = static_cast<T>(v);
            return true;
        }
    return false;
}

// A list of authored calls ("wiring"): each names an entity, a component type, an
// operation and an optional argument; Invoke calls them in order.
struct BoundCall {
    Entity* target = nullptr;
    std::string component;  // type name; "" = every component that has the operation
    std::string operation;
    OpArg argument;
};
class BoundEvent {
public:
    std::vector<BoundCall> calls;
    void Invoke() const;
    void AddCall(BoundCall c) { calls.push_back(std::move(c)); }
    bool Empty() const { return calls.empty(); }
};

// Asset loading by name. Specialise AssetLoader<T> with
//   static std::shared_ptr<T> Load(const std::string& name);   // throws LoadError
// Records declared with FL_RECORD load from content/data/NAME.json without one.
template <class T, class = void>
struct AssetLoader;

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx)> read;
    std::function<void(const void* object, Json& out)> write;  // for records written back as JSON
};

struct OpInfo {
    std::string name;
    std::function<void(Component* c, const OpArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    const FieldInfo* FindField(const std::string& n) const;
    const OpInfo* FindOp(const std::string& n) const;
};

class Registry {
public:
    static Registry& Get();
    TypeInfo& Add(const std::string& name, std::type_index type);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    const TypeInfo* Of(const Component& c) const;
    std::vector<std::string> Names() const;

    // Reads `fields` (a JSON object of name → value) into the component; unknown names fail.
    static void ApplyFields(Component& c, const Json& fields, LoadContext& ctx);
    // Calls `op` on every component of `e` whose type registers it; returns how many ran.
    static int SendOp(Entity& e, const std::string& op, const OpArg& arg = {});
    static bool CallOp(Component& c, const std::string& op, const OpArg& arg = {});

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> byName;
    std::map<std::type_index, TypeInfo*> byType;
    // Of() answers from here after the first time: names compared once per type, not on
    // every event an animation or a control sends.
    mutable std::unordered_map<const std::type_info*, const TypeInfo*> byTypeInfo;
};

// ---- reading values -------------------------------------------------------------------

template <class T>
struct RecordDescriptor;  // defined by FL_RECORD

template <class T, class = void>
struct IsRecord : std::false_type {};
template <class T>
struct IsRecord<T, std::void_t<decltype(T::DescribeRecord)>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

template <class T>
class RecordBuilder;

void ReadBasic(const Json& j, bool& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, int& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, float& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, double& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, std::string& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, Vec2& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, Vec3& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, Color& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, LayerMask& out, LoadContext& ctx, const std::string& f);
void ReadBasic(const Json& j, BoundEvent& out, LoadContext& ctx, const std::string& f);
void ReadEntityRef(const Json& j, Entity*& out, LoadContext& ctx, const std::string& f);
// The same path, held by a reference that turns null when the entity is freed.
void ReadEntityRef(const Json& j, EntityRef& out, LoadContext& ctx, const std::string& f);
void WriteBasic(bool v, Json& out);
void WriteBasic(int v, Json& out);
void WriteBasic(float v, Json& out);
void WriteBasic(double v, Json& out);
void WriteBasic(const std::string& v, Json& out);
void WriteBasic(Vec2 v, Json& out);
void WriteBasic(Vec3 v, Json& out);
void WriteBasic(Color v, Json& out);

// What the templates below ask of a JSON value, out of line: a unit that declares or
// describes a component then never parses the JSON library itself.
bool JsonIsNull(const Json& j);
bool JsonIsString(const Json& j);
bool JsonIsArray(const Json& j);
bool JsonIsObject(const Json& j);
const std::string& JsonString(const Json& j);  // only for a string
bool JsonIntegerInt(const Json& j, int& out);  // a JSON integer within int's range
size_t JsonSize(const Json& j);
const Json& JsonElement(const Json& j, size_t i);
void JsonForEachMember(const Json& j, const std::function<void(const std::string& key, const Json& value)>& f);
void JsonSetArray(Json& j);
Json& JsonAppend(Json& j);
void JsonSetObject(Json& j);
Json& JsonMember(Json& j, const std::string& key);
void JsonSetNull(Json& j);

template <class T>
void ReadValue(const Json& j, T& out, LoadContext& ctx, const std::string& f);

template <class T>
void WriteValue(const T& v, Json& out);
// The value as a JSON document (J stays Json; it keeps this usable where the library is
// only declared).
template <class T, class J = Json>
J WriteValue(const T& v) {
    J out;
    WriteValue(v, out);
    return out;
}

template <class T>
void ReadRecord(const Json& j, T& out, LoadContext& ctx, const std::string& f);

template <class T>
void ReadValue(const Json& j, T& out, LoadContext& ctx, const std::string& f) {
    if constexpr (std::is_enum_v<T>) {
        if constexpr (HasEnumNames<T>::value) {
            if (JsonIsString(j)) {
                if (!EnumFromString(JsonString(j), out)) ctx.Fail(f, "unknown value \"" + JsonString(j) + "\"");
                return;
            }
        }
        int v = 0;
        if (!JsonIntegerInt(j, v)) ctx.Fail(f, "expected an enum name or integer");
        out = static_cast<T>(v);
    } else if constexpr (std::is_same_v<T, Entity*> || std::is_same_v<T, EntityRef>) {
        ReadEntityRef(j, out, ctx, f);
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Component, std::remove_pointer_t<T>>) {
        // A component on the referenced entity.
        using C = std::remove_pointer_t<T>;
        if (JsonIsNull(j)) { out = nullptr; return; }
        if (!JsonIsString(j)) ctx.Fail(f, "expected an entity path");
        std::string path = JsonString(j);
        T* target = &out;
        std::string where = ctx.Describe(f);
        Entity* cur = ctx.current;
        Entity* root = ctx.root;
        ctx.Defer([target, path, where, cur, root]() {
            LoadContext scope;
            scope.current = cur;
            scope.root = root;
            Entity* e = scope.ResolvePath(path);
            if (!e) throw LoadError(where + ": no entity at path \"" + path + "\"");
            *target = e->GetComponent<C>();
            if (!*target) throw LoadError(where + ": entity \"" + path + "\" has no such component");
        });
    } else if constexpr (IsShared<T>::value) {
        using A = typename T::element_type;
        if (JsonIsNull(j) || (JsonIsString(j) && JsonString(j).empty())) { out.reset(); return; }
        if constexpr (IsRecord<A>::value) {
            if (JsonIsObject(j)) {  // inline record
                auto rec = std::make_shared<A>();
                ReadRecord(j, *rec, ctx, f);
                out = rec;
                return;
            }
        }
        if (!JsonIsString(j)) ctx.Fail(f, "expected an asset name");
        try {
            out = AssetLoader<A>::Load(JsonString(j));
        } catch (const LoadError& e) {
            ctx.Fail(f, e.what());
        }
    } else if constexpr (IsVector<T>::value) {
        if (!JsonIsArray(j)) ctx.Fail(f, "expected a list");
        out.clear();
        out.resize(JsonSize(j));
        for (size_t i = 0; i < out.size(); ++i) ReadValue(JsonElement(j, i), out[i], ctx, f + "[" + std::to_string(i) + "]");
    } else if constexpr (IsArray<T>::value) {
        if (!JsonIsArray(j) || JsonSize(j) != out.size()) ctx.Fail(f, "expected a list of " + std::to_string(out.size()));
        for (size_t i = 0; i < out.size(); ++i) ReadValue(JsonElement(j, i), out[i], ctx, f + "[" + std::to_string(i) + "]");
    } else if constexpr (IsRecord<T>::value) {
        ReadRecord(j, out, ctx, f);
    } else {
        ReadBasic(j, out, ctx, f);
    }
}

template <class T>
void WriteValue(const T& v, Json& out) {
    if constexpr (std::is_enum_v<T>) {
        WriteBasic(static_cast<int>(v), out);
    } else if constexpr (IsVector<T>::value || IsArray<T>::value) {
        JsonSetArray(out);
        for (auto& x : v) WriteValue(x, JsonAppend(out));
    } else if constexpr (IsRecord<T>::value) {
        JsonSetObject(out);
        RecordBuilder<T> b;
        T::DescribeRecord(b);
        for (auto& fi : b.fields)
            if (fi.write) fi.write(&v, JsonMember(out, fi.name));
    } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                         std::is_same_v<T, double> || std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                         std::is_same_v<T, Vec3> || std::is_same_v<T, Color>) {
        WriteBasic(v, out);
    } else {
        JsonSetNull(out);  // references are not written back
    }
}

template <class Owner, class Self>
class FieldBuilderBase {
public:
    std::vector<FieldInfo> fields;

    template <class M>
    Self& Field(const std::string& name, M Owner::*member) {
        FieldInfo fi;
        fi.name = name;
        fi.read = [member, name](void* obj, const Json& j, LoadContext& ctx) {
            ReadValue(j, Self::Cast(obj)->*member, ctx, name);
        };
        fi.write = [member](const void* obj, Json& out) {
            WriteValue(Self::Cast(const_cast<void*>(obj))->*member, out);
        };
        fields.push_back(std::move(fi));
        return static_cast<Self&>(*this);
    }
};

template <class T>
class RecordBuilder : public FieldBuilderBase<T, RecordBuilder<T>> {
public:
    static T* Cast(void* obj) { return static_cast<T*>(obj); }
};

template <class T>
void ReadRecord(const Json& j, T& out, LoadContext& ctx, const std::string& f) {
    if (!JsonIsObject(j)) ctx.Fail(f, "expected an object");
    RecordBuilder<T> b;
    T::DescribeRecord(b);
    JsonForEachMember(j, [&](const std::string& key, const Json& value) {
        const FieldInfo* found = nullptr;
        for (auto& fi : b.fields)
            if (fi.name == key) found = &fi;
        if (!found) ctx.Fail(f.empty() ? key : f + "." + key, "unknown field");
        found->read(&out, value, ctx);
    });
}

// Component type description, filled by the type's Describe function.
template <class T>
class TypeBuilder : public FieldBuilderBase<T, TypeBuilder<T>> {
public:
    explicit TypeBuilder(TypeInfo& typeInfo) : info(typeInfo) {}
    // Component fields are read and written through the Component base pointer.
    static T* Cast(void* obj) { return static_cast<T*>(static_cast<Component*>(obj)); }

    // Operations callable by name. Accepted argument kinds: none, bool, int, float,
    // string, Vec2, Entity*.
    template <class R, class... P>
    TypeBuilder& Op(const std::string& name, R (T::*method)(P...)) {
        static_assert(sizeof...(P) <= 1, "operations take at most one argument");
        OpInfo op;
        op.name = name;
        op.call = [method](Component* c, const OpArg& arg) {
            T* self = static_cast<T*>(c);
            if constexpr (sizeof...(P) == 0) {
                (void)arg;
                (self->*method)();
            } else {
                using A = std::decay_t<std::tuple_element_t<0, std::tuple<P...>>>;
                (self->*method)(ConvertArg<A>(arg));
            }
        };
        ops.push_back(std::move(op));
        return *this;
    }
    // Fields and operations of a registered base class.
    template <class B>
    TypeBuilder& Base() {
        TypeInfo tmp;
        TypeBuilder<B> b(tmp);
        B::Describe(b);
        b.Flush();
        for (auto& f : tmp.fields) this->fields.push_back(f);
        for (auto& o : tmp.ops) ops.push_back(o);
        return *this;
    }
    void Flush() {
        for (auto& f : this->fields) info.fields.push_back(f);
        for (auto& o : ops) info.ops.push_back(o);
        this->fields.clear();
        ops.clear();
    }

    template <class A>
    static A ConvertArg(const OpArg& arg) {
        if constexpr (std::is_same_v<A, float>) {
            if (auto* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
            if (auto* b = std::get_if<bool>(&arg)) return *b ? 1.0f : 0.0f;
            if (auto* v = std::get_if<float>(&arg)) return *v;
            return 0.0f;
        } else if constexpr (std::is_same_v<A, int>) {
            if (auto* v = std::get_if<float>(&arg)) return static_cast<int>(*v);
            if (auto* b = std::get_if<bool>(&arg)) return *b ? 1 : 0;
            if (auto* v = std::get_if<int>(&arg)) return *v;
            return 0;
        } else if constexpr (std::is_same_v<A, bool>) {
            if (auto* v = std::get_if<int>(&arg)) return *v != 0;
            if (auto* v = std::get_if<float>(&arg)) return *v != 0.0f;
            if (auto* v = std::get_if<bool>(&arg)) return *v;
            return false;
        } else if constexpr (std::is_same_v<A, Vec2>) {
            if (auto* v = std::get_if<Vec2>(&arg)) return *v;
            if (auto* f = std::get_if<float>(&arg)) return Vec2{*f, 0};
            return Vec2{};
        } else if constexpr (std::is_same_v<A, std::string>) {
            if (auto* v = std::get_if<std::string>(&arg)) return *v;
            return std::string();
        } else if constexpr (std::is_same_v<A, Entity*>) {
            if (auto* v = std::get_if<Entity*>(&arg)) return *v;
            return nullptr;
        } else {
            static_assert(sizeof(A) == 0, "unsupported operation argument type");
        }
    }

private:
    TypeInfo& info;
    std::vector<OpInfo> ops;
};

template <class T>
struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        TypeInfo& info = Registry::Get().Add(name, std::type_index(typeid(T)));
        if constexpr (!std::is_abstract_v<T>) info.create = [] { return std::unique_ptr<Component>(new T()); };
        TypeBuilder<T> b(info);
        T::Describe(b);
        b.Flush();
    }
};

}  // namespace fl

// Inside a component class: declares its description hook.
#define FL_COMPONENT(Type)                                     \
public:                                                        \
    [[maybe_unused]] static constexpr const char* kTypeName = #Type; \
    static void Describe(::fl::TypeBuilder<Type>& type);       \
                                                               \
private:

// In the component's .cpp: registers the type and opens the description body.
#define FL_DESCRIBE(Type)                                                                 \
    static ::fl::ComponentRegistration<Type> fl_registration_##Type(#Type);                \
    void Type::Describe([[maybe_unused]] ::fl::TypeBuilder<Type>& type)

// Inside a plain record (data asset or nested settings).
#define FL_RECORD(Type)                                              \
public:                                                              \
    static void DescribeRecord(::fl::RecordBuilder<Type>& type);

#define FL_DESCRIBE_RECORD(Type) void Type::DescribeRecord([[maybe_unused]] ::fl::RecordBuilder<Type>& type)
