// Types every subsystem of the game shares: unit states, facing, materials, tactics,
// tile libraries, and the one-call interfaces things act on each other through.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/registry.h"

namespace fl {
class Entity;
}

namespace frost {

using fl::Entity;

enum class UNITSTATE : int32_t {
    IDLE = 0,
    WALK = 1,
    JUMP = 2,
    JUMPDOWN = 3,
    WALLJUMP = 4,
    SECONDJUMP = 5,
    FALL = 6,
    WALLSLIDE = 7,
    CLIMBSTAIRS = 8,
    ATTACK = 9,
    HURT = 10,
    STUNNED = 11,
    FREEZED = 12,
    DEATH = 13,
    SLEEP = 14,
    HIDE = 15,
};

enum class DIRECTION : int32_t { RIGHT = 1, LEFT = -1 };

enum class MATERIALS : int32_t { stone = 0, gravel = 1, sand = 2, dirt = 3, wood = 4, metal = 5, grass = 6, ice = 7, water = 8 };

enum class ENEMYTACTIC : int32_t { ENGAGE = 0, KEEPDISTANCE = 1, MOVE = 4, MOVETOCLIFF = 5, PATROL = 6, CHILL = 7 };

enum class TILELIBRARY : int32_t { FOREST = 0, SWAMP = 1, DESERT = 2, PEAKS = 3 };

// Material names as they appear in ground tags ("wood"); "" for an unknown value.
const char* MaterialName(MATERIALS m);
// True and the material when `tag` is one of the material names.
bool MaterialFromTag(const std::string& tag, MATERIALS& out);

// Things that take blows: true when the blow was taken. Receivers locate the blow by the
// source's position.
class IDamagable {
public:
    virtual ~IDamagable() = default;
    virtual bool Hit(Entity* source) = 0;
};

class IStunnable {
public:
    virtual ~IStunnable() = default;
    virtual bool Stun(Entity* source) = 0;
};

// True when the thing is (or already was) frozen and the source is used up.
class IFrostable {
public:
    virtual ~IFrostable() = default;
    virtual bool Frost(Entity* source) = 0;
    virtual void Defrost() = 0;
};

class ITarget {
public:
    virtual ~ITarget() = default;
    virtual void SetTarget(Entity* target) = 0;
};

struct CameraShakeSettings;
class IShake {
public:
    virtual ~IShake() = default;
    virtual void Shake(const CameraShakeSettings& settings) = 0;
};

// A state set: the fixed list of states that allow an action.
using StateSet = std::vector<UNITSTATE>;
inline bool IsIn(const StateSet& set, UNITSTATE s) {
    for (UNITSTATE x : set)
        if (x == s) return true;
    return false;
}

// Minutes ":" two-digit seconds "." three-digit milliseconds, each truncated
// (75.5 s → "1:15.500").
std::string TimeLabel(float seconds);

}  // namespace frost

template <>
struct fl::EnumNames<frost::UNITSTATE> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"IDLE", 0}, {"WALK", 1}, {"JUMP", 2}, {"JUMPDOWN", 3}, {"WALLJUMP", 4}, {"SECONDJUMP", 5},
                {"FALL", 6}, {"WALLSLIDE", 7}, {"CLIMBSTAIRS", 8}, {"ATTACK", 9}, {"HURT", 10}, {"STUNNED", 11},
                {"FREEZED", 12}, {"DEATH", 13}, {"SLEEP", 14}, {"HIDE", 15}};
    }
};
template <>
struct fl::EnumNames<frost::DIRECTION> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"RIGHT", 1}, {"LEFT", -1}}; }
};
template <>
struct fl::EnumNames<frost::MATERIALS> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"stone", 0}, {"gravel", 1}, {"sand", 2}, {"dirt", 3}, {"wood", 4},
                {"metal", 5}, {"grass", 6}, {"ice", 7}, {"water", 8}};
    }
};
template <>
struct fl::EnumNames<frost::ENEMYTACTIC> {
    static std::vector<std::pair<const char*, int>> Get() {
        return {{"ENGAGE", 0}, {"KEEPDISTANCE", 1}, {"MOVE", 4}, {"MOVETOCLIFF", 5}, {"PATROL", 6}, {"CHILL", 7}};
    }
};
template <>
struct fl::EnumNames<frost::TILELIBRARY> {
    static std::vector<std::pair<const char*, int>> Get() { return {{"FOREST", 0}, {"SWAMP", 1}, {"DESERT", 2}, {"PEAKS", 3}}; }
};
