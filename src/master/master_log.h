#pragma once
// The daemon's log: one line per event on standard error, with a UTC time stamp, whole lines
// even when several threads write. Secrets (registration tokens) never reach it.
#include <string_view>

namespace master {

void LogLine(std::string_view text);
// Tests keep their output quiet.
void SetLogEnabled(bool on);

}  // namespace master
