// Curved routes and waypoint movers, driven by the frame loop at 50 frames a second.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "game/world/moving_on_path.h"
#include "game/world/moving_to_waypoint.h"
#include "tests/world/world_test_support.h"

using fl::Vec3;
using frost::MovingOnPath;
using frost::MovingToWaypoint;

namespace {

constexpr float kDt = 0.02f;

// Route i runs straight from (10 i, 0) to (10 i + 3, 0), so x tells the running route.
fl::Entity* StraightRoute(fl::World& w, int i, int markers = 4) {
    // The markers are children of the route, and their order as children is the order of the
    // control points. Being evenly spaced, they make the cubic curve a straight line.
    fl::Entity* route = w.CreateEntity("Route" + std::to_string(i));
    for (int m = 0; m < markers; ++m) {
        fl::Entity* p = w.CreateEntity("P" + std::to_string(m), route);
        p->SetPosition({10.0f * i + m, 0, 0});
    }
    return route;
}

// The mover is inactive while the path is filled in, so the path cannot start with an empty route
// list. Switching it on at the end is what lets it run.
struct PathWorld {
    fl::World world;
    fl::Entity* mover = world.CreateEntity("Mover");
    MovingOnPath* path = nullptr;

    explicit PathWorld(int routes, float speedModifier = 1) {
        mover->SetActive(false);
        path = mover->AddComponent<MovingOnPath>();
        for (int i = 0; i < routes; ++i) path->routes.push_back(StraightRoute(world, i));
        path->speedModifier = speedModifier;
        mover->SetActive(true);
    }
    // Routes lie ten units apart and are three long, so route 2 covers x 20 to 23 and the division
    // gives 2 anywhere along it.
    int Route() const { return static_cast<int>(std::floor(mover->Position().x / 10)); }
    void Frame() { world.Frame(kDt); }
};

// Runs until `routes` route changes were seen; returns the routes in order and their lengths.
void RunRoutes(PathWorld& p, int changes, std::vector<int>& order, std::vector<int>& frames) {
    // One frame runs before the first reading, because the mover may still stand where an earlier
    // route left it.
    p.Frame();
    order = {p.Route()};
    frames = {1};
    // The list holds one entry more than the number of changes, so 3 changes give four routes. The
    // last has only just begun and its length means nothing.
    for (int f = 0; f < 2000 && static_cast<int>(order.size()) <= changes; ++f) {
        p.Frame();
        if (p.Route() != order.back()) {
            order.push_back(p.Route());
            frames.push_back(0);
        }
        // The frame that shows a change is counted for the new route, whose entry was added as 0
        // just before.
        ++frames.back();
    }
}

}  // namespace

TEST(MovingOnPath, ThreeRoutesRunInOrderAndWrapEachTakingOneOverSpeedSeconds) {
    for (float speedModifier : {1.0f, 0.5f}) {
        PathWorld p(3, speedModifier);
        std::vector<int> order, frames;
        RunRoutes(p, 3, order, frames);
        ASSERT_EQ(order, (std::vector<int>{0, 1, 2, 0})) << "speedModifier " << speedModifier;
        // At speed 1 a route takes 1 / 0.02 = 50 frames, at speed 0.5 it takes 100. Rounding
        // guards against a quotient a hair below the whole number.
        const int expected = static_cast<int>(std::lround(1 / speedModifier / kDt));
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(frames[i], expected, 1) << "route " << i;
    }
}

