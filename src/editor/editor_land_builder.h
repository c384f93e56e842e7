#pragma once
// What an editor polygon needs from the terrain to build its land. The terrain's polygon
// manager provides it (the terrain builds on the editor, not the other way round); a polygon
// finds it on the object named "Polygon Manager".
namespace engine {
class GameObject;
}
class scriptEditorPolygon;

class EditorLandBuilder {
public:
    virtual ~EditorLandBuilder() = default;
    // A new land from the polygon's outline, at its position, of its type; null when the
    // outline cannot make one.
    virtual engine::GameObject* BuildLand(scriptEditorPolygon& polygon) = 0;
    // Gives the land a drawing depth and refreshes its drawing order.
    virtual void SetLandDepth(engine::GameObject& land, float depth) = 0;
};
