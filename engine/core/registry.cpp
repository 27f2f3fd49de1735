/*
 * Turns JSON into component fields and operation calls, using type descriptions registered by name
 * and by C++ type. ApplyFields finds the component's description and passes each JSON member to
 * its field's reader; problems are thrown as LoadError with the place in the data. Entity
 * references are only noted while reading and are filled in when RunFixups runs, which has to
 * happen after the entities exist and before the loaded objects move or go away. At run time,
 * CallOp finds operations through the same descriptions, for SendOp and for bound events.
 */
#include "engine/core/registry.h"

#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/json_number.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace fl {

// ---- load context ------------------------------------------------------------------------

std::string LoadContext::Describe(const std::string& field) const {
    // With file "a.json", where "Player" and field "speed" this gives "a.json: Player / field
    // speed"; without where it gives "a.json: field speed".
    std::string s = file.empty() ? std::string("<memory>") : file;
    if (!where.empty()) s += ": " + where;
    if (!field.empty()) s += (where.empty() ? ": field " : " / field ") + field;
    return s;
}

// Does not return, so callers carry on below it as if the checked condition held.
void LoadContext::Fail(const std::string& field, const std::string& problem) const {
    throw LoadError(Describe(field) + ": " + problem);
}

void LoadContext::RunFixups() {
    // The list is taken out and emptied before anything runs, so a fixup added meanwhile cannot
    // disturb the loop and waits for the next call. If one throws, the remaining ones are dropped.
    auto pending = std::move(fixups);
    fixups.clear();
    for (auto& f : pending) f();
}

// Four forms: an empty path or "." is the root, "/Name" is looked up by name in the current world,
// "../" climbs from the current entity, and anything else descends from the root. Gives null when
// nothing is found.
Entity* LoadContext::ResolvePath(const std::string& path) const {
    if (path.empty() || path == ".") return root;
    if (path[0] == '/') {
        World* w = World::Current();
        return w ? w->FindByName(path.substr(1), true) : nullptr;
    }
    if (path.rfind("../", 0) == 0) {
        Entity* e = current;
        std::string rest = path;
        // Each pass climbs one parent and strips one "../". "../../Door" ends two levels up with
        // "Door" left for FindChild, while "../" alone is the parent itself. Climbing past the top
        // leaves e null, which ends the loop.
        while (rest.rfind("../", 0) == 0 && e) {
            e = e->Parent();
            rest = rest.substr(3);
        }
        return e ? (rest.empty() ? e : e->FindChild(rest)) : nullptr;
    }
    return root ? root->FindChild(path) : nullptr;
}

// ---- registry ----------------------------------------------------------------------------

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::FindOp(const std::string& n) const {
    for (auto& o : ops)
        if (o.name == n) return &o;
    return nullptr;
}

// Created on first use, so types can register from static initialisers in whatever order those
// run.
Registry& Registry::Get() {
    static Registry r;
    return r;
}

TypeInfo& Registry::Add(const std::string& name, std::type_index type) {
    // Registering a name again reuses its TypeInfo, so pointers handed out earlier stay valid and
    // still see the entry. Fields and operations already in it are kept.
    auto& slot = byName[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    slot->name = name;
    slot->type = type;
    byType[type] = slot.get();
    // Cached answers may name the description that byType held before, so they are looked up
    // afresh.
    byTypeInfo.clear();
    return *slot;
}

const TypeInfo* Registry::Find(const std::string& name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(std::type_index type) const {
    auto it = byType.find(type);
    return it == byType.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Of(const Component& c) const {
    // The dynamic type of c, not Component itself. The address of its type_info is the key of a
    // quick first lookup; a miss falls back to byType.
    const std::type_info* type = &typeid(c);
    auto it = byTypeInfo.find(type);
    if (it != byTypeInfo.end()) return it->second;
    const TypeInfo* t = Find(std::type_index(*type));
    if (t) byTypeInfo.emplace(type, t);  // a type registered later is still found
    return t;
}

std::vector<std::string> Registry::Names() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName) out.push_back(n);
    return out;
}

// Fields are set one by one, so when a bad one throws, those before it have already been changed.
void Registry::ApplyFields(Component& c, const Json& fields, LoadContext& ctx) {
    const TypeInfo* t = Get().Of(c);
    if (!t) ctx.Fail("", "component type is not registered");
    if (!fields.is_object()) ctx.Fail("", "expected an object of fields");
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const std::string& key = it.key();
        // "type" and "enabled" are handled before the field lookup, so a registered field with
        // either name would never be read from here.
        if (key == "type") continue;
        if (key == "enabled") {
            if (!it->is_boolean()) ctx.Fail(key, "expected true or false");
            c.SetEnabled(it->get<bool>());
            continue;
        }
        const FieldInfo* f = t->FindField(key);
        if (!f) ctx.Fail(key, "unknown field of " + t->name);
        f->read(static_cast<void*>(&c), it.value(), ctx);
    }
}

