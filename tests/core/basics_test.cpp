/*
 * Checks the small rules that the rest of the engine builds on: rounding, event dispatch, seeded
 * random streams, transform hierarchies, and component and entity lookups. The event tests use a
 * listener that records what it receives, so order and number of calls can be compared. The
 * transform, lookup and reference tests each build their own world and read results between
 * changes, which would expose values or indexes that had gone stale. Where destruction is
 * deferred, a call to Frame marks the point at which the object is really freed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/world.h"

using namespace fl;

namespace {

TEST(Nearest, HalvesGoToTheEvenNeighbour) {
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {-0.5f, 0}, {0.51f, 1}, {2.5f, 2}, {-1.5f, -2}, {-0.7f, -1}};
    // A tie goes to the even side, so 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2 again; other values
    // go to the closest integer, as -0.7 to -1. The input is printed because a failure inside the
    // loop would not say which case it was.
    for (auto c : cases) EXPECT_EQ(Nearest(c.in), c.out) << c.in;
}

struct Listener {
    std::vector<int> got;
    Event<int>* event = nullptr;
    void OnValue(int v) { got.push_back(v); }
    // Removes itself while the event is still calling it, so the event must have been set before
    // the first raise.
    void OnceThenLeave(int v) {
        got.push_back(v);
        event->Remove(this, &Listener::OnceThenLeave);
    }
};

TEST(Event, HandlersRunInOrderAndAHandlerMayLeaveDuringTheRaise) {
    Event<int> e;
    Listener a, b;
    a.event = &e;
    e.Add(&a, &Listener::OnceThenLeave);
    e.Add(&b, &Listener::OnValue);
    // During the first raise the first listener records 1 and leaves, and the second must still be
    // called in that same raise. The second raise then reaches only the second listener, which
    // ends with 1 and 2.
    e.Raise(1);
    e.Raise(2);
    EXPECT_EQ(a.got, std::vector<int>({1}));
    EXPECT_EQ(b.got, std::vector<int>({1, 2}));
}

TEST(Event, AddedTwiceIsCalledTwiceAndRemoveTakesOneAway) {
    Event<int> e;
    Listener a;
    e.Add(&a, &Listener::OnValue);
    e.Add(&a, &Listener::OnValue);
    // Two registrations give two calls for 7, one is left for 8 and none for 9, so the recorded
    // size goes 2, 3, 3.
    e.Raise(7);
    EXPECT_EQ(a.got.size(), 2u);
    e.Remove(&a, &Listener::OnValue);
    e.Raise(8);
    EXPECT_EQ(a.got.size(), 3u);
    e.Remove(&a, &Listener::OnValue);
    e.Raise(9);
    EXPECT_EQ(a.got.size(), 3u);
    EXPECT_EQ(e.Count(), 0);
}

TEST(Random, FloatRangesIncludeBothEndsAndIntegerRangesExcludeTheTop) {
    Random::Seed(42);
    bool sawTop = false;
    for (int i = 0; i < 20000; ++i) {
        int n = Random::Range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        // The largest value an exclusive top of 3 allows is 2; this makes sure it is really drawn
        // and not cut off as well.
        sawTop |= n == 2;
        float f = Random::Range(1.0f, 2.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
    }
    EXPECT_TRUE(sawTop);
    // An empty integer range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    Random::Seed(7);
    float a = Random::Value();
    Random::Seed(7);
    EXPECT_EQ(a, Random::Value()) << "same seed, same draws";
}

// A level's draws depend on the run's seed and the level's seed only: not on how many draws
// came before (the menus), nor on how many the other stream took (dressing).
TEST(Random, ALevelSeedRestartsBothStreamsWhateverWasDrawnBefore) {
    // Starts from the same run seed on every call, so only the two draw counts vary. It returns
    // three successive draws of the main stream, one of each kind, with the integer cast to float
    // to fit the vector.
    auto firstDraws = [](int drawnBefore, int decorationDraws) {
        Random::Seed(3);
        for (int i = 0; i < drawnBefore; ++i) Random::Value();
        Random::SeedLevel(Random::SeedOf("Grove"));
        for (int i = 0; i < decorationDraws; ++i) Random::Decoration().Value();
        return std::vector<float>{Random::Value(), Random::Range(0.0f, 5.0f), static_cast<float>(Random::Range(0, 100))};
    };
    const std::vector<float> fresh = firstDraws(0, 0);
    EXPECT_EQ(firstDraws(57, 0), fresh);
    EXPECT_EQ(firstDraws(0, 300), fresh);
    Random::Seed(3);
    Random::SeedLevel(Random::SeedOf("Forest"));
    EXPECT_NE(Random::Value(), fresh[0]) << "another level draws otherwise";
    // Seeding the same level again puts both streams at their start, so the first decoration draw
    // is compared with the first main draw.
    Random::SeedLevel(Random::SeedOf("Grove"));
    EXPECT_NE(Random::Decoration().Value(), fresh[0]) << "the streams are not the same sequence";
}

TEST(Transform, HalfTurnAboutYMirrorsChildren) {
    World world;
    Entity* parent = world.CreateEntity("P");
    Entity* child = world.CreateEntity("C", parent);
    parent->SetPosition({10, 4, 0});
    child->SetLocalPosition({0.5f, -1, 0});
    EXPECT_EQ(child->Position(), Vec3(10.5f, 3, 0));
    // The half turn negates the child's x offset and leaves y alone: 10 - 0.5 is 9.5, while 4 - 1
    // stays 3.
    parent->SetLocalEuler({0, 180, 0});
    EXPECT_TRUE(child->Mirrored());
    EXPECT_FLOAT_EQ(child->Position().x, 9.5f);
    EXPECT_FLOAT_EQ(child->Position().y, 3.0f);
    EXPECT_FLOAT_EQ(child->Right().x, -1.0f);
    // Setting a world position under a mirrored parent lands there.
    child->SetPosition({7, 2, 0});
    EXPECT_NEAR(child->Position().x, 7, 1e-5);
    // Under the mirrored parent at x 10, reaching world x 7 takes a local x of +3, because 10 - 3
    // is 7.
    EXPECT_NEAR(child->LocalPosition().x, 3, 1e-5);
}

TEST(Transform, ChildrenFollowEveryKindOfMoveAbove) {
    World world;
    Entity* root = world.CreateEntity("R");
    Entity* mid = world.CreateEntity("M", root);
    Entity* leaf = world.CreateEntity("L", mid);
    leaf->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(leaf->Position(), Vec3(1, 0, 0));  // read once, so later moves must reach it
    root->SetLocalPosition({10, 0, 0});
    EXPECT_EQ(leaf->Position(), Vec3(11, 0, 0));
    // The scale doubles the leaf's offset of 1, so it lands at 10 + 2.
    mid->SetLocalScale({2, 2, 1});
    EXPECT_EQ(leaf->Position(), Vec3(12, 0, 0));
    root->SetPoseFromPhysics({20, 5}, 0);  // a body's pose written after a step
    EXPECT_EQ(leaf->Position(), Vec3(22, 5, 0));
    Entity* other = world.CreateEntity("O");
    other->SetPosition({-50, 0, 0});
    // Passing false keeps the local pose, so the middle entity sits on its new parent at -50 and
    // still doubles the leaf's offset: -50 + 2 is -48.
    mid->SetParent(other, false);
    EXPECT_EQ(leaf->Position(), Vec3(-48, 0, 0));
}

TEST(Entity, LookupsFollowAddedAndRemovedComponents) {
    struct A : Component {};
    // The derived type shows that a lookup by base type also finds derived components.
    struct B : A {};
    World world;
    Entity* e = world.CreateEntity("E");
    EXPECT_EQ(e->GetComponent<A>(), nullptr);
    B* b = e->AddComponent<B>();
    EXPECT_EQ(e->GetComponent<A>(), b);
    EXPECT_EQ(e->GetComponent<B>(), b);
    e->DestroyComponent(b);
    EXPECT_EQ(e->GetComponent<A>(), nullptr) << "a component being destroyed is no longer found";
    A* a = e->AddComponent<A>();
    EXPECT_EQ(e->GetComponent<A>(), a);
    EXPECT_EQ(e->GetComponent<B>(), nullptr);
}

TEST(World, FindByTypeFollowsAddedDestroyedAndDeactivatedComponents) {
    struct A : Component {};
    struct B : A {};
    World world;
    Entity* first = world.CreateEntity("First");
    Entity* second = world.CreateEntity("Second");
    B* late = second->AddComponent<B>();
    EXPECT_EQ(world.FindObjectsOfType<A>(), std::vector<A*>{late});
    // Entity order, then component order: one added later to the first entity comes first.
    A* early = first->AddComponent<A>();
    EXPECT_EQ(world.FindObjectsOfType<A>(), (std::vector<A*>{early, late}));
    EXPECT_EQ(world.FindObjectOfType<B>(), late);
    // Components of an inactive entity are left out of the default search and come back when true
    // is passed.
    first->SetActive(false);
    EXPECT_EQ(world.FindObjectOfType<A>(), late);
    EXPECT_EQ(world.FindObjectsOfType<A>(true).size(), 2u);
    second->DestroyComponent(late);
    EXPECT_EQ(world.FindObjectOfType<B>(), nullptr) << "being destroyed, it is no longer found";
    world.Frame(0.02f);  // frees it
    EXPECT_EQ(world.FindObjectsOfType<A>(true), std::vector<A*>{early});
    // A component destroyed by itself vanishes from searches at once, but one whose whole entity
    // is being destroyed is found until the frame ends.
    world.Destroy(first);
    EXPECT_EQ(world.FindObjectsOfType<A>(true), std::vector<A*>{early}) << "found until the frame ends";
    world.Frame(0.02f);
    EXPECT_TRUE(world.FindObjectsOfType<A>(true).empty());
}

TEST(Transform, WorldAnglesComposeAndCanBeSetBack) {
    World world;
    Entity* parent = world.CreateEntity("P");
    Entity* child = world.CreateEntity("C", parent);
    parent->SetLocalEuler({0, 0, 30});
    child->SetLocalEuler({0, 0, 15});
    // Angles about z add up along the hierarchy, here 30 + 15.
    EXPECT_NEAR(child->RotationZ(), 45, 1e-3);
    child->SetEuler({0, 0, 90});
    EXPECT_NEAR(child->RotationZ(), 90, 1e-3);
    parent->SetLocalEuler({0, 180, 30});
    // To face 10 degrees unmirrored in the world, the child's local rotation has to undo the
    // parent's half turn as well as its 30 degrees.
    child->SetEuler({0, 0, 10});
    EXPECT_FALSE(child->Mirrored());
    EXPECT_NEAR(child->RotationZ(), 10, 1e-3);
}

}  // namespace

namespace {
TEST(EntityRef, TurnsNullOnceTheEntityIsFreed) {
    World world;
    Entity* e = world.CreateEntity("E");
    EntityRef ref = e;
    world.Destroy(e);
    // Destroy only schedules the removal, so the reference still resolves until Frame frees the
    // entity. After that the raw pointer must not be used; the reference can still be asked.
    EXPECT_EQ(ref.Get(), e);
    world.Frame(0.01f);
    EXPECT_EQ(ref.Get(), nullptr);
}
}  // namespace
