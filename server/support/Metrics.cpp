/*
 * Counts requests and judged records in memory and renders the totals as Prometheus text on
 * demand. The count methods take mutex_ and bump a counter or a histogram; text() holds the same
 * mutex throughout, so its answer shows no half-made update. Histogram::add and writeHistogram
 * take no lock themselves: their callers already hold it, and a std::mutex must not be locked
 * twice by one thread.
 */
#include "server/support/Metrics.h"

#include <fmt/format.h>

namespace server {

namespace {

// A label value with the three characters the text format escapes.
std::string labelValue(std::string_view value) {
    std::string escaped;
    for (char c : value) {
        // A backslash goes before a backslash or a quote, so a value cannot end its quotes early.
        // A newline becomes a backslash and an n, as a real one would split the sample's line.
        if (c == '\\' || c == '"')
            escaped += '\\';
        if (c == '\n') {
            escaped += "\\n";
            continue;
        }
        escaped += c;
    }
    return escaped;
}

} // namespace

// Buckets are cumulative, as the text format wants: a time adds to every bound at or above it.
// 0.003 s raises the seven buckets from 0.005 to 2.5; 3 s raises none and shows in count and sum
// alone.
void Metrics::Histogram::add(double seconds) {
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i])
            ++buckets[i];
    ++count;
    sum += seconds;
}

void Metrics::countRequest(std::string_view route, unsigned status, double seconds) {
    std::lock_guard lock(mutex_);
    const auto key = std::pair<std::string, unsigned>(std::string(route), status);
    ++requests_[key];
    // The map's std::less<> lets find take the string_view as it is; a route seen for the first
    // time gets a zeroed histogram below.
    auto found = latency_.find(route);
    if (found == latency_.end())
        found = latency_.emplace(std::string(route), Histogram{}).first;
    found->second.add(seconds);
}

void Metrics::countVerification(double seconds) {
    std::lock_guard lock(mutex_);
    verification_.add(seconds);
}

void Metrics::countVerified() {
    std::lock_guard lock(mutex_);
    ++verified_;
}

void Metrics::countRefused(std::string_view reason) {
    std::lock_guard lock(mutex_);
    ++refused_[std::string(reason)];
}

void Metrics::countFlagged(std::string_view flag) {
    std::lock_guard lock(mutex_);
    ++flagged_[std::string(flag)];
}

void Metrics::writeHistogram(std::string& out, std::string_view name, std::string_view labels,
                             const Histogram& histogram) {
    // Labels come already escaped and without braces; the comma joins them to le, and with no
    // labels le stands alone.
    const std::string prefix = labels.empty() ? "" : std::string(labels) + ",";
    for (std::size_t i = 0; i < bounds.size(); ++i)
        out += fmt::format("{}_bucket{{{}le=\"{}\"}} {}\n", name, prefix, bounds[i], histogram.buckets[i]);
    // count also holds the times beyond the last bound, so it is the +Inf bucket, which must equal
    // _count.
    out += fmt::format("{}_bucket{{{}le=\"+Inf\"}} {}\n", name, prefix, histogram.count);
    const std::string braces = labels.empty() ? "" : fmt::format("{{{}}}", labels);
    out += fmt::format("{}_sum{} {}\n{}_count{} {}\n", name, braces, histogram.sum, name, braces,
                       histogram.count);
}

std::string Metrics::text() const {
    std::lock_guard lock(mutex_);
    std::string out;
    out += "# HELP bingo_http_requests_total Requests answered, by route and status.\n"
           "# TYPE bingo_http_requests_total counter\n";
    for (const auto& [key, count] : requests_)
        out += fmt::format("bingo_http_requests_total{{route=\"{}\",status=\"{}\"}} {}\n",
                           labelValue(key.first), key.second, count);
    out += "# HELP bingo_http_request_duration_seconds Time from a request read to its answer, by route.\n"
           "# TYPE bingo_http_request_duration_seconds histogram\n";
    for (const auto& [route, histogram] : latency_)
        writeHistogram(out, "bingo_http_request_duration_seconds",
                       fmt::format("route=\"{}\"", labelValue(route)), histogram);
    out += "# HELP bingo_records_verified_total Records replayed and accepted.\n"
           "# TYPE bingo_records_verified_total counter\n";
    out += fmt::format("bingo_records_verified_total {}\n", verified_);
    out += "# HELP bingo_records_refused_total Records refused, by reason (a record may have several).\n"
           "# TYPE bingo_records_refused_total counter\n";
    for (const auto& [reason, count] : refused_)
        out += fmt::format("bingo_records_refused_total{{reason=\"{}\"}} {}\n", labelValue(reason), count);
    out += "# HELP bingo_records_flagged_total Accepted records marked for review, by flag.\n"
           "# TYPE bingo_records_flagged_total counter\n";
    for (const auto& [flag, count] : flagged_)
        out += fmt::format("bingo_records_flagged_total{{flag=\"{}\"}} {}\n", labelValue(flag), count);
    out += "# HELP bingo_record_verification_seconds Time to replay and judge one record.\n"
           "# TYPE bingo_record_verification_seconds histogram\n";
    writeHistogram(out, "bingo_record_verification_seconds", "", verification_);
    return out;
}

} // namespace server
