/*
 * Loads the content through the engine's own loaders and gathers whatever does not fit together as
 * a list of faults. One Checker object holds the shared state: early steps fill sets of sounds,
 * scenes, working templates and level lists, and later steps compare against them, so the order in
 * Run matters. Templates come before levels, and levels before the records that state their
 * counts. Load errors are caught close to where they arise and turned into faults, so that one bad
 * file does not hide the others. The command wraps this in log capture, prints the lines and picks
 * the exit code.
 */
#include "app/content_check.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"
#include "engine/render/sprite.h"
#include "engine/tilemap/tiled_map_loader.h"
#include "game/progress/level.h"
#include "game/run/coin_item.h"
#include "game/run/fruit_item.h"
#include "game/world/block_spawner.h"
#include "game/world/destructable_adjustable_tiles_manager.h"
#include "game/world/ground_block.h"

namespace frost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kBuildList = "build.json";
constexpr const char* kBank = "audio/bank.json";
constexpr int kCoinsPerLevel = 3;
// A string that starts with this is taken for a sound name wherever it stands; other strings are
// ignored.
constexpr const char* kSoundPrefix = "event:/";
constexpr const char* kShapedTiles = "data/tiles";

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

// What one shipped level holds, as loaded.
struct LevelFacts {
    // Stays false when the level file is missing, unreadable or refused by the loader; the counts
    // below mean something only when it is true.
    bool loaded = false;
    int fruits = 0;
    int coins = 0;
};

// Meant for a single Run: nothing clears the collected sets and faults, so a second run on the
// same object would add to the first.
class Checker {
public:
    std::vector<ContentFault> Run() {
        fl::ProjectSettings::Get();  // templates and levels name their layers
        fl::ProjectSettings::ApplyLayers();
        ReadBank();
        // Without a usable build list there are no levels to compare with, so the check ends here
        // with the faults found so far.
        if (!ReadBuildList()) return faults;
        for (const std::string& error : fl::Sprites::LoadErrors()) Fault(fl::Assets::Path("sprites"), "", error);
        // Fills `templates`, which CheckLevel looks objects up in, and the two sets of level lists
        // that CheckRecords loads.
        CheckTemplates();
        // Starts at 1 because index 0 is the menu scene, which is not checked as a level.
        for (size_t i = 1; i < scenes.size(); ++i) CheckLevel(scenes[i]);
        CheckRecords();
        CheckShapedTileSets();
        return faults;
    }

private:
    void Fault(std::string file, std::string object, std::string problem) {
        faults.push_back({std::move(file), std::move(object), std::move(problem)});
    }

    // Fills `sounds` with the event paths of the bank. When the bank cannot be read the set stays
    // empty and the run goes on, so each sound name met later is reported as well.
    void ReadBank() {
        try {
            fl::Json bank = fl::Assets::ReadJson(kBank);
            if (bank.contains("events") && bank["events"].is_object())
                for (auto& [path, event] : bank["events"].items()) sounds.insert(path);
            else Fault(fl::Assets::Path(kBank), "field \"events\"", "expected an object of sound events");
        } catch (const fl::LoadError& e) {
            Fault(fl::Assets::Path(kBank), "", e.what());
        }
    }

    // Fills `scenes` and `testGrounds`; false means the run cannot go on. A test ground that is
    // not among the scenes is a fault but does not stop it.
    bool ReadBuildList() {
        std::string file = fl::Assets::Path(kBuildList);
        try {
            fl::Json j = fl::Assets::ReadJson(kBuildList);
            auto names = [&](const char* key, std::vector<std::string>& out) {
                // An absent key counts as an empty list, which makes "testGrounds" optional.
                // "scenes" is required, hence its own test below.
                if (!j.contains(key)) return true;
                if (!j[key].is_array()) {
                    Fault(file, "field " + Quote(key), "expected a list of scene names");
                    return false;
                }
                for (auto& s : j[key]) {
                    if (!s.is_string()) {
                        Fault(file, "field " + Quote(key), "every entry must be a scene name");
                        return false;
                    }
                    out.push_back(s.get<std::string>());
                }
                return true;
            };
            if (!j.contains("scenes")) {
                Fault(file, "field \"scenes\"", "missing");
                return false;
            }
            std::vector<std::string> grounds;
            if (!names("scenes", scenes) || !names("testGrounds", grounds)) return false;
            for (const std::string& g : grounds) {
                testGrounds.insert(g);
                if (std::find(scenes.begin(), scenes.end(), g) == scenes.end())
                    Fault(file, "test ground " + g, "not in the scenes of the build list");
            }
        } catch (const fl::LoadError& e) {
            Fault(file, "", e.what());
            return false;
        }
        if (scenes.empty()) Fault(file, "field \"scenes\"", "the build list is empty; index 0 must be the menu scene");
        return !scenes.empty();
    }

