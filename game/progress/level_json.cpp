/*
 * Converts level records to and from JSON by way of one field table, so reading and writing use
 * the same names. LevelFields::Visit hands each name and field to a callable: ToJson gathers them
 * into an object, while Reader looks them up in one and checks kinds and ranges. Overwrite lets a
 * Reader fill a copy of the target and moves it back only on success. LoadAsset reads a named data
 * file that way and puts the result in the asset cache.
 */
#include "game/progress/level_json.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#include "engine/core/log.h"

namespace frost {

// Every serialized field of the level records, in declaration order, base fields first.
struct LevelFields {
    // R is deduced const when writing and non-const when reading, so one table serves both; T
    // drops the const for the type tests. A field added to a record must be added here too, or it
    // is neither saved nor loaded.
    template <class R, class V>
    static void Visit(R& r, V&& v) {
        using T = std::remove_const_t<R>;
        if constexpr (std::is_base_of_v<Level, T>) {
            // The strings are the keys in the files, so their spelling is part of the format.
            // After a rename, an old file's key is refused under REJECT and otherwise passed over.
            v("underConstructon", r.underConstructon);
            v("levelName", r.levelName);
            v("levelSceneName", r.levelSceneName);
            v("fruitsMax", r.fruitsMax);
            v("fruitsCollected", r.fruitsCollected);
            v("noDamadge", r.noDamadge);
        }
        if constexpr (std::is_same_v<T, LevelPC>) {
            v("levelTimeStoryMode", r.levelTimeStoryMode);
        } else if constexpr (std::is_same_v<T, LevelMobile>) {
            v("levelCost", r.levelCost);
            v("secondsRecord", r.secondsRecord);
            v("secondsSpend", r.secondsSpend);
            v("coinEnabled", r.coinEnabled);
        } else if constexpr (std::is_same_v<T, LevelsMobile>) {
            v("levelsList", r.levelsList);
        } else if constexpr (std::is_same_v<T, LevelsPC>) {
            v("levelsList", r.levelsList);
            v("openedLevels", r.openedLevels);
            v("gameModesOpened", r.gameModesOpened);
            v("startHealthArcade", r.startHealthArcade);
            v("fruitsToContinueArcade", r.fruitsToContinueArcade);
            v("currentLevelArcadeMode", r.currentLevelArcadeMode);
            v("currentFruitArcadeMode", r.currentFruitArcadeMode);
            v("timeRecordArcadeMode", r.timeRecordArcadeMode);
            v("timeCurrentArcadeMode", r.timeCurrentArcadeMode);
            v("startHealthDescent", r.startHealthDescent);
            v("fruitsToContinueDescent", r.fruitsToContinueDescent);
            v("currentLevelDescentMode", r.currentLevelDescentMode);
            v("currentFruitlDescentMode", r.currentFruitlDescentMode);
            v("timeRecordDescentMode", r.timeRecordDescentMode);
            v("timeCurrentDescentMode", r.timeCurrentDescentMode);
        }
    }
};

namespace {

// Types listed here are read and written as objects through LevelFields. A new record type needs
// an entry here and a branch in Visit.
template <class T>
constexpr bool IsLevelRecord = std::is_same_v<T, LevelPC> || std::is_same_v<T, LevelMobile> ||
                               std::is_same_v<T, LevelsPC> || std::is_same_v<T, LevelsMobile>;

template <class T>
struct IsList : std::false_type {};
template <class E>
struct IsList<std::vector<E>> : std::true_type {};
template <class T>
struct IsFixedArray : std::false_type {};
template <class E, size_t N>
struct IsFixedArray<std::array<E, N>> : std::true_type {};

template <class T>
LevelJson ToJson(const T& value) {
    if constexpr (IsLevelRecord<T>) {
        LevelJson object = LevelJson::object();
        // Recurses through the nesting: LevelsPC reaches levelsList, its LevelPC elements and then
        // their list of times.
        LevelFields::Visit(value, [&](const char* name, const auto& field) { object[name] = ToJson(field); });
        return object;
    } else if constexpr (IsList<T>::value || IsFixedArray<T>::value) {
        using E = typename T::value_type;
        LevelJson array = LevelJson::array();
        // Iterating a vector<bool> may yield a proxy instead of a bool. auto&& binds to either,
        // and the cast gives ToJson the real element type.
        for (auto&& element : value) array.push_back(ToJson(static_cast<E>(element)));
        return array;
    } else {
        // A field of another type stops the build here instead of being written in a form that
        // Read cannot take back.
        static_assert(std::is_same_v<T, bool> || std::is_same_v<T, int> || std::is_same_v<T, float> ||
                      std::is_same_v<T, std::string>);
        return LevelJson(value);
    }
}

// Walks the JSON and the record together, carrying the path of the current field so that an error
// can name it, as in "levelsList[2].coinEnabled[0]".
struct Reader {
    std::string source;
    UNKNOWNMEMBERS unknown;

