/*
 * Lets a test check hook order by comparing strings: each entry is the recorder's id, a colon and
 * the hook's name. Several recorders can share one vector, which then shows the order between
 * objects too.
 */
#pragma once
// A component that writes every lifecycle call it gets into a shared log.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine::testing {

class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& log, std::string id) : m_log(log), m_id(std::move(id)) {}
    int updates = 0;
    int fixedUpdates = 0;

protected:
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void fixedUpdate() override {
        ++fixedUpdates;
        if (m_logSteps)
            note("fixed");
    }
    void update() override {
        ++updates;
        if (m_logSteps)
            note("update");
    }
    void lateUpdate() override {
        if (m_logSteps)
            note("late");
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }

public:
    // Silences only the fixed, update and late entries. Both counters go up either way.
    bool m_logSteps = false;

private:
    void note(const char* what) { m_log.push_back(m_id + ":" + what); }
    // Held by reference, so the vector must outlive the component, including the disable and
    // destroy entries written while an engine shuts down.
    std::vector<std::string>& m_log;
    std::string m_id;
};

}  // namespace engine::testing
