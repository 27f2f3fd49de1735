/*
 * Runs a chain of spawns: SpawnCloud places a cloud, hands it its lifetime, waypoints and speed,
 * then draws a delay and starts a routine that calls SpawnCloud again. OnStart sets off the first
 * link. Clouds overlap freely, since the chain does not wait for earlier ones to vanish.
 */
#include "game/world/cloud_spawner.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/world.h"
#include "engine/physics/box_collider.h"
#include "game/world/cloud.h"
#include "game/world/moving_to_waypoint.h"

namespace frost {

FL_DESCRIBE(CloudSpawner) {
    type.Field("clouds", &CloudSpawner::clouds)
        .Field("waypoints", &CloudSpawner::waypoints)
        .Field("spawnArea", &CloudSpawner::spawnArea)
        .Field("speedMin", &CloudSpawner::speedMin)
        .Field("speedMax", &CloudSpawner::speedMax)
        .Field("spawnTimeMin", &CloudSpawner::spawnTimeMin)
        .Field("spawnTimeMax", &CloudSpawner::spawnTimeMax)
        .Field("lifetime", &CloudSpawner::lifetime);
}

void CloudSpawner::OnStart() { SpawnCloud(); }

fl::Entity* CloudSpawner::SpawnCloud() {
    const std::string who = "CloudSpawner on " + GetEntity()->Name();
    // Returning here starts no routine, so a spawner that lacks its parts logs once and the chain
    // ends.
    if (clouds.empty() || !spawnArea || waypoints.empty() || !waypoints.front()) {
        fl::Log::Error(who + ": needs cloud templates, a spawn area and waypoints");
        return nullptr;
    }
    const fl::Box area = spawnArea->Bounds();
    const float x = fl::Random::Range(area.Min().x, area.Max().x);
    const float y = fl::Random::Range(area.Min().y, area.Max().y);
    // The upper bound is exclusive, so the index stays within the list; the check above rules out
    // an empty one.
    const auto& look = clouds[fl::Random::Range(0, static_cast<int>(clouds.size()))];
    fl::Entity* cloud = look ? GetWorld()->Instantiate(*look, {x, y, 0}, {}) : nullptr;
    const float speed = fl::Random::Range(speedMin, speedMax);
    if (cloud) {
        if (auto* c = cloud->GetComponent<Cloud>())
            c->SetLifetime(lifetime);
        else
            fl::Log::Error(who + ": cloud " + cloud->Name() + " has no Cloud component");
        // Clouds drift towards the first waypoint; those going left are mirrored.
        const bool rightwards = area.center.x < waypoints.front()->Position().x;
        cloud->SetEuler({0, rightwards ? 0.0f : 180.0f, 0});
        if (auto* mover = cloud->GetComponent<MovingToWaypoint>()) {
            mover->SetWaypoints(waypoints);
            mover->SetSpeed(speed);
        } else {
            fl::Log::Error(who + ": cloud " + cloud->Name() + " has no MovingToWaypoint");
        }
    }
    // Reached even when the chosen template is empty or fails to build, so one bad entry costs a
    // turn and not the chain. The delay must be stored before the routine starts, because the
    // routine reads it from `spawnTime`.
    spawnTime = fl::Random::Range(spawnTimeMin, spawnTimeMax);
    StartRoutine(DelayBeforeSpawn());
    return cloud;
}

fl::Routine CloudSpawner::DelayBeforeSpawn() {
    co_await fl::WaitSeconds(spawnTime);
    SpawnCloud();
}

}  // namespace frost
