/*
 * Turns JSON nodes into entity trees. BuildEntityNode makes an entity, or first expands the
 * template the node names, and then lays the node's own fields, components and children over it,
 * so the outermost file has the last word. ApplyChildren picks between changing a child the
 * template made and building a new one, and calls back into the same functions. A LoadContext
 * carries the error location, the references to resolve and an entity count shared by nested
 * templates; its fixups run once its tree is complete.
 */
#include "engine/core/template.h"

#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/world.h"

namespace fl {

Template::Template(std::string n, Json r, std::string f)
    : name(std::move(n)), root(std::make_unique<Json>(std::move(r))), file(std::move(f)) {}
// Defined where Json is a complete type, which unique_ptr needs to delete it.
Template::~Template() = default;

std::shared_ptr<Template> Template::FromJson(const std::string& name, const Json& root, const std::string& file) {
    return std::make_shared<Template>(name, root, file);
}

namespace {

std::string EntityPath(const Entity* e) {
    std::string p = e->Name();
    for (const Entity* x = e->Parent(); x; x = x->Parent()) p = x->Name() + "/" + p;
    return p;
}

// Touches only what the node mentions, so an override keeps the template's other values.
void ReadTransformAndFlags(Entity& e, const Json& node, LoadContext& ctx) {
    if (node.contains("name")) {
        std::string n;
        ReadBasic(node["name"], n, ctx, "name");
        e.SetName(n);
    }
    if (node.contains("tag")) {
        std::string t;
        ReadBasic(node["tag"], t, ctx, "tag");
        e.SetTag(t);
    }
    if (node.contains("layer")) {
        const Json& l = node["layer"];
        if (l.is_string()) {
            int idx = Layers::NameToLayer(l.get<std::string>());
            if (idx < 0) ctx.Fail("layer", "unknown layer \"" + l.get<std::string>() + "\"");
            e.SetLayer(idx);
        } else {
            int idx = 0;
            ReadBasic(l, idx, ctx, "layer");
            e.SetLayer(idx);
        }
    }
    if (node.contains("position")) {
        Vec3 p;
        ReadBasic(node["position"], p, ctx, "position");
        e.SetLocalPosition(p);
    }
    if (node.contains("rotation")) {
        Vec3 r;
        ReadBasic(node["rotation"], r, ctx, "rotation");
        e.SetLocalEuler(r);
    }
    if (node.contains("scale")) {
        // A number scales all axes, 2 giving (2, 2, 2); a pair such as [2, 3] gives (2, 3, 1).
        Vec3 s{1, 1, 1};
        if (node["scale"].is_number()) {
            float k = node["scale"].get<float>();
            s = {k, k, k};
        } else {
            ReadBasic(node["scale"], s, ctx, "scale");
            if (node["scale"].is_array() && node["scale"].size() == 2) s.z = 1;
        }
        e.SetLocalScale(s);
    }
    if (node.contains("active")) {
        bool a = true;
        ReadBasic(node["active"], a, ctx, "active");
        e.SetActive(a);
    }
}

// Any other key is an error, so a new node field must be listed here as well as read.
const std::set<std::string>& NodeKeys() {
    static const std::set<std::string> keys = {"name", "tag", "layer", "position", "rotation", "scale",
                                               "active", "components", "children", "template", "keep"};
    return keys;
}

}  // namespace

void ApplyChildren(World& world, Entity& e, const Json& children, bool overrides, LoadContext& ctx, int depth);

void ApplyComponentList(Entity& e, const Json& list, LoadContext& ctx) {
    if (!list.is_array()) ctx.Fail("components", "expected a list");
    std::map<std::string, int> seen;  // k-th entry of a type overrides the k-th existing one
    std::string outer = ctx.where;
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
            ctx.Fail("components", "each component needs a \"type\"");
        std::string type = entry["type"].get<std::string>();
        int k = seen[type]++;
        Component* target = nullptr;
        int n = 0;
        for (auto& c : e.Components()) {
            // n moves only on components of this type. With two of a type present, entries 0 and 1
            // change them, and entry 2 finds none and adds a third.
            if (c->TypeName() == type && n++ == k) {
                target = c.get();
                break;
            }
        }
        ctx.where = "entity " + EntityPath(&e) + " / component " + type;
        if (!target) {
            target = e.AddComponent(type);
            if (!target) ctx.Fail("type", "unknown component type \"" + type + "\"");
        }
        ctx.current = &e;
        Registry::ApplyFields(*target, entry, ctx);
    }
    ctx.where = outer;
}

