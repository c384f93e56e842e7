#pragma once
// One view's state record, written by its owner and read by every other device. The owner
// writes values in order; a receiver reads them back in the same order. The record has been
// decoded and checked as a whole before a component reads it, and a read of the wrong kind or
// past the end returns false and leaves the target untouched, so a bad record never writes
// half its values into a game object.
//
//   void onSerializeNetworkView(StateStream& s, const RpcInfo&) override {
//       s.serialize(m_position);   // writes on the owner, reads on the others
//       s.serialize(m_flags);
//   }
#include <cstddef>
#include <utility>

#include "engine/net/net_types.h"

namespace engine {

class StateStream {
public:
    StateStream(NetArgs& values, bool writing) : m_values(values), m_writing(writing) {}

    bool isWriting() const { return m_writing; }
    bool isReading() const { return !m_writing; }
    // False once a read failed (wrong kind or nothing left): the record is not this component's.
    bool ok() const { return m_ok; }
    size_t position() const { return m_position; }

    void write(NetValue value) { m_values.push_back(std::move(value)); }

    template <typename T>
    bool read(T& out) {
        if (!m_ok || m_position >= m_values.size()) {
            m_ok = false;
            return false;
        }
        const T* v = std::get_if<T>(&m_values[m_position]);
        if (!v) {
            m_ok = false;
            return false;
        }
        out = *v;
        ++m_position;
        return true;
    }

    // Writes value on the owner; reads into it on the others.
    template <typename T>
    bool serialize(T& value) {
        if (m_writing) {
            write(NetValue(value));
            return true;
        }
        return read(value);
    }

private:
    NetArgs& m_values;
    size_t m_position = 0;
    bool m_writing;
    bool m_ok = true;
};

}  // namespace engine