// True means that the operation exists and was called, not that it had an effect. False covers
// both an unregistered type and an unknown operation.
bool Registry::CallOp(Component& c, const std::string& op, const OpArg& arg) {
    const TypeInfo* t = Get().Of(c);
    if (!t) return false;
    const OpInfo* o = t->FindOp(op);
    if (!o) return false;
    o->call(&c, arg);
    return true;
}

int Registry::SendOp(Entity& e, const std::string& op, const OpArg& arg) {
    // Pointers are copied first because an operation may add components, and growing the entity's
    // list would invalidate an iteration over it.
    std::vector<Component*> targets;
    for (auto& c : e.Components()) targets.push_back(c.get());
    int n = 0;
    for (Component* c : targets) {
        // An earlier operation may have changed which entity this component belongs to.
        if (c->GetEntity() != &e) continue;
        if (CallOp(*c, op, arg)) ++n;
    }
    return n;
}

// ---- bound events ------------------------------------------------------------------------

void BoundEvent::Invoke() const {
    // Works on a copy, so an operation may change this event's calls while they run.
    auto snapshot = calls;
    for (const BoundCall& call : snapshot) {
        if (!call.target || call.target->IsDestroyed()) continue;
        bool ran = false;
        for (auto& c : call.target->Components()) {
            // A call that names a component stops at the first one of that type that has the
            // operation. A call without a name goes to each component that has it.
            if (!call.component.empty() && c->TypeName() != call.component) continue;
            if (Registry::CallOp(*c, call.operation, call.argument)) {
                ran = true;
                if (!call.component.empty()) break;
            }
        }
        if (!ran)
            Log::Warning("Bound call " + call.component + "." + call.operation + " found nothing on " +
                         call.target->Name());
    }
}

// The order of the checks picks the type: 3 becomes an int, 3.0 a float, and 3000000000, too large
// for int, falls through to float. Whatever fits none of the forms, such as null or a list of
// three, becomes monostate without an error.
OpArg OpArgFromJson(const Json& j) {
    if (j.is_boolean()) return j.get<bool>();
    if (int i = 0; j.is_number_integer() && JsonInt(j, i)) return i;
    if (float f = 0; j.is_number() && JsonFloat(j, f)) return f;
    if (j.is_string()) return j.get<std::string>();
    if (Vec2 v; j.is_array() && j.size() == 2 && JsonFloat(j[0], v.x) && JsonFloat(j[1], v.y)) return v;
    return std::monostate{};
}

// ---- basic values ------------------------------------------------------------------------

void ReadBasic(const Json& j, bool& out, LoadContext& ctx, const std::string& f) {
    if (!j.is_boolean()) ctx.Fail(f, "expected true or false");
    out = j.get<bool>();
}

void ReadBasic(const Json& j, int& out, LoadContext& ctx, const std::string& f) {
    // JsonInt accepts a whole number written as 16.0 but refuses 16.5 and values outside int.
    if (!JsonInt(j, out)) ctx.Fail(f, "expected an integer");
}

void ReadBasic(const Json& j, float& out, LoadContext& ctx, const std::string& f) {
    // Checked apart from the range, so that a number too large for a float gets a message of its
    // own.
    if (!j.is_number()) ctx.Fail(f, "expected a number");
    if (!JsonFloat(j, out)) ctx.Fail(f, "expected a number within float range");
}

void ReadBasic(const Json& j, double& out, LoadContext& ctx, const std::string& f) {
    if (!j.is_number()) ctx.Fail(f, "expected a number");
    out = j.get<double>();
}

void ReadBasic(const Json& j, std::string& out, LoadContext& ctx, const std::string& f) {
    if (!j.is_string()) ctx.Fail(f, "expected a string");
    out = j.get<std::string>();
}

namespace {
float Num(const Json& j, LoadContext& ctx, const std::string& f) {
    float v = 0;
    if (!JsonFloat(j, v)) ctx.Fail(f, "expected a number");
    return v;
}
}  // namespace

