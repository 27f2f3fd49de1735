// Templates: authored entity trees in JSON, instantiated at a position and rotation.
//
// {
//   "name": "Coin", "tag": "Untagged", "layer": "Items", "active": true,
//   "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//   "components": [ { "type": "SpriteRenderer", "sprite": "coin_0" }, ... ],
//   "children": [ { "name": "Glow", ... }, { "template": "Sparkle", "name": "FX" } ]
// }
// A child node with "template" instantiates that template; its "components" entries
// override fields of the template's components of the same type (or add new ones), and
// its "children" named like children the template made override those (at any depth);
// other children are added.
#pragma once

#include <memory>
#include <string>

#include <set>

#include "engine/core/registry.h"

namespace fl {

class World;

class Template {
public:
    Template(std::string name, Json root, std::string file = "");
    const std::string& Name() const { return name; }
    const std::string& File() const { return file; }
    ~Template();
    const Json& Root() const { return *root; }

    // Builds the tree inactive, without calling any hook; the world activates it.
    // Throws LoadError on a bad field.
    Entity* Build(World& world, Entity* parent) const;

    static std::shared_ptr<Template> FromJson(const std::string& name, const Json& root, const std::string& file = "");

private:
    std::string name;
    std::unique_ptr<Json> root;  // held apart so this header needs no JSON library
    std::string file;
};

// The most entities one build makes: a template instantiated, or one entity of a scene with
// all the templates it uses. Far above any level (the largest has a few thousand), low
// enough that a template using the next one twice, many deep, is refused in a moment
// rather than filling memory; the error names the file and the chain of templates.
constexpr size_t kMaxBuiltEntities = 100000;

// Builds one node (and its children) under `parent`; shared with the level loader.
Entity* BuildEntityNode(World& world, const Json& node, Entity* parent, LoadContext& ctx, int depth = 0);
// Reads "components" of a node into an existing entity (override when the type exists).
void ApplyComponentList(Entity& e, const Json& list, LoadContext& ctx);

template <>
struct AssetLoader<Template> {
    static std::shared_ptr<Template> Load(const std::string& name);  // content/templates/NAME.json
};

}  // namespace fl
