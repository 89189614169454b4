#pragma once

#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace server {

// The figures `/metrics` shows, in the Prometheus text format: requests by route and status,
// latency histograms by route, records verified, refused by reason and flagged by flag, and the
// time a verification takes. Safe to update from any thread.
class Metrics {
public:
    void countRequest(std::string_view route, unsigned status, double seconds);
    void countVerification(double seconds);
    void countVerified();
    void countRefused(std::string_view reason);
    void countFlagged(std::string_view flag);

    std::string text() const;

private:
    static constexpr std::array<double, 12> bounds{0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005,
                                                   0.01,   0.025,   0.05,   0.1,   0.5,    2.5};
    struct Histogram {
        std::array<std::uint64_t, bounds.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
        void add(double seconds);
    };
    static void writeHistogram(std::string& out, std::string_view name, std::string_view labels,
                               const Histogram& histogram);

    mutable std::mutex mutex_;
    std::map<std::pair<std::string, unsigned>, std::uint64_t, std::less<>> requests_;
    std::map<std::string, Histogram, std::less<>> latency_;
    Histogram verification_;
    std::uint64_t verified_ = 0;
    std::map<std::string, std::uint64_t, std::less<>> refused_;
    std::map<std::string, std::uint64_t, std::less<>> flagged_;
};

} // namespace server
