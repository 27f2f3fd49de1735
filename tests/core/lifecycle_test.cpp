/*
 * Pins down when component hooks run and what the world's lookups answer while entities come and
 * go. Most tests build entities by hand or from JSON templates, run frames of a chosen length, and
 * then read the shared journal to which Recorder writes its hooks. Since the journal outlives any
 * single world, the fixture clears it before each test. Some helper components change the world
 * from inside their own OnUpdate, to show which changes take effect within the running pass and
 * which wait. The remaining tests cover template fields, references and overrides, calls by name,
 * error messages and the tag index.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core_test_support.h"
#include "engine/core/assets.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

using namespace fl;
using coretest::Journal;
using coretest::Recorder;

namespace coretest {
// Ties names to members: the field names are the keys that templates use in JSON, and the
// operation names are those passed to SendOp. Renaming one here means changing the templates and
// calls below too.
FL_DESCRIBE(Recorder) {
    type.Field("value", &Recorder::value)
        .Field("label", &Recorder::label)
        .Field("other", &Recorder::other)
        .Field("numbers", &Recorder::numbers)
        .Op("Poke", &Recorder::Poke)
        .Op("Add", &Recorder::Add);
}
}  // namespace coretest

namespace {

// Builds a root with value 3 whose "other" field names its child, and a child with a label. Each
// component gets only some of its fields, so the rest keep their defaults.
std::shared_ptr<Template> TwoNodeTree() {
    return Template::FromJson("Tree", Json::parse(R"({
        "name": "Root",
        "components": [{"type": "Recorder", "value": 3, "other": "Child"}],
        "children": [{"name": "Child", "components": [{"type": "Recorder", "label": "kid"}]}]
    })"));
}

// Gives the position of the first matching journal entry, or -1 if there is none. Note that -1
// sorts before every real position when two results are compared.
int IndexOf(const std::string& s) {
    auto& j = Journal();
    auto it = std::find(j.begin(), j.end(), s);
    return it == j.end() ? -1 : static_cast<int>(it - j.begin());
}

class Lifecycle : public ::testing::Test {
protected:
    // The journal is a static shared by all tests in the program, so entries left by an earlier
    // test would upset the exact comparisons below.
    void SetUp() override { Journal().clear(); }
    World world;
};

TEST_F(Lifecycle, WholeTreeIsCreatedBeforeAnyComponentIsEnabled) {
    world.Instantiate(*TwoNodeTree());
    // The order is by phase and not by entity: both creates come before either enable, so an
    // enable hook can count on the whole tree having been created.
    std::vector<std::string> expected = {"create:Root", "create:Child", "enable:Root", "enable:Child"};
    EXPECT_EQ(Journal(), expected);
}

TEST_F(Lifecycle, FieldsAndReferencesAreReadFromTheTemplate) {
    Entity* root = world.Instantiate(*TwoNodeTree(), {2, 3, 0});
    auto* r = root->GetComponent<Recorder>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->value, 3);
    // The JSON holds only the name "Child"; instantiation turns it into a pointer to the entity of
    // that name in the new tree.
    EXPECT_EQ(r->other, root->FindChild("Child"));
    EXPECT_EQ(root->FindChild("Child")->GetComponent<Recorder>()->label, "kid");
    EXPECT_EQ(root->Position(), Vec3(2, 3, 0));
}

TEST_F(Lifecycle, StartIsDeferredToBeforeTheFirstFrameAndAfterCallsMadeRightAway) {
    Entity* root = world.Instantiate(*TwoNodeTree());
    root->GetComponent<Recorder>()->Poke();  // like a menu's ShowMenu right after activation
    EXPECT_EQ(IndexOf("start:Root"), -1);
    world.Frame(0.01f);  // shorter than a physics step: only the frame hooks run
    EXPECT_LT(IndexOf("poke:Root"), IndexOf("start:Root"));
    EXPECT_LT(IndexOf("start:Root"), IndexOf("update:Root"));
    EXPECT_LT(IndexOf("update:Root"), IndexOf("endframe:Root"));
}

TEST_F(Lifecycle, StartRunsBeforeTheFirstPhysicsStep) {
    world.Instantiate(*TwoNodeTree());
    // This frame is long enough for a physics step, unlike the 0.01 used where only frame hooks
    // are wanted. Within it the order is start, step, update.
    world.Frame(0.02f);
    EXPECT_LT(IndexOf("start:Root"), IndexOf("step:Root"));
    EXPECT_LT(IndexOf("step:Root"), IndexOf("update:Root"));
}

// Spawns a tree from inside its own per-frame hook.
class Spawner : public Component {
public:
    std::shared_ptr<Template> t;
    Entity* spawned = nullptr;
    bool sawCreationAtOnce = false;
    void OnUpdate() override {
        // Spawns once only; without this guard every later frame would add another tree.
        if (spawned) return;
        size_t before = Journal().size();
        spawned = GetWorld()->Instantiate(*t);
        // Two creates and two enables make four new entries, and they must be there as soon as
        // Instantiate returns.
        sawCreationAtOnce = Journal().size() == before + 4;
    }
};

TEST_F(Lifecycle, EntityInstantiatedDuringAFrameIsCreatedAtOnceAndStartsBeforeItsFirstFrame) {
    auto* s = world.CreateEntity("Spawner")->AddComponent<Spawner>();
    s->t = TwoNodeTree();
    world.Frame(0.01f);
    ASSERT_NE(s->spawned, nullptr);
    EXPECT_TRUE(s->sawCreationAtOnce);
    EXPECT_EQ(IndexOf("update:Root"), -1) << "no frame of its own in the frame that made it";
    // The spawned tree gets its start and its first update in this second frame.
    world.Frame(0.01f);
    EXPECT_LT(IndexOf("start:Root"), IndexOf("update:Root"));
}

TEST_F(Lifecycle, TemplateInstantiatedTwiceGivesIndependentTrees) {
    auto t = TwoNodeTree();
    Entity* a = world.Instantiate(*t);
    Entity* b = world.Instantiate(*t);
    ASSERT_NE(a, b);
    auto* ra = a->GetComponent<Recorder>();
    auto* rb = b->GetComponent<Recorder>();
    ra->value = 10;
    EXPECT_EQ(rb->value, 3);
    // Each root must point to the child of its own tree, which shows that the name is resolved
    // anew for each instance and not stored in the template.
    EXPECT_EQ(ra->other, a->FindChild("Child"));
    EXPECT_EQ(rb->other, b->FindChild("Child"));
    EXPECT_NE(ra->other, rb->other);
}

TEST_F(Lifecycle, DestroyHappensAtTheEndOfTheFrameAndTakesTheChildren) {
    Entity* root = world.Instantiate(*TwoNodeTree());
    root->SetTag("Doomed");
    world.Frame(0.01f);
    // Drops the entries from creation and the first frame, so the positions checked below belong
    // to the destruction alone.
    Journal().clear();
    world.Destroy(root);
    EXPECT_EQ(IndexOf("destroy:Root"), -1);
    // The count covers the root and its child. Both remain until the next Frame, which runs
    // disable before destroy on the root.
    EXPECT_EQ(world.EntityCount(), 2) << "still alive until the frame ends";
    world.Frame(0.01f);
    EXPECT_GE(IndexOf("destroy:Child"), 0);
    EXPECT_GE(IndexOf("destroy:Root"), 0);
    EXPECT_LT(IndexOf("disable:Root"), IndexOf("destroy:Root"));
    EXPECT_EQ(world.EntityCount(), 0);
    EXPECT_EQ(world.FindWithTag("Doomed"), nullptr);
}

TEST_F(Lifecycle, InactiveEntityIsCreatedOnlyWhenFirstActivated) {
    auto t = Template::FromJson("Off", Json::parse(R"({"name": "Off", "active": false,
        "components": [{"type": "Recorder"}]})"));
    Entity* e = world.Instantiate(*t);
    EXPECT_TRUE(Journal().empty());
    // Searches by name skip inactive entities unless the second argument asks for them.
    EXPECT_EQ(world.FindByName("Off"), nullptr);
    EXPECT_EQ(world.FindByName("Off", true), e);
    e->SetActive(true);
    // The first activation runs the create hook that was held back and then the enable hook, both
    // before SetActive returns.
    std::vector<std::string> expected = {"create:Off", "enable:Off"};
    EXPECT_EQ(Journal(), expected);
    e->SetActive(false);
    EXPECT_EQ(Journal().back(), "disable:Off");
}

TEST_F(Lifecycle, DisabledComponentGetsNoFrameHooksButStartsWhenEnabled) {
    Entity* e = world.CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    // Disabled before its first frame, the component has not started yet. Start stays owed, and
    // runs ahead of the first update once it is enabled.
    r->SetEnabled(false);
    world.Frame(0.02f);
    EXPECT_EQ(IndexOf("start:E"), -1);
    EXPECT_EQ(IndexOf("update:E"), -1);
    r->SetEnabled(true);
    world.Frame(0.02f);
    EXPECT_LT(IndexOf("start:E"), IndexOf("update:E"));
}

TEST_F(Lifecycle, OperationsAreCalledByName) {
    Entity* e = world.CreateEntity("E");
    auto* r = e->AddComponent<Recorder>();
    // The result is 1 when the entity's one Recorder takes the call and 0 when the name is
    // unknown. The float argument is converted for the int parameter, so the value ends at 4 + 2 =
    // 6.
    EXPECT_EQ(Registry::SendOp(*e, "Add", 4), 1);
    EXPECT_EQ(Registry::SendOp(*e, "Add", 2.0f), 1);
    EXPECT_EQ(Registry::SendOp(*e, "Missing"), 0);
    EXPECT_EQ(r->value, 6);
}

// The text "three" cannot be read into an int field, so the whole instantiation fails and returns
// null. The path given as the last argument of FromJson is what lets the message name the file.
TEST_F(Lifecycle, BadFieldsGiveAnErrorNamingFileEntityComponentAndField) {
    auto t = Template::FromJson("Bad", Json::parse(R"({"name": "Hero",
        "components": [{"type": "Recorder", "value": "three"}]})"), "templates/Bad.json");
    LogCapture log;
    EXPECT_EQ(world.Instantiate(*t), nullptr);
    // An assert is needed here because the next line reads the first captured entry, which would
    // not exist if nothing had been logged.
    ASSERT_EQ(log.CountOf(LogLevel::ERROR), 1);
    const std::string& msg = log.Lines()[0].text;
    EXPECT_NE(msg.find("templates/Bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Hero"), std::string::npos) << msg;
    EXPECT_NE(msg.find("Recorder"), std::string::npos) << msg;
    EXPECT_NE(msg.find("value"), std::string::npos) << msg;
    EXPECT_EQ(world.EntityCount(), 0) << "a half-built tree is removed";

    auto unknown = Template::FromJson("Bad2", Json::parse(R"({"components": [{"type": "NoSuchThing"}]})"));
    EXPECT_EQ(world.Instantiate(*unknown), nullptr);
    EXPECT_TRUE(log.ContainsSubstring("NoSuchThing"));
}

}  // namespace

namespace {

TEST_F(Lifecycle, ANestedTemplatesChildrenAreOverriddenByNameAndNewOnesAdded) {
    auto base = Template::FromJson("Base", Json::parse(R"({"name": "Base",
        "children": [{"name": "Panel", "children": [{"name": "Button", "components": [{"type": "Recorder", "value": 1}]}]}]})"));
    // The variant refers to its base by this name, so the base has to be stored before the variant
    // is instantiated.
    Assets::Store<Template>("Base", base);
    auto variant = Template::FromJson("Variant", Json::parse(R"({"template": "Base", "name": "Variant",
        "children": [{"name": "Panel", "children": [{"name": "Button", "components": [{"type": "Recorder", "value": 5}]},
                                                    {"name": "Extra"}]}]})"));
    Entity* e = world.Instantiate(*variant);
    ASSERT_NE(e, nullptr);
    Entity* panel = e->FindChild("Panel");
    ASSERT_NE(panel, nullptr);
    // The variant's Button merges with the one in the base and Extra is new, so the panel has two
    // children and not three.
    EXPECT_EQ(panel->Children().size(), 2u);
    // The override is merged into the existing Recorder: there is still one component, and its
    // value goes from 1 to 5.
    EXPECT_EQ(panel->FindChild("Button")->GetComponents<Recorder>().size(), 1u) << "overridden, not added";
    EXPECT_EQ(panel->FindChild("Button")->GetComponent<Recorder>()->value, 5);
    EXPECT_NE(panel->FindChild("Extra"), nullptr);
}

}  // namespace

namespace {

// On its second frame, changes the world under the running pass of OnUpdate hooks.
class Meddler : public Component {
public:
    // The first three are targets the test must set before the second frame, as they are used
    // there without a null check. The last is filled in by the hook.
    Entity *doomed = nullptr, *stripped = nullptr, *hidden = nullptr, *spawned = nullptr;
    int frames = 0;
    void OnUpdate() override {
        // The first frame is left alone, so the test can record an undisturbed pass before the
        // changes.
        if (++frames != 2) return;
        GetWorld()->Destroy(doomed);  // deferred: still updated this frame
        stripped->DestroyComponent(stripped->GetComponent<Recorder>());
        hidden->SetActive(false);
        spawned = GetWorld()->CreateEntity("Spawned");
        spawned->AddComponent<Recorder>();
    }
};

class Quiet : public Component {};  // no hooks of its own: drops out of the passes

TEST_F(Lifecycle, UpdatesKeepCreationOrderWhileAHookAddsDestroysAndDeactivates) {
    world.CreateEntity("A")->AddComponent<Recorder>();
    world.CreateEntity("Q")->AddComponent<Quiet>();
    auto* m = world.CreateEntity("M")->AddComponent<Meddler>();
    // These come after the meddler in creation order, so its changes happen before the pass
    // reaches them.
    for (const char* name : {"B", "C", "D"}) world.CreateEntity(name)->AddComponent<Recorder>();
    m->doomed = world.FindByName("B");
    m->stripped = world.FindByName("C");
    m->hidden = world.FindByName("D");
    // Runs one frame and returns the names of the entities updated, in order. The prefix "update:"
    // has 7 characters, so the rest of the line is the name.
    auto updates = [&] {
        Journal().clear();
        world.Frame(0.01f);  // shorter than a physics step: frame hooks only
        std::vector<std::string> out;
        for (auto& line : Journal())
            if (line.rfind("update:", 0) == 0) out.push_back(line.substr(7));
        return out;
    };
    using Names = std::vector<std::string>;
    // Q and M do not appear because their components write nothing to the journal.
    EXPECT_EQ(updates(), (Names{"A", "B", "C", "D"}));
    // A ran before the changes. B is only marked for destruction and still gets its update, C has
    // lost its Recorder and D is inactive, while the entity spawned in this pass waits for the
    // next.
    EXPECT_EQ(updates(), (Names{"A", "B"})) << "destroyed component and deactivated entity skipped at once";
    // The journal still holds the second frame here, because it is cleared only when the lambda
    // runs again.
    EXPECT_EQ(IndexOf("create:Spawned"), IndexOf("enable:Spawned") - 1) << "created and enabled at once";
    EXPECT_EQ(updates(), (Names{"A", "Spawned"}));
    EXPECT_LT(IndexOf("start:Spawned"), IndexOf("update:Spawned"));
    m->hidden->SetActive(true);
    EXPECT_EQ(updates(), (Names{"A", "D", "Spawned"})) << "back in its place, not at the end";
}

// On its second frame, enables again the components given: one made before it and one after.
class Waker : public Component {
public:
    std::vector<Component*> sleepers;
    int frames = 0;
    void OnUpdate() override {
        // Writes its own entry in Recorder's format, so the test can see where it stands in the
        // pass and that it runs once.
        Journal().push_back("update:" + GetEntity()->Name());
        if (++frames == 2)
            for (Component* c : sleepers) c->SetEnabled(true);
    }
};

TEST_F(Lifecycle, AComponentEnabledAgainDuringAPassIsReachedOnlyIfItComesLater) {
    auto* before = world.CreateEntity("Before")->AddComponent<Recorder>();
    auto* w = world.CreateEntity("W")->AddComponent<Waker>();
    auto* after = world.CreateEntity("After")->AddComponent<Recorder>();
    w->sleepers = {before, after};
    auto updates = [&] {
        Journal().clear();
        world.Frame(0.01f);
        std::vector<std::string> out;
        for (auto& line : Journal())
            if (line.rfind("update:", 0) == 0) out.push_back(line.substr(7));
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(updates(), (Names{"Before", "W", "After"}));
    // Both are disabled between the first and second frames, so the waker enables them again in
    // the middle of the second pass.
    before->SetEnabled(false);
    after->SetEnabled(false);
    // The pass has already gone by the place of "Before" when it is enabled, but not yet that of
    // "After". The third pass then runs all three in creation order.
    EXPECT_EQ(updates(), (Names{"W", "After"})) << "the one before waits for the next pass; W runs once";
    EXPECT_EQ(updates(), (Names{"Before", "W", "After"}));
}

}  // namespace

// Tag lookups answer from an index: it must follow entities that come, change tag, go
// inactive and are freed, and still answer in creation order.
TEST_F(Lifecycle, TagLookupsFollowEntitiesAsTheyComeChangeAndGo) {
    Entity* a = world.CreateEntity("A");
    Entity* b = world.CreateEntity("B");
    Entity* c = world.CreateEntity("C");
    c->SetTag("Player");
    EXPECT_EQ(world.FindWithTag("Player"), c);
    a->SetTag("Player");  // an older entity retagged goes ahead of the newer one
    EXPECT_EQ(world.FindWithTag("Player"), a);
    EXPECT_EQ(world.FindAllWithTag("Player"), (std::vector<Entity*>{a, c}));
    b->SetTag("Player");
    EXPECT_EQ(world.FindAllWithTag("Player"), (std::vector<Entity*>{a, b, c}));
    // All three entities have been given another tag by now, so this lookup yields an empty list.
    EXPECT_EQ(world.FindAllWithTag("Untagged"), std::vector<Entity*>{});

    // Deactivating takes the entity out of the default answer, so the next oldest, b, is found;
    // passing true still gives a.
    a->SetActive(false);
    EXPECT_EQ(world.FindWithTag("Player"), b);
    EXPECT_EQ(world.FindWithTag("Player", true), a);
    // A new tag moves the entity from one lookup to the other, which leaves c as the only active
    // entity tagged Player.
    b->SetTag("Respawn");
    EXPECT_EQ(world.FindWithTag("Player"), c);
    EXPECT_EQ(world.FindWithTag("Respawn"), b);

    world.Destroy(c);
    EXPECT_EQ(world.FindWithTag("Player"), c) << "a pending destroy stays findable until the frame ends";
    world.Frame(0.01f);
    EXPECT_EQ(world.FindWithTag("Player"), nullptr);
    // The frame freed c, while a is still there but inactive, so only the search that includes
    // inactive entities finds it.
    EXPECT_EQ(world.FindWithTag("Player", true), a);
    Entity* d = world.CreateEntity("D");
    d->SetTag("Player");
    EXPECT_EQ(world.FindAllWithTag("Player", true), (std::vector<Entity*>{a, d}));
    // Unlike Destroy, this takes effect without waiting for a frame, so the lookup right after it
    // must already skip a.
    world.DestroyImmediate(a);
    EXPECT_EQ(world.FindWithTag("Player", true), d);
}