void ReadBasic(const Json& j, Vec2& out, LoadContext& ctx, const std::string& f) {
    if (j.is_array() && j.size() == 2) {
        // Num throws before the assignment, so a bad element leaves out as it was.
        out = {Num(j[0], ctx, f), Num(j[1], ctx, f)};
    } else if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {Num(j["x"], ctx, f), Num(j["y"], ctx, f)};
    } else {
        ctx.Fail(f, "expected [x, y]");
    }
}

void ReadBasic(const Json& j, Vec3& out, LoadContext& ctx, const std::string& f) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        // Two elements are enough; z is then 0.
        out = {Num(j[0], ctx, f), Num(j[1], ctx, f), j.size() == 3 ? Num(j[2], ctx, f) : 0.0f};
    } else if (j.is_object() && j.contains("x") && j.contains("y")) {
        out = {Num(j["x"], ctx, f), Num(j["y"], ctx, f), j.contains("z") ? Num(j["z"], ctx, f) : 0.0f};
    } else {
        ctx.Fail(f, "expected [x, y, z]");
    }
}

void ReadBasic(const Json& j, Color& out, LoadContext& ctx, const std::string& f) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') s = s.substr(1);
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length picks the form and is needed beside sscanf, which would ignore extra
        // characters at the end. "#FF8000" reads as 255, 128, 0 with alpha left at 255, giving
        // about (1, 0.5, 0, 1).
        bool ok = (s.size() == 6 && std::sscanf(s.c_str(), "%2x%2x%2x", &r, &g, &b) == 3) ||
                  (s.size() == 8 && std::sscanf(s.c_str(), "%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.Fail(f, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        out = {Num(j[0], ctx, f), Num(j[1], ctx, f), Num(j[2], ctx, f), j.size() == 4 ? Num(j[3], ctx, f) : 1.0f};
    } else if (j.is_object()) {
        // Missing channels count as 1, so {"r": 0} is opaque cyan and an empty object is opaque
        // white.
        out = {j.contains("r") ? Num(j["r"], ctx, f) : 1.0f, j.contains("g") ? Num(j["g"], ctx, f) : 1.0f,
               j.contains("b") ? Num(j["b"], ctx, f) : 1.0f, j.contains("a") ? Num(j["a"], ctx, f) : 1.0f};
    } else {
        ctx.Fail(f, "expected a colour");
    }
}

void ReadBasic(const Json& j, LayerMask& out, LoadContext& ctx, const std::string& f) {
    if (j.is_number_unsigned() || j.is_number_integer()) {
        int64_t bits = 0;
        // The range covers signed and unsigned 32-bit spellings: -1 and 4294967295 both become a
        // mask of all 32 layers.
        if (!JsonWhole(j, bits, std::numeric_limits<int32_t>::min(), std::numeric_limits<uint32_t>::max()))
            ctx.Fail(f, "expected a 32-bit layer mask");
        out = LayerMask(static_cast<uint32_t>(bits));
        return;
    }
    auto one = [&](const Json& n) {
        if (!n.is_string()) ctx.Fail(f, "expected layer names");
        int l = Layers::NameToLayer(n.get<std::string>());
        if (l < 0) ctx.Fail(f, "unknown layer \"" + n.get<std::string>() + "\"");
        // The check above keeps a negative layer out of the shift.
        out.bits |= 1u << l;
    };
    // Cleared first because each name only adds its bit; an empty list therefore gives an empty
    // mask.
    out = LayerMask();
    if (j.is_string()) {
        one(j);
    } else if (j.is_array()) {
        for (auto& n : j) one(n);
    } else {
        ctx.Fail(f, "expected a list of layer names");
    }
}

namespace {

// Entity paths resolve once the whole scene is loaded (they may point forward); `assign`
// then receives the entity found.
template <class Assign>
void DeferEntityPath(const Json& j, LoadContext& ctx, const std::string& f, Assign assign) {
    // A value of the wrong type fails at once, while a path that leads nowhere fails only when the
    // fixups run.
    if (!j.is_string()) ctx.Fail(f, "expected an entity path");
    std::string path = j.get<std::string>();
    // The current entity, the root and the error location are copied now, because the context may
    // describe something else by the time the fixup runs.
    Entity* cur = ctx.current;
    Entity* root = ctx.root;
    std::string where = ctx.Describe(f);
    ctx.Defer([assign, cur, root, path, where]() {
        // ResolvePath reads only current and root, so a fresh context with these two is enough.
        LoadContext scope;
        scope.current = cur;
        scope.root = root;
        Entity* e = scope.ResolvePath(path);
        if (!e) throw LoadError(where + ": no entity at path \"" + path + "\"");
        assign(e);
    });
}

}  // namespace