TEST(MovingOnPath, FollowsTheCubicCurveThroughItsEnds) {
    fl::World w;
    fl::Entity* route = w.CreateEntity("Arc");
    // Halfway along, a cubic curve weighs its points 1, 3, 3, 1 over 8. That gives x = (12 + 4) /
    // 8 = 2 and y = (12 + 12) / 8 = 3, the position checked below.
    const fl::Vec2 pts[4] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    for (auto& pt : pts) w.CreateEntity("P", route)->SetPosition({pt.x, pt.y, 0});
    fl::Entity* mover = w.CreateEntity("Mover");
    mover->SetActive(false);
    auto* path = mover->AddComponent<MovingOnPath>();
    path->routes = {route};
    path->speedModifier = 1;
    mover->SetActive(true);
    // The first frame steps twice (at once, then at its end): 24 frames reach t = 0.5.
    for (int f = 0; f < 24; ++f) w.Frame(kDt);
    // 24 frames with one extra step make 25 steps of 0.02, which is 0.5.
    EXPECT_NEAR(path->tParam, 0.5f, 1e-4f);
    EXPECT_NEAR(mover->Position().x, 2, 1e-3f);
    EXPECT_NEAR(mover->Position().y, 3, 1e-3f);
}

TEST(MovingOnPath, EnablePathOnAStoppedPathStartsThatRouteNextFrameThenWraps) {
    PathWorld p(3);
    p.Frame();
    ASSERT_EQ(p.Route(), 0);
    // The running route is stopped first, so that only the newly enabled one moves the mover.
    p.path->StopAllRoutines();
    p.path->EnablePath(2);
    EXPECT_EQ(p.Route(), 0) << "nothing moves before the next frame";
    std::vector<int> order, frames;
    RunRoutes(p, 1, order, frames);
    // Route 2 is the last of three, so the one after it is route 0.
    EXPECT_EQ(order, (std::vector<int>{2, 0}));
    EXPECT_NEAR(frames[0], 50, 1);
}

TEST(MovingOnPath, ABadRouteLogsTheEntityAndStopsThePath) {
    struct Case {
        const char* name;
        int markers;
        int firstRoute;
        const char* logged;
    };
    // The first case fails by itself when the path starts. The second has a sound route 0 and
    // fails only when it is asked for route 5.
    for (const Case& c : {Case{"three markers", 3, 0, "route 0 needs four control points"},
                          Case{"index out of range", 4, 5, "route 5 is out of range"}}) {
        fl::LogCapture log;
        fl::World w;
        fl::Entity* mover = w.CreateEntity("Bat");
        mover->SetActive(false);
        auto* path = mover->AddComponent<MovingOnPath>();
        path->routes = {StraightRoute(w, 0, c.markers)};
        mover->SetActive(true);
        w.Frame(kDt);
        // A first route of 0 means the path is left to start by itself.
        if (c.firstRoute != 0) path->EnablePath(c.firstRoute);
        for (int f = 0; f < 5; ++f) w.Frame(kDt);
        // The count is taken after five more frames, so a path that kept retrying would log more
        // than one error.
        EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1) << c.name;
        EXPECT_TRUE(log.ContainsSubstring("MovingOnPath on Bat: " + std::string(c.logged))) << c.name;
        EXPECT_FALSE(path->Enabled()) << c.name;
    }
}

namespace {

// A and the platform both stay at the origin and B is 2 units to the right, so the platform begins
// on its first point. Everything is set while it is inactive, so the event call is in place before
// that first arrival.
struct WaypointWorld {
    fl::World world;
    fl::Entity* a = world.CreateEntity("A");
    fl::Entity* b = world.CreateEntity("B");
    fl::Entity* mover = world.CreateEntity("Platform");
    MovingToWaypoint* m = nullptr;
    world_test::CallCounter* arrivals = nullptr;

    explicit WaypointWorld(MovingToWaypoint::MotionType type, float speed, float waitTime) {
        b->SetPosition({2, 0, 0});
        mover->SetActive(false);
        m = mover->AddComponent<MovingToWaypoint>();
        m->waypoints = {a, b};
        m->type = type;
        m->speed = speed;
        m->waitTime = waitTime;
        arrivals = mover->AddComponent<world_test::CallCounter>();
        // The call names its component and method as text and targets the platform itself, where
        // the counter was added.
        m->OnPointReached.AddCall({mover, "CallCounter", "Count", {}});
        mover->SetActive(true);
    }
};

}  // namespace

