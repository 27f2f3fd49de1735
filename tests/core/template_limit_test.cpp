// Templates that multiply: a template using the next one twice, many deep, is refused as
// it expands, naming the file and the chain, and what it built is gone again.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/world.h"

using namespace fl;

namespace {

// "Double0" is one entity; "DoubleN" holds two "Double(N-1)": 2^(N+1) - 1 entities in all.
// "Wrapped" is "Double25" used as the root of another template.
class TemplateLimit : public ::testing::Test {
protected:
    void SetUp() override {
        Add("Double0", R"({"name": "Leaf"})");
        for (int i = 1; i <= 25; ++i) {
            const std::string inner = "Double" + std::to_string(i - 1);
            Add("Double" + std::to_string(i), R"({"name": "Pair", "children": [{"template": ")" + inner +
                                                   R"("}, {"template": ")" + inner + R"("}]})");
        }
        Add("Wrapped", R"({"template": "Double25", "name": "Outer"})");
    }
    void TearDown() override { Assets::ClearCache(); }
    static void Add(const std::string& name, const std::string& json) {
        Assets::Store<Template>(name, Template::FromJson(name, Json::parse(json), "templates/" + name + ".json"));
    }
    size_t Alive() {
        world.Frame(0.01f);  // frees what was destroyed
        return static_cast<size_t>(world.EntityCount());
    }
    World world;
};

}  // namespace

TEST_F(TemplateLimit, ATreeUnderTheLimitIsBuilt) {
    Entity* root = world.Instantiate("Double15");  // 65535 entities
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(Alive(), 65535u);
}

TEST_F(TemplateLimit, AMultiplyingTreeIsRefusedNamingTheFileAndTheChainAndLeavesNothing) {
    for (const char* name : {"Double25", "Wrapped"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        EXPECT_EQ(world.Instantiate(name), nullptr);
        ASSERT_EQ(log.CountOf(LogLevel::ERROR), 1);
        const std::string& line = log.Lines().back().text;
        EXPECT_NE(line.find("templates/" + std::string(name) + ".json: more than " + std::to_string(kMaxBuiltEntities) +
                            " entities as templates expand"),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(std::string(name) == "Wrapped" ? "Wrapped > Double25 > Double24 > " : "Double25 > Double24 > "),
                  std::string::npos)
            << line;
        EXPECT_EQ(Alive(), 0u) << "the half-built tree is torn down";
    }
}