Entity* BuildEntityNode(World& world, const Json& node, Entity* parent, LoadContext& ctx, int depth) {
    // Made by the outermost call; nested contexts share it, so the entity limit covers the whole
    // expansion.
    if (!ctx.build) {
        ctx.build = std::make_shared<BuildCount>();
        ctx.build->file = ctx.file;
    }
    // Children and templates each add a level: 64 is the last accepted, and a template that
    // contains itself is stopped by this or by the entity limit.
    if (depth > 64)
        ctx.Fail("children", "entity tree nested too deeply (template cycle?)" +
                                 (ctx.templateChain.empty() ? std::string() : " in templates " + ctx.templateChain));
    if (!node.is_object()) ctx.Fail("", "expected an entity object");
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!NodeKeys().count(it.key())) ctx.Fail(it.key(), "unknown entity key");

    Entity* e = nullptr;
    if (node.contains("template")) {
        if (!node["template"].is_string()) ctx.Fail("template", "expected a template name");
        std::shared_ptr<Template> t;
        try {
            t = AssetLoader<Template>::Load(node["template"].get<std::string>());
        } catch (const LoadError& err) {
            ctx.Fail("template", err.what());
        }
        // The template gets a context of its own, so its errors name its own file and its fixups
        // stay apart from the outer ones. The chain grows as in "Coin > Sparkle".
        LoadContext inner;
        inner.file = t->File();
        inner.build = ctx.build;
        inner.templateChain = (ctx.templateChain.empty() ? "" : ctx.templateChain + " > ") + t->Name();
        e = BuildEntityNode(world, t->Root(), parent, inner, depth + 1);
        // Runs while the tree is as the template made it, before this node renames or changes
        // anything.
        inner.RunFixups();
    } else {
        BuildCount& count = *ctx.build;
        // A node with a template adds nothing to the count itself, as it reuses the template's
        // root. Entity 100000 is made; the next one throws before creation.
        if (++count.entities > kMaxBuiltEntities)
            throw LoadError((count.file.empty() ? std::string("<memory>") : count.file) + ": more than " +
                            std::to_string(kMaxBuiltEntities) + " entities as templates expand" +
                            (ctx.templateChain.empty() ? std::string() : " (templates " + ctx.templateChain + ")"));
        e = world.CreateEntity("Entity", parent);
        // A parent is made before its children, so the first entity tops the tree that Build
        // removes on failure.
        if (!count.root) count.root = e;
    }
    if (!ctx.root) ctx.root = e;
    ctx.current = e;
    std::string outer = ctx.where;
    ctx.where = "entity " + EntityPath(e);
    ReadTransformAndFlags(*e, node, ctx);
    // Set again because the node may just have renamed the entity.
    ctx.where = "entity " + EntityPath(e);
    if (node.contains("keep") && node["keep"].is_boolean() && node["keep"].get<bool>()) world.KeepOnLoad(e);
    if (node.contains("components")) ApplyComponentList(*e, node["components"], ctx);
    // Without a template, the children are built new, so two may share a name.
    if (node.contains("children")) ApplyChildren(world, *e, node["children"], node.contains("template"), ctx, depth);
    ctx.where = outer;
    ctx.current = e;
    return e;
}

namespace {

// Overrides an entity a nested template already built: its flags, components and children.
void OverrideEntityNode(World& world, Entity& e, const Json& node, LoadContext& ctx, int depth) {
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!NodeKeys().count(it.key())) ctx.Fail(it.key(), "unknown entity key");
    ctx.current = &e;
    ctx.where = "entity " + EntityPath(&e);
    ReadTransformAndFlags(e, node, ctx);
    if (node.contains("components")) ApplyComponentList(e, node["components"], ctx);
    // Still inside what a template built, so names are matched at this level too.
    if (node.contains("children")) ApplyChildren(world, e, node["children"], true, ctx, depth);
}

}  // namespace

void ApplyChildren(World& world, Entity& e, const Json& children, bool overrides, LoadContext& ctx, int depth) {
    if (!children.is_array()) ctx.Fail("children", "expected a list");
    for (const Json& child : children) {
        // Under a nested template, a child named like one the template made changes that one.
        Entity* existing = nullptr;
        // A child with its own "template" is a new instance, even under a name already present.
        if (overrides && child.is_object() && !child.contains("template") && child.contains("name") &&
            child["name"].is_string())
            existing = e.FindChild(child["name"].get<std::string>());
        // A match that is not a direct child is ignored and a new entity built.
        if (existing && existing->Parent() == &e)
            OverrideEntityNode(world, *existing, child, ctx, depth + 1);
        else
            BuildEntityNode(world, child, &e, ctx, depth + 1);
    }
}

Entity* Template::Build(World& world, Entity* parent) const {
    LoadContext ctx;
    ctx.file = file.empty() ? name : file;
    ctx.templateChain = name;
    try {
        Entity* root = BuildEntityNode(world, *this->root, parent, ctx);
        ctx.RunFixups();
        return root;
    } catch (...) {
        // The tree's first entity is its root, also when the failure came before the root
        // node itself was done (a template at the top, nested ones inside it).
        if (ctx.build && ctx.build->root) world.DestroyImmediate(ctx.build->root);
        throw;
    }
}

// Shared through the asset cache under its name. It is stored only once parsed, so a failed load
// is tried again next time. Templates nested in it are loaded when it is built, not here.
std::shared_ptr<Template> AssetLoader<Template>::Load(const std::string& name) {
    if (auto c = Assets::Cached<Template>(name)) return c;
    std::string rel = "templates/" + name + ".json";
    if (!Assets::Exists(rel)) throw LoadError(Assets::Path(rel) + ": template \"" + name + "\" not found");
    auto t = std::make_shared<Template>(name, Assets::ReadJson(rel), Assets::Path(rel));
    Assets::Store<Template>(name, t);
    return t;
}

}  // namespace fl
