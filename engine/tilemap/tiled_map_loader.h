// Levels as Tiled maps (.tmj, Tiled 1.8 JSON, orthogonal, fixed size or infinite).
//
// A map becomes one root entity named after the scene, holding a Grid and the map's
// custom properties (LevelProperties). Under it, each layer is an entity in the map's
// order (hidden layers inactive, offsets as local positions):
//   - tile layers get a Tilemap (drawing order = the layer's place among tile layers,
//     tint colour and opacity as its colour) and, with "collider": true or any
//     "TilemapCollider.field" property, a TilemapCollider;
//   - object layers hold their objects: each instantiates the template named by the
//     object's class (type) at the object's position and rotation, named like the object;
//     an object without a class is an empty entity (a marker, a waypoint);
//   - group layers are parents of their layers.
// Custom properties of layers and objects: "tag", "layer" (name or number), "active",
// "Type.field" (a field of the entity's component Type, added when missing) and
// "Type": true (adds component Type). Object-reference properties become "/Name" paths.
//
// Coordinates: Tiled pixels are y-down from the map's top-left, 16 pixels per unit; the
// world is y-up. Map row r is cell y = H - 1 - r and pixel y is world y = H - y / 16,
// with H the map height in cells for fixed maps and 0 for infinite maps. Column c is
// cell x = c. Objects are placed at their centre (points at the point); tile objects
// flipped horizontally are mirrored (rotation y = 180).
#pragma once

#include <string>

namespace fl {

class World;
class Entity;

class TiledMapLoader {
public:
    // Builds the level and activates it; throws LoadError naming the file, the layer, the
    // object and the property. Nothing is left in the world when it throws.
    static Entity* Load(World& world, const std::string& path, const std::string& sceneName);
    // The scene loader for ".tmj": logs the error and returns false instead.
    static bool LoadScene(World& world, const std::string& path, const std::string& sceneName);
};

}  // namespace fl
