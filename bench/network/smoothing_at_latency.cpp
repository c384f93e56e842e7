// How a remote ship looks at a given latency: the owner writes its state records at the
// network's send rate, they arrive one way LATENCY +- JITTER later (newer ones overtaking older
// ones are dropped, as the state decoder does), and each drawn frame places the copy where
// NetworkBodySync::Evaluate says. Prints, per latency, how often the copy is interpolated or
// extrapolated and how far it is from where the owner's ship was at the time the copy shows
// (0.1 s back) and at the time it is drawn. The ship flies a circle of radius 300 units at 300
// units per second, a hard turn for a pilot. Not a timing: a figure for the README.
//     smoothing_at_latency
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "core/network_body_sync.h"

namespace {

constexpr double kRadius = 300.0, kSpeed = 300.0, kOmega = kSpeed / kRadius;

engine::Vec3 truePos(double t) {
    return {static_cast<float>(kRadius * std::cos(kOmega * t)),
            static_cast<float>(kRadius * std::sin(kOmega * t)), 0.0f};
}
engine::Vec3 trueVel(double t) {
    return {static_cast<float>(-kSpeed * std::sin(kOmega * t)),
            static_cast<float>(kSpeed * std::cos(kOmega * t)), 0.0f};
}
double dist(engine::Vec3 a, engine::Vec3 b) {
    return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.y - b.y));
}

struct Arrival {
    double at;
    NetworkBodySync::State state;
};

void run(double latencyMs, double jitterMs) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-jitterMs / 1000.0, jitterMs / 1000.0);
    const double period = 1.0 / NetworkBodySync::SEND_RATE, seconds = 120.0;
    std::vector<Arrival> arrivals;
    for (double t = 0.0; t < seconds; t += period) {
        NetworkBodySync::State s;
        s.timestamp = t;
        s.pos = truePos(t);
        s.velocity = trueVel(t);
        arrivals.push_back({t + latencyMs / 1000.0 + jitter(rng), s});
    }
    std::sort(arrivals.begin(), arrivals.end(),
              [](const Arrival& a, const Arrival& b) { return a.at < b.at; });
    std::array<NetworkBodySync::State, NetworkBodySync::BUFFER_SIZE> buffer{};
    int count = 0;
    size_t next = 0;
    int frames = 0, interpolated = 0, extrapolated = 0;
    std::vector<double> shown, drawn;
    const NetworkBodySync defaults;
    for (double now = 1.0; now < seconds - 1.0; now += 1.0 / 60.0) {
        while (next < arrivals.size() && arrivals[next].at <= now) {
            const NetworkBodySync::State& s = arrivals[next++].state;
            if (count > 0 && s.timestamp <= buffer[0].timestamp)
                continue;  // older than the newest: dropped
            for (int i = NetworkBodySync::BUFFER_SIZE - 1; i > 0; --i)
                buffer[static_cast<size_t>(i)] = buffer[static_cast<size_t>(i - 1)];
            buffer[0] = s;
            count = std::min(count + 1, NetworkBodySync::BUFFER_SIZE);
        }
        const NetworkBodySync::Pose p = NetworkBodySync::Evaluate(
            buffer, count, now, defaults.m_InterpolationBackTime, defaults.m_ExtrapolationLimit);
        ++frames;
        interpolated += p.kind == NetworkBodySync::Pose::Kind::Interpolated;
        extrapolated += p.kind == NetworkBodySync::Pose::Kind::Extrapolated;
        if (p.kind == NetworkBodySync::Pose::Kind::None)
            continue;
        shown.push_back(dist(p.pos, truePos(now - defaults.m_InterpolationBackTime)));
        drawn.push_back(dist(p.pos, truePos(now)));
    }
    const auto stats = [](std::vector<double>& v, double& mean, double& p95, double& max) {
        std::sort(v.begin(), v.end());
        double sum = 0.0;
        for (double x : v)
            sum += x;
        mean = v.empty() ? 0.0 : sum / static_cast<double>(v.size());
        p95 = v.empty() ? 0.0 : v[v.size() * 95 / 100];
        max = v.empty() ? 0.0 : v.back();
    };
    double sm, s95, smax, dm, d95, dmax;
    stats(shown, sm, s95, smax);
    stats(drawn, dm, d95, dmax);
    std::printf("| %3.0f +- %2.0f ms | %3.0f %% | %3.0f %% | %4.1f / %4.1f / %4.1f | %4.1f / %4.1f |\n",
                latencyMs, jitterMs, 100.0 * interpolated / frames, 100.0 * extrapolated / frames, sm, s95,
                smax, dm, dmax);
}

}  // namespace

int main() {
    std::printf(
        "| One way | Interpolated | Extrapolated | Off the owner's path at the shown time, mean / 95 %% / "
        "max "
        "(units) | Behind the owner's ship now, mean / max (units) |\n|---|---|---|---|---|\n");
    for (const auto& [latency, jitter] : {std::pair{1.0, 0.0}, {25.0, 5.0}, {75.0, 10.0}, {150.0, 20.0}})
        run(latency, jitter);
    return 0;
}
