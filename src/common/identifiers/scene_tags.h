#pragma once
// Tags that code tests objects by. Kept in one place so a typo cannot silently make a
// lookup find nothing.
#include <string_view>

struct SceneTags {
    static constexpr std::string_view TAG_POLYGON = "Polygon";
    static constexpr std::string_view TAG_POLYGON_VERTEX = "PolygonVertex";
    static constexpr std::string_view TAG_LAND = "Land";
    static constexpr std::string_view TAG_RUBBLE = "Rubble";
    static constexpr std::string_view TAG_SPAWN_POINT = "SpawnPoint";
    static constexpr std::string_view TAG_BASE = "Base";
    static constexpr std::string_view TAG_BASE_BUILDING = "BaseBuilding";
    static constexpr std::string_view TAG_PHYSICS_OBJECT = "PhysicsObject";
    static constexpr std::string_view TAG_DECORATION = "Decoration";
    static constexpr std::string_view TAG_EFFECT = "Effect";
    // A healing zone.
    static constexpr std::string_view TAG_HEAL = "Heal";
    // A ship.
    static constexpr std::string_view TAG_PLAYER = "Player";
    // A projectile.
    static constexpr std::string_view TAG_BULLET = "Bullet";
    // A collider standing for its parent object.
    static constexpr std::string_view TAG_COLLISION_TRANSMITTER = "CollisionTransmitter";
    // Objects the U.F.O.s' terrain probes look through.
    static constexpr std::string_view TAG_PLAYERS = "Players";
    // Gamepad button glyphs, kept hidden.
    static constexpr std::string_view TAG_OUYA_BUTTON = "OuyaButton";
};