    [[noreturn]] void Fail(const std::string& path, const std::string& problem) const {
        throw fl::LoadError(source + ": field " + (path.empty() ? "(root)" : path) + ": " + problem);
    }

    template <class T>
    void Read(const LevelJson& j, T& out, const std::string& path) const {
        if constexpr (IsLevelRecord<T>) {
            ReadRecord(j, out, path);
        } else if constexpr (std::is_same_v<T, std::vector<bool>>) {
            // This branch must stand before the general list one, which would match too: elements
            // of a vector<bool> cannot bind to the bool& that Read takes, so each goes through a
            // local.
            if (!j.is_array()) Fail(path, "expected a list");
            std::vector<bool> fresh(j.size());
            for (size_t i = 0; i < j.size(); ++i) {
                bool b = false;
                Read(j[i], b, Index(path, i));
                fresh[i] = b;
            }
            out = std::move(fresh);
        } else if constexpr (IsFixedArray<T>::value) {
            // A fixed array of another length (an older or newer file) is cut, or padded
            // with the values it had, rather than costing the whole file.
            constexpr size_t n = std::tuple_size_v<T>;
            if (!j.is_array()) Fail(path, "expected a list of " + std::to_string(n));
            if (j.size() != n)
                fl::Log::Warning(source + ": field " + path + ": " + std::to_string(j.size()) + " entries instead of " +
                                 std::to_string(n) + (j.size() < n ? "; the missing ones keep their values"
                                                                   : "; the extra ones are ignored"));
            // Starts from the present values so that missing entries keep them: {true, true,
            // false} read from [true, false] becomes {true, false, false}.
            T fresh = out;
            for (size_t i = 0; i < std::min(j.size(), n); ++i) Read(j[i], fresh[i], Index(path, i));
            out = fresh;
        } else if constexpr (IsList<T>::value) {
            if (!j.is_array()) Fail(path, "expected a list");
            // Elements start from the record's defaults, not from the target's old entries, and
            // the list takes the file's length. A level without "fruitsMax" in the file therefore
            // gets 50, whatever the target held at that index.
            T fresh(j.size());
            for (size_t i = 0; i < j.size(); ++i) Read(j[i], fresh[i], Index(path, i));
            out = std::move(fresh);
        } else if constexpr (std::is_same_v<T, bool>) {
            if (!j.is_boolean()) Fail(path, "expected true or false");
            out = j.template get<bool>();
        } else if constexpr (std::is_same_v<T, int>) {
            if (j.is_number_unsigned()) {
                // Compared as unsigned, because a value above the int64 range could turn negative
                // in a signed read and slip past the limit. 3000000000 is refused here, being
                // above 2147483647.
                if (j.template get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
                    Fail(path, "integer out of range");
            } else if (j.is_number_integer()) {
                std::int64_t v = j.template get<std::int64_t>();
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                    Fail(path, "integer out of range");
            } else {
                // A number written with a fraction also ends here, even 5.0, as the parser keeps
                // it as floating point.
                Fail(path, "expected an integer");
            }
            out = static_cast<int>(j.template get<std::int64_t>());
        } else if constexpr (std::is_same_v<T, float>) {
            if (!j.is_number()) Fail(path, "expected a number");
            float v = j.template get<float>();
            // A number can be finite as a double and still too big for a float: 1e39 arrives here
            // as infinity.
            if (!std::isfinite(v)) Fail(path, "number out of range");
            out = v;
        } else {
            static_assert(std::is_same_v<T, std::string>);
            if (!j.is_string()) Fail(path, "expected a string");
            out = j.template get<std::string>();
        }
    }

    template <class T>
    void ReadRecord(const LevelJson& j, T& out, const std::string& path) const {
        if (!j.is_object()) Fail(path, "expected an object");
        // Names are checked before any value is read, so a misspelt key is reported as unknown
        // rather than leaving its field silently unchanged.
        if (unknown == UNKNOWNMEMBERS::REJECT) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                bool known = false;
                LevelFields::Visit(out, [&](const char* name, auto&) { known = known || it.key() == name; });
                if (!known) Fail(Member(path, it.key()), "unknown field");
            }
        }
        LevelFields::Visit(out, [&](const char* name, auto& field) {
            auto it = j.find(name);
            // A field absent from the object keeps the value it has, so a file may hold just some
            // of the fields.
            if (it != j.end()) Read(*it, field, Member(path, name));
        });
    }

