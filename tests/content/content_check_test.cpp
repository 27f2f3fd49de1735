// The content check: the shipped content passes it, and a copy of it broken in each way the
// check knows is reported line by line, naming the file and the object.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "app/content_check.h"
#include "engine/core/assets.h"
#include "engine/core/registry.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

// Replaces the first `from` in the file; the test fails loudly when it is not there.
void Edit(const fs::path& p, const std::string& from, const std::string& to) {
    std::string text = Read(p);
    size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " not in " << p;
    Write(p, text.replace(at, from.size(), to));
}

// Calls `edit` on every layer and object of a level (objects after their layer), then writes
// it back; an object given "extraSibling" gets that object added beside it.
void EditMap(const fs::path& p, const std::function<void(fl::Json&)>& edit) {
    fl::Json map = fl::Json::parse(Read(p));
    std::function<void(fl::Json&)> walk = [&](fl::Json& layers) {
        for (auto& layer : layers) {
            edit(layer);
            if (layer.contains("layers")) walk(layer["layers"]);
            if (!layer.contains("objects")) continue;
            fl::Json objects = fl::Json::array();
            for (auto& o : layer["objects"]) {
                edit(o);
                fl::Json extra;
                if (o.contains("extraSibling")) {
                    extra = o["extraSibling"];
                    o.erase("extraSibling");
                }
                objects.push_back(o);
                if (!extra.is_null()) objects.push_back(extra);
            }
            layer["objects"] = objects;
        }
    };
    walk(map["layers"]);
    Write(p, map.dump(1));
}

struct Ran {
    int status = -1;
    std::string out;
};

Ran CheckContentOf(const std::string& dir) {
    std::string cmd = std::string(FROSTLEAF_BINARY_DIR) + "/frostleaf --check-content --content-dir '" + dir + "' 2>/dev/null";
    Ran r;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[4096];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
        int status = ::pclose(p);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return r;
}

}  // namespace

TEST(ContentCheck, TheShippedContentHasNoFault) {
    std::string lines;
    for (const frost::ContentFault& f : frost::CheckContent()) lines += f.Line() + "\n";
    EXPECT_EQ(lines, "");
}

TEST(ContentCheck, EachFaultOfABrokenCopyIsOneLineNamingFileAndObject) {
    testsupport::TempDir tmp;
    ASSERT_FALSE(tmp.path.empty());
    fs::path c = tmp.path / "content";
    fs::copy(fl::Assets::ContentRoot(), c, fs::copy_options::recursive);

    // A fruit more in the grove than its records say; a coin number twice in the forest.
    EditMap(c / "scenes/Grove.tmj", [](fl::Json& o) {
        if (o.value("name", "") != "Fruit01") return;
        fl::Json extra = o;
        extra["id"] = 9001;
        extra["name"] = "FruitExtra";
        o["extraSibling"] = extra;  // moved beside it below
    });
    EditMap(c / "scenes/Forest.tmj", [](fl::Json& o) {
        if (o.value("name", "") == "Coin2") o["properties"][0]["value"] = 1;
    });
    // A block spawner with nowhere to settle: the thicket's breakable ground loses its name.
    EditMap(c / "scenes/Thicket.tmj", [](fl::Json& layer) {
        if (layer.value("name", "") == "Destructable") layer["name"] = "Breakable";
    });
    // Names of things that do not exist: a template, a sprite, a clip and a sound.
    EditMap(c / "scenes/Canyon.tmj", [](fl::Json& o) {
        if (o.value("name", "") == "Lamp01") o["type"] = "NoSuchLamp";
    });
    // (in templates the checked levels do not place, so those levels still load)
    Edit(c / "templates/Debris_Pot.json", "\"sprite\": \"debris_pot_0\"", "\"sprite\": \"no_such_pot\"");
    Edit(c / "anim/controllers/TargetDummy.json", "\"clip\": \"dummy_hurt\"", "\"clip\": \"no_such_hurt\"");
    Edit(c / "templates/Crate.json", "event:/world/crate_break", "event:/world/no_such_break");
    // A scene without records, and a shaped tile set no level uses.
    Edit(c / "build.json", "\"Canyon\"", "\"Canyon\", \"Extra\"");
    fs::copy(c / "scenes/TestLevel.tmj", c / "scenes/Extra.tmj");
    fs::copy(c / "data/tiles/swamp", c / "data/tiles/ice", fs::copy_options::recursive);

    Ran r = CheckContentOf(c.string());
    EXPECT_EQ(r.status, 1) << r.out;
    const std::string s = c.string();
    const std::vector<std::string> expected = {
        s + "/data/LevelsPC.json: level \"Grove\" (scene Grove): fruitsMax 10, but the level holds 11 fruits",
        s + "/data/LevelsMobile.json: level \"GROVE\" (scene Grove): fruitsMax 10, but the level holds 11 fruits",
        s + "/scenes/Forest.tmj: coin \"Coin2\": coinNum 1 again",
        s + "/scenes/Thicket.tmj: object \"Spawner1\": drops blocks, but no entity named \"Destructable\"",
        s + "/scenes/Canyon.tmj: object \"Lamp01\"",
        s + "/templates/Debris_Pot.json: template Debris_Pot: ",
        s + "/templates/TargetDummy.json: template TargetDummy: ",
        s + "/templates/Crate.json: template Crate / component DestructableMisc: no sound event \"event:/world/no_such_break\"",
        s + "/build.json: scene Extra: no desktop record",
        s + "/build.json: scene Extra: no handheld record",
        s + "/data/tiles/ice: shaped tile set ice: used by no level",
    };
    std::istringstream in(r.out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& e : expected) {
        int n = 0;
        for (const std::string& l : lines) n += l.rfind(e, 0) == 0;
        EXPECT_EQ(n, 1) << "expected one line starting with\n  " << e << "\nin\n" << r.out;
    }
    EXPECT_NE(r.out.find("no_such_pot"), std::string::npos);
    EXPECT_NE(r.out.find("no_such_hurt"), std::string::npos);
    EXPECT_NE(r.out.find("NoSuchLamp"), std::string::npos);
}
