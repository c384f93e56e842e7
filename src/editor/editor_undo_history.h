#pragma once
// The editor's undo and redo: whole level strings, one per step. A level string is the level
// exactly, so an undo gives back exactly the level that was there; levels are small texts, so
// a few hundred of them cost little.
#include <cstddef>
#include <deque>
#include <string>
#include <utility>

class EditorUndoHistory {
public:
    explicit EditorUndoHistory(size_t limit) : m_limit(limit < 1 ? 1 : limit) {}

    bool empty() const { return !m_hasCurrent; }
    const std::string& current() const { return m_current; }
    size_t undoSteps() const { return m_undo.size(); }
    size_t redoSteps() const { return m_redo.size(); }

    // Starts over from this level (a level loaded from a slot or file is its own first step).
    void reset(std::string level) {
        m_undo.clear();
        m_redo.clear();
        m_current = std::move(level);
        m_hasCurrent = true;
    }
    void clear() {
        m_undo.clear();
        m_redo.clear();
        m_current.clear();
        m_hasCurrent = false;
    }
    // A new step; the same level as the current one is no step. Redo is gone after it.
    bool push(std::string level) {
        if (!m_hasCurrent) {
            reset(std::move(level));
            return true;
        }
        if (level == m_current)
            return false;
        m_undo.push_back(std::move(m_current));
        if (m_undo.size() > m_limit)
            m_undo.pop_front();
        m_current = std::move(level);
        m_redo.clear();
        return true;
    }
    // The level to show after one step back / forward; null when there is none.
    const std::string* undo() {
        if (m_undo.empty())
            return nullptr;
        m_redo.push_back(std::move(m_current));
        m_current = std::move(m_undo.back());
        m_undo.pop_back();
        return &m_current;
    }
    const std::string* redo() {
        if (m_redo.empty())
            return nullptr;
        m_undo.push_back(std::move(m_current));
        m_current = std::move(m_redo.back());
        m_redo.pop_back();
        return &m_current;
    }

private:
    size_t m_limit;
    std::deque<std::string> m_undo;
    std::deque<std::string> m_redo;
    std::string m_current;
    bool m_hasCurrent = false;
};