    static std::string Member(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }
    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
};

template <class T>
void Overwrite(const std::string& text, T& target, const std::string& source, UNKNOWNMEMBERS unknown) {
    // Progress files come from the data folder: bounded like content before parsing.
    if (std::string problem = fl::JsonShapeProblem(text); !problem.empty())
        throw fl::LoadError(source + ": not valid JSON: " + problem);
    LevelJson j;
    try {
        j = LevelJson::parse(text);
    } catch (const LevelJson::exception& e) {
        // Rethrown as LoadError, so callers meet one exception type for bad syntax and bad fields,
        // with the source named.
        throw fl::LoadError(source + ": not valid JSON: " + e.what());
    }
    Reader reader{source, unknown};
    // Read assigns fields as it goes. On a copy, an error in the tenth level throws while the
    // target still holds all its old values.
    T copy = target;
    reader.Read(j, copy, "");
    target = std::move(copy);
}

template <class T>
std::string Text(const T& value) {
    // Replace, never throw, on a name that is not valid UTF-8.
    return ToJson(value).dump(4, ' ', false, LevelJson::error_handler_t::replace);
}

template <class T>
std::shared_ptr<T> LoadAsset(const std::string& name) {
    // A cached name is answered without reading the file again, which also keeps changes made to
    // the shared asset from being replaced by the file's values.
    if (auto cached = fl::Assets::Cached<T>(name)) return cached;
    std::string relative = "data/" + name + ".json";
    if (!fl::Assets::Exists(relative)) throw fl::LoadError(fl::Assets::Path(relative) + ": no such data asset");
    auto asset = std::make_shared<T>();
    // REJECT makes a misspelt field in a data asset fail the load. The type of *asset picks the
    // overload.
    OverwriteFromJsonText(fl::Assets::ReadText(relative), *asset, fl::Assets::Path(relative), UNKNOWNMEMBERS::REJECT);
    // Reached only after a complete read, so a file that fails is not cached and the next call
    // tries it again.
    fl::Assets::Store<T>(name, asset);
    return asset;
}

}  // namespace

std::string ToJsonText(const LevelsPC& levels) { return Text(levels); }
std::string ToJsonText(const LevelsMobile& levels) { return Text(levels); }

void OverwriteFromJsonText(const std::string& text, LevelsPC& levels, const std::string& source,
                           UNKNOWNMEMBERS unknown) {
    Overwrite(text, levels, source, unknown);
}
void OverwriteFromJsonText(const std::string& text, LevelsMobile& levels, const std::string& source,
                           UNKNOWNMEMBERS unknown) {
    Overwrite(text, levels, source, unknown);
}

// LevelPack goes through the engine's registry instead of LevelFields, so its fields are listed
// separately here.
FL_DESCRIBE_RECORD(LevelPack) {
    type.Field("levelsPackName", &LevelPack::levelsPackName).Field("levels", &LevelPack::levels);
}

}  // namespace frost

namespace fl {

// LoadAsset lives in an unnamed namespace, so these loaders have to be defined in the same source
// file to reach it.
std::shared_ptr<frost::LevelsPC> AssetLoader<frost::LevelsPC>::Load(const std::string& name) {
    return frost::LoadAsset<frost::LevelsPC>(name);
}
std::shared_ptr<frost::LevelsMobile> AssetLoader<frost::LevelsMobile>::Load(const std::string& name) {
    return frost::LoadAsset<frost::LevelsMobile>(name);
}

}  // namespace fl
