#pragma once
// Marks a spawn point in the level editor; it has no behaviour of its own.
#include "engine/core/component.h"

class scriptEditorSpawnPoint : public engine::Component {};
