#pragma once
// A bare server for the level-test scene: started so that the server-started notification
// arrives there and loads the pending test level.
#include "engine/core/component.h"

class scriptTestServer : public engine::Component {
public:
    static constexpr int TEST_SERVER_PORT = 25000;
    void start() override;
    void onDestroy() override;
};