void ReadEntityRef(const Json& j, Entity*& out, LoadContext& ctx, const std::string& f) {
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    // The fixup writes through this address later, so the field must stay where it is until then.
    // Until the fixup runs it keeps its previous value.
    Entity** target = &out;
    DeferEntityPath(j, ctx, f, [target](Entity* e) { *target = e; });
}

void ReadEntityRef(const Json& j, EntityRef& out, LoadContext& ctx, const std::string& f) {
    if (j.is_null()) {
        out = EntityRef();
        return;
    }
    // Held by address like the plain pointer above, but the result turns null by itself once the
    // entity is freed.
    EntityRef* target = &out;
    DeferEntityPath(j, ctx, f, [target](Entity* e) { *target = EntityRef(e); });
}

void ReadBasic(const Json& j, BoundEvent& out, LoadContext& ctx, const std::string& f) {
    if (!j.is_array()) ctx.Fail(f, "expected a list of calls");
    out.calls.clear();
    // Sized once up front, because the fixups keep addresses of the targets inside these elements;
    // growing the list in the loop would move them.
    out.calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& c = j[i];
        // Messages carry the index, as in "onOpen[2].target" for the third call of a field onOpen.
        std::string fi = f + "[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("op") || !c["op"].is_string()) ctx.Fail(fi, "expected {target, component, op, arg}");
        BoundCall& call = out.calls[i];
        call.operation = c["op"].get<std::string>();
        if (c.contains("component")) ReadBasic(c["component"], call.component, ctx, fi + ".component");
        // An argument of an unsupported form is not an error here; the operation then receives
        // monostate.
        if (c.contains("arg")) call.argument = OpArgFromJson(c["arg"]);
        // The call list lives in the component, which does not move once built.
        ReadEntityRef(c.contains("target") ? c["target"] : Json(""), call.target, ctx, fi + ".target");
    }
}

void WriteBasic(bool v, Json& out) { out = v; }
void WriteBasic(int v, Json& out) { out = v; }
void WriteBasic(float v, Json& out) { out = v; }
void WriteBasic(double v, Json& out) { out = v; }
void WriteBasic(const std::string& v, Json& out) { out = v; }
// Vectors and colours are written as arrays of full length, a form that ReadBasic takes back.
void WriteBasic(Vec2 v, Json& out) { out = Json::array({v.x, v.y}); }
void WriteBasic(Vec3 v, Json& out) { out = Json::array({v.x, v.y, v.z}); }
void WriteBasic(Color v, Json& out) { out = Json::array({v.r, v.g, v.b, v.a}); }

// ---- JSON access for the templates of registry.h -------------------------------------------

bool JsonIsNull(const Json& j) { return j.is_null(); }
bool JsonIsString(const Json& j) { return j.is_string(); }
bool JsonIsArray(const Json& j) { return j.is_array(); }
bool JsonIsObject(const Json& j) { return j.is_object(); }
// Refers to the string inside j without copying, so it lasts no longer than that value. The
// library throws if j is not a string; check JsonIsString first.
const std::string& JsonString(const Json& j) { return j.get_ref<const std::string&>(); }
// Stricter than reading an int field: 16.0 is refused here because it is stored as a float.
bool JsonIntegerInt(const Json& j, int& out) { return j.is_number_integer() && JsonInt(j, out); }
size_t JsonSize(const Json& j) { return j.size(); }
// The index is not checked, so it must be below JsonSize(j).
const Json& JsonElement(const Json& j, size_t i) { return j[i]; }
void JsonForEachMember(const Json& j, const std::function<void(const std::string& key, const Json& value)>& f) {
    for (auto it = j.begin(); it != j.end(); ++it) f(it.key(), it.value());
}
void JsonSetArray(Json& j) { j = Json::array(); }
// Adds a null element for the caller to fill. The reference is good only until the next append,
// which may move the elements.
Json& JsonAppend(Json& j) { return j.emplace_back(); }
void JsonSetObject(Json& j) { j = Json::object(); }
// Creates the member as null when the key is missing.
Json& JsonMember(Json& j, const std::string& key) { return j[key]; }
void JsonSetNull(Json& j) { j = nullptr; }

}  // namespace fl