    // Every string naming a sound, anywhere in a template or a level, must be in the bank.
    // `where` grows with the names met on the way down, so the line points at the field:
    // template nodes and components, Tiled layers, objects and properties.
    void CheckSounds(const fl::Json& j, const std::string& file, const std::string& where) {
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            // rfind with position 0 tests only the start of the string.
            if (s.rfind(kSoundPrefix, 0) == 0 && !sounds.count(s))
                Fault(file, where, "no sound event " + Quote(s) + " in " + fl::Assets::Path(kBank));
        } else if (j.is_array()) {
            for (const auto& e : j) CheckSounds(e, file, where);
        } else if (j.is_object()) {
            // Builds the place named in a fault. In a level, a property "sfx" of object "Door"
            // with id 7 gives: object "Door" (id 7) / property sfx. Layers and objects start the
            // text afresh, while properties, components and entities append to it.
            std::string name = j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "";
            bool tiledLayer = j.contains("data") || j.contains("objects") || j.contains("layers");
            std::string here = where;
            // The order of these tests matters, as several can fit one node. Tiled gives layers an
            // "id" and an "x" too, so a named layer must be recognised before the object test.
            if (!name.empty() && j.contains("value")) here = where + " / property " + name;
            else if (!name.empty() && tiledLayer) here = "layer " + Quote(name);
            else if (j.contains("id") && j.contains("x")) here = "object " + Quote(name) + " (id " + std::to_string(j.value("id", 0)) + ")";
            else if (j.contains("type") && j["type"].is_string()) here = where + " / component " + j["type"].get<std::string>();
            else if (!name.empty() && !where.empty() && where.rfind("template ", 0) != 0) here = where + " / entity " + Quote(name);
            // "name" and "type" served for the label and are not searched. A node without any
            // label so far passes "field" and the key down, so the place is not left empty.
            for (auto& [key, value] : j.items())
                if (key != "name" && key != "type") CheckSounds(value, file, here.empty() ? "field " + key : here);
        }
    }

    void CheckTemplates() {
        std::vector<fs::path> files = Files("templates", ".json");
        for (const fs::path& f : files) {
            std::string name = f.stem().string();
            std::string file = f.string();
            // A fresh world for each template keeps entities of one build from affecting the next.
            fl::World world;
            world.AddSystem<fl::PhysicsWorld>(world, fl::PhysicsSettings{});
            try {
                std::shared_ptr<fl::Template> t = fl::AssetLoader<fl::Template>::Load(name);
                // Sounds and level lists are read from the raw JSON before the build, so they are
                // collected even when the build throws.
                CheckSounds(t->Root(), file, "template " + name);
                FindLevelLists(t->Root(), file);
                fl::Entity* e = t->Build(world, nullptr);
                world.DestroyImmediate(e);
                // Reached only after a successful build; CheckLevel reports objects whose template
                // is not in this set.
                templates.insert(name);
            } catch (const fl::LoadError& e) {
                // A template may point at an entity of the level it is placed in ("/Name");
                // alone it cannot find it, and the levels' own loads check those.
                if (std::string(e.what()).find("no entity at path \"/") != std::string::npos) templates.insert(name);
                else Fault(file, "template " + name, e.what());
            }
        }
    }

    // The menus' components name the level lists the game plays: the desktop one and the
    // handheld packs.
    void FindLevelLists(const fl::Json& node, const std::string& file) {
        // Walks the whole tree, going on below a matching component too. The names land in sets,
        // so a list named by several menus is loaded and checked once.
        if (node.is_array()) {
            for (auto& n : node) FindLevelLists(n, file);
            return;
        }
        if (!node.is_object()) return;
        if (node.contains("type") && node["type"].is_string()) {
            const std::string type = node["type"].get<std::string>();
            if (type == "LevelsMenuPC" && node.contains("levels") && node["levels"].is_string())
                desktopLists.insert(node["levels"].get<std::string>());
            if (type == "LevelsMenuMobile" && node.contains("levelsPack") && node["levelsPack"].is_array())
                for (auto& pack : node["levelsPack"])
                    if (pack.is_object() && pack.contains("levels") && pack["levels"].is_string())
                        handheldLists.insert(pack["levels"].get<std::string>());
        }
        for (auto& [key, value] : node.items()) FindLevelLists(value, file);
    }

    void CheckLevel(const std::string& scene) {
        std::string relative = "scenes/" + scene + ".tmj";
        std::string file = fl::Assets::Path(relative);
        // Creates the entry before any early return. A scene whose file is missing or broken is
        // thus still known to CheckList, which skips its counts instead of calling it absent from
        // the build list.
        LevelFacts& facts = levels[scene];
        if (!fl::Assets::Exists(relative)) {
            Fault(fl::Assets::Path(kBuildList), "scene " + scene, "no level file " + file);
            return;
        }
        fl::Json map;
        try {
            map = fl::Assets::ReadJson(relative);
        } catch (const fl::LoadError& e) {
            Fault(file, "", e.what());
            return;
        }
        // Kept before the object checks, so a level that fails to load still counts as a user of
        // its shaped tile sets.
        levelTexts[scene] = map.dump();
        // Objects naming a template that does not exist, one line each; the loader would
        // stop at the first.
        bool missing = false;
        // A std::function rather than a plain lambda, because it calls itself for group layers,
        // which hold further "layers".
        std::function<void(const fl::Json&)> walk = [&](const fl::Json& layers) {
            if (!layers.is_array()) return;
            for (auto& layer : layers) {
                if (!layer.is_object()) continue;
                if (layer.contains("layers")) walk(layer["layers"]);
                if (!layer.contains("objects") || !layer["objects"].is_array()) continue;
                for (auto& o : layer["objects"]) {
                    // Either key may name the template: "type" is read only when "class" is absent
                    // or empty. An object with neither is left alone.
                    std::string type = o.value("class", std::string());
                    if (type.empty()) type = o.value("type", std::string());
                    if (type.empty() || templates.count(type)) continue;
                    std::string object = "object " + Quote(o.value("name", std::string())) + " (id " +
                                         std::to_string(o.value("id", 0)) + ")";
                    // Tells a template file that exists but failed CheckTemplates from one that is
                    // not there at all.
                    Fault(file, object,
                          fl::Assets::Exists("templates/" + type + ".json")
                              ? "template " + Quote(type) + " does not build (see its own line)"
                              : "no template " + Quote(type) + " (" + fl::Assets::Path("templates/" + type + ".json") + ")");
                    missing = true;
                }
            }
        };
        walk(map.value("layers", fl::Json::array()));
        CheckSounds(map.value("layers", fl::Json::array()), file, "");
        // Sounds have been checked by now. Returning here leaves `loaded` false, so the records
        // are not compared with counts that were never taken.
        if (missing) return;

        fl::World world;
        world.AddSystem<fl::PhysicsWorld>(world);
        // Must exist before the load so that it catches the loader's log lines; those of level
        // ERROR become faults below, although the load itself succeeded.
        fl::LogCapture log;
        fl::Entity* root = nullptr;
        try {
            root = fl::TiledMapLoader::Load(world, file, scene);
        } catch (const fl::LoadError& e) {
            Fault(file, "", e.what());
            return;
        }
        for (const fl::LogLine& line : log.Lines())
            if (line.level == fl::LogLevel::ERROR) Fault(file, "", line.text);
        facts.loaded = true;
        // A spawner counts as one fruit, just like a fruit placed directly. This sum is what a
        // record's fruitsMax must equal.
        facts.fruits = static_cast<int>(root->GetComponentsInChildren<FruitItem>(true).size() +
                                        root->GetComponentsInChildren<FruitItemSpawner>(true).size());

        std::vector<CoinItem*> coins = root->GetComponentsInChildren<CoinItem>(true);
        facts.coins = static_cast<int>(coins.size());
        // Test grounds may hold any number of coins, but the numbering rules below apply to them
        // too.
        if (facts.coins != kCoinsPerLevel && !testGrounds.count(scene))
            Fault(file, "", "holds " + std::to_string(facts.coins) + " coins; a level has " + std::to_string(kCoinsPerLevel));
        // Grouping by number finds what the count alone misses. Coins numbered 0, 1 and 1 pass the
        // count of three, yet the second 1 is reported.
        std::map<int, std::vector<std::string>> byNumber;
        for (CoinItem* c : coins) byNumber[c->coinNum].push_back(c->GetEntity()->Name());
        for (auto& [number, names] : byNumber) {
            if (number < 0 || number >= kCoinsPerLevel)
                for (auto& n : names) Fault(file, "coin " + Quote(n), "coinNum " + std::to_string(number) + " is outside 0 to 2");
            if (names.size() > 1)
                for (size_t i = 1; i < names.size(); ++i)
                    Fault(file, "coin " + Quote(names[i]), "coinNum " + std::to_string(number) + " again (also " + Quote(names[0]) + ")");
        }

        // Blocks settle into the shaped tilemap of the entity named "Destructable".
        fl::Entity* holder = world.FindByName("Destructable", true);
        bool canSettle = holder && holder->GetComponentInChildren<DestructableAdjustableTilesManager>(true);
        // A missing holder matters only if something drops blocks. Spawners and blocks placed
        // directly both count, with one fault for each; a level with neither gives none.
        if (!canSettle) {
            std::vector<fl::Entity*> droppers;
            for (auto* s : root->GetComponentsInChildren<BlockSpawner>(true)) droppers.push_back(s->GetEntity());
            for (auto* b : root->GetComponentsInChildren<GroundBlock>(true)) droppers.push_back(b->GetEntity());
            for (fl::Entity* d : droppers)
                Fault(file, "object " + Quote(d->Name()),
                      "drops blocks, but no entity named \"Destructable\" holds a shaped tilemap "
                      "(DestructableAdjustableTilesManager): its blocks can never settle");
        }
    }

    // Compares the records of one list with the facts gathered by CheckLevel. It is a template
    // because the desktop and handheld lists are separate types that share the calls used here.
    template <class List>
    void CheckList(const std::string& asset, const List& list, bool handheld, std::set<std::string>& seen) {
        std::string file = fl::Assets::Path("data/" + asset + ".json");
        for (const auto& record : list.LevelsList()) {
            const std::string& scene = record.LevelSceneName();
            std::string object = "level " + Quote(record.LevelName()) + " (scene " + scene + ")";
            // Noted before any test, so a record with faults still counts as a record when
            // CheckRecords looks for scenes that have none.
            seen.insert(scene);
            auto it = levels.find(scene);
            // `levels` holds the scenes of the build list after the menu. A record marked as under
            // construction may name a scene that is not there yet.
            if (it == levels.end()) {
                if (!record.UnderConstructon())
                    Fault(file, object, "scene " + scene + " is not in " + fl::Assets::Path(kBuildList));
                continue;
            }
            const LevelFacts& facts = it->second;
            if (!facts.loaded) continue;  // its own lines say why
            // The match must be exact: a fruitsMax of 40 is a fault for a level with 38 fruits,
            // and equally for one with 42.
            if (record.FruitsMax() != facts.fruits)
                Fault(file, object, "fruitsMax " + std::to_string(record.FruitsMax()) + ", but the level holds " +
                                        std::to_string(facts.fruits) + " fruits");
            // Decided at compile time, so CoinEnabled is called only on handheld records and the
            // desktop type need not have it.
            if constexpr (std::is_same_v<List, LevelsMobile>) {
                if (static_cast<int>(record.CoinEnabled().size()) != facts.coins)
                    Fault(file, object, "coinEnabled has " + std::to_string(record.CoinEnabled().size()) +
                                            " flags, but the level holds " + std::to_string(facts.coins) + " coins");
            }
        }
        (void)handheld;
    }

    // Checks both directions: each record against its level, then each level for a record on both
    // devices.
    void CheckRecords() {
        std::set<std::string> desktopScenes, handheldScenes;
        if (desktopLists.empty()) Fault(fl::Assets::Path("templates"), "", "no LevelsMenuPC names a desktop level list");
        if (handheldLists.empty()) Fault(fl::Assets::Path("templates"), "", "no LevelsMenuMobile names a handheld pack");
        for (const std::string& name : desktopLists) {
            // The try is inside the loop so that one unreadable list does not keep the rest from
            // being checked. Scenes recorded only in that list are then reported below as having
            // no record.
            try {
                CheckList(name, *fl::AssetLoader<LevelsPC>::Load(name), false, desktopScenes);
            } catch (const fl::LoadError& e) {
                Fault(fl::Assets::Path("data/" + name + ".json"), "", e.what());
            }
        }
        for (const std::string& name : handheldLists) {
            try {
                CheckList(name, *fl::AssetLoader<LevelsMobile>::Load(name), true, handheldScenes);
            } catch (const fl::LoadError& e) {
                Fault(fl::Assets::Path("data/" + name + ".json"), "", e.what());
            }
        }
        std::string build = fl::Assets::Path(kBuildList);
        for (size_t i = 1; i < scenes.size(); ++i) {
            const std::string& scene = scenes[i];
            // Test grounds need no records; neither does the menu scene, which the loop leaves out
            // by starting at 1.
            if (testGrounds.count(scene)) continue;
            if (!desktopScenes.count(scene))
                Fault(build, "scene " + scene, "no desktop record (" + Join(desktopLists) + ")");
            if (!handheldScenes.count(scene))
                Fault(build, "scene " + scene, "no handheld record (" + Join(handheldLists) + ")");
        }
    }

    // A shaped tile set is there to be broken in some level.
    void CheckShapedTileSets() {
        fs::path dir = fl::Assets::Path(kShapedTiles);
        // Content without this folder has no shaped tile sets, which is no fault.
        if (!fs::is_directory(dir)) return;
        std::vector<fs::path> sets;
        for (auto& entry : fs::directory_iterator(dir))
            if (entry.is_directory()) sets.push_back(entry.path());
        // Directory iteration has no fixed order; sorting keeps the fault lines the same from run
        // to run.
        std::sort(sets.begin(), sets.end());
        for (const fs::path& set : sets) {
            // The closing slash keeps one set from matching another whose name begins alike:
            // "tiles/ice/" is not found in "tiles/iceberg/".
            std::string key = std::string("tiles/") + set.filename().string() + "/";
            bool used = false;
            for (auto& [scene, text] : levelTexts) used = used || text.find(key) != std::string::npos;
            if (!used) Fault(set.string(), "shaped tile set " + set.filename().string(), "used by no level of the build list");
        }
    }

    // Lists the record files that were searched, for the text of a fault, or "none" when no menu
    // named a list.
    static std::string Join(const std::set<std::string>& names) {
        std::string out;
        for (auto& n : names) out += (out.empty() ? "" : ", ") + fl::Assets::Path("data/" + n + ".json");
        return out.empty() ? "none" : out;
    }

    // Looks at the folder itself, not its subfolders. A missing folder gives an empty list, and
    // the result is sorted for a stable fault order.
    static std::vector<fs::path> Files(const std::string& folder, const std::string& ext) {
        std::vector<fs::path> out;
        fs::path dir = fl::Assets::Path(folder);
        if (fs::is_directory(dir))
            for (auto& entry : fs::directory_iterator(dir))
                if (entry.path().extension() == ext) out.push_back(entry.path());
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<ContentFault> faults;
    std::set<std::string> sounds;
    std::vector<std::string> scenes;
    std::set<std::string> testGrounds;
    std::set<std::string> templates;  // the ones that build
    std::set<std::string> desktopLists, handheldLists;
    // Keyed by scene name. An entry exists once CheckLevel has begun on the scene, whether or not
    // the load succeeded.
    std::map<std::string, LevelFacts> levels;
    // The JSON of each level that could be parsed, as text, for the search in CheckShapedTileSets.
    std::map<std::string, std::string> levelTexts;
};

}  // namespace

std::vector<ContentFault> CheckContent() { return Checker().Run(); }

int CheckContentCommand(const fl::LaunchOptions&, std::ostream& out, std::ostream& err) {
    // Declared outside the block so that the faults outlive the log capture and are printed after
    // the echo is back on.
    std::vector<ContentFault> faults;
    {
        fl::LogCapture quiet;  // the loaders' own log lines become fault lines, not noise
        fl::Log::SetEcho(false);
        faults = CheckContent();
        fl::Log::SetEcho(true);
    }
    // Fault lines go to `out` and the closing count to `err`, so redirected output holds one fault
    // per line and nothing else.
    for (const ContentFault& f : faults) out << f.Line() << "\n";
    if (faults.empty()) {
        out << "content check: no faults in " << fl::Assets::ContentRoot() << "\n";
        return 0;
    }
    err << "frostleaf: " << faults.size() << " content fault" << (faults.size() == 1 ? "" : "s") << " in "
        << fl::Assets::ContentRoot() << "\n";
    return 1;
}

int CheckContentCommand(const fl::LaunchOptions& options) { return CheckContentCommand(options, std::cout, std::cerr); }

}  // namespace frost