TEST(MovingToWaypoint, StandsWaitTimeAtEachPointAndReportsEachArrivalOnce) {
    WaypointWorld w(MovingToWaypoint::MotionType::T1, 2, 1);
    w.world.Frame(kDt);  // it starts on A: that is an arrival
    EXPECT_EQ(w.arrivals->count, 1);
    // The index moves on at the arrival itself, before the wait, so it names the next target while
    // the platform still stands on A.
    EXPECT_EQ(w.m->currentWaypointIndex, 1);
    const float arrivedAt = w.m->waypointReachTime;

    int leftAtFrame = -1, arrivedAtB = -1;
    // 140 frames are 2.8 seconds: one standing on A, about one travelling, and the rest standing
    // on B. That is less than the wait there, so the platform is still at B when the loop ends.
    for (int f = 1; f < 140; ++f) {
        w.world.Frame(kDt);
        // -1 means not seen yet, so only the first frame of each event is kept.
        if (leftAtFrame < 0 && w.mover->Position().x > 0) leftAtFrame = f;
        if (arrivedAtB < 0 && w.arrivals->count == 2) arrivedAtB = f;
    }
    // One second standing on A, then 2 units at 2 per second.
    EXPECT_NEAR(leftAtFrame * kDt - arrivedAt, 1, 0.03f);
    // Arrival counts from a tenth away, so the trip may be only 1.9 units, or 0.95 seconds; the
    // tolerance leaves room for that.
    EXPECT_NEAR((arrivedAtB - leftAtFrame) * kDt, 1, 0.05f);
    EXPECT_EQ(w.arrivals->count, 2) << "one event per arrival, however long it stands";
    EXPECT_EQ(w.m->currentWaypointIndex, 0) << "after the last point it heads for the first";
    EXPECT_NEAR(w.mover->Position().x, 2, 0.1f) << "arrived means within a tenth";
}

TEST(MovingToWaypoint, T2SlowsDownAndArrivesWithinATenth) {
    WaypointWorld w(MovingToWaypoint::MotionType::T2, 5, 1);
    w.world.Frame(kDt);  // arrival at A
    // The huge starting value lets the first step pass, as there is no earlier one to compare
    // with.
    float last = 0, lastStep = 1e9f;
    bool slowing = true;
    int moves = 0;
    for (int f = 0; f < 200 && w.arrivals->count < 2; ++f) {
        w.world.Frame(kDt);
        const float x = w.mover->Position().x, step = x - last;
        // Frames spent waiting on A have a step of zero and are skipped, or the first real move
        // would look like a speed-up.
        if (step > 0) {
            ++moves;
            // The small margin keeps float rounding from passing for acceleration.
            if (step > lastStep + 1e-6f) slowing = false;
            lastStep = step;
        }
        last = x;
    }
    // Without enough moves the slowing check would pass with nothing compared.
    EXPECT_GT(moves, 10);
    EXPECT_TRUE(slowing);
    ASSERT_EQ(w.arrivals->count, 2);
    EXPECT_GT(2 - w.mover->Position().x, 0.01f) << "eased: it never quite lands on the point";
    EXPECT_LT(2 - w.mover->Position().x, 0.1f);
}

TEST(MovingToWaypoint, AnEmptyListLogsTheEntityOnceAndStops) {
    fl::LogCapture log;
    fl::World w;
    fl::Entity* e = w.CreateEntity("Lift");
    // The component is added to an active entity and its waypoint list is left empty.
    auto* m = e->AddComponent<MovingToWaypoint>();
    for (int f = 0; f < 5; ++f) w.Frame(kDt);
    // Five frames ran, so a single error shows that the mover stopped instead of complaining every
    // frame.
    EXPECT_EQ(log.CountOf(fl::LogLevel::ERROR), 1);
    EXPECT_TRUE(log.ContainsSubstring("MovingToWaypoint on Lift: the waypoint list is empty"));
    EXPECT_FALSE(m->Enabled());
}
