// JSON form of the level assets: the text stored in the desktop progress file and the
// shipped content files.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "game/progress/level.h"

namespace frost {

// Members keep declaration order and floats stay single precision, so the text lists the
// fields as declared and each float prints in the shortest form that reads back exactly.
using LevelJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                       std::uint64_t, float>;

enum class UNKNOWNMEMBERS { IGNORE, REJECT };

// One object whose members are the fields, named and ordered as declared, base record
// fields first; pretty printed with four spaces.
std::string ToJsonText(const LevelsPC& levels);
std::string ToJsonText(const LevelsMobile& levels);

// Overwrites from JSON text: a member present replaces its field (a list or array replaces
// the whole list or array, its new elements starting from a fresh record), a field without
// a member keeps its value. Unknown members are ignored or rejected. All or nothing: on a
// parse or type error `levels` is left unchanged and fl::LoadError names `source` and the
// field.
void OverwriteFromJsonText(const std::string& text, LevelsPC& levels, const std::string& source,
                           UNKNOWNMEMBERS unknown = UNKNOWNMEMBERS::IGNORE);
void OverwriteFromJsonText(const std::string& text, LevelsMobile& levels, const std::string& source,
                           UNKNOWNMEMBERS unknown = UNKNOWNMEMBERS::IGNORE);

}  // namespace frost
