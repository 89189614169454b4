#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

namespace server {

// Thrown when no connection came free within the pool's wait: the engine is slow or saturated, and
// the request should fail fast (503) rather than queue without bound.
class PoolExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// At most `maxSize` connections to one engine, made on demand by `connect` (which throws when the
// engine cannot be reached) and shared by all threads. A caller holds a Lease while it talks; a
// lease whose connection broke is discarded, so that the next caller gets a fresh connection
// instead of a dead one: that is how the pool reconnects after the engine restarts.
template <typename Connection> class BoundedPool {
public:
    using Connect = std::function<std::unique_ptr<Connection>()>;

    class Lease {
    public:
        Lease(BoundedPool& pool, std::unique_ptr<Connection> connection)
            : pool_(&pool), connection_(std::move(connection)) {}
        Lease(Lease&& other) noexcept
            : pool_(std::exchange(other.pool_, nullptr)), connection_(std::move(other.connection_)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (pool_)
                pool_->giveBack(std::move(connection_));
        }

        Connection& operator*() const { return *connection_; }
        Connection* operator->() const { return connection_.get(); }
        // The connection is not to be used again: it is closed and its place freed.
        void discard() { connection_.reset(); }

    private:
        BoundedPool* pool_;
        std::unique_ptr<Connection> connection_;
    };

    BoundedPool(std::size_t maxSize, std::chrono::milliseconds wait, Connect connect)
        : maxSize_(maxSize), wait_(wait), connect_(std::move(connect)) {}

    BoundedPool(const BoundedPool&) = delete;
    BoundedPool& operator=(const BoundedPool&) = delete;

    // An idle connection, or a new one while fewer than maxSize exist; otherwise waits for one to be
    // given back. Throws PoolExhausted after the wait, or what `connect` threw.
    Lease acquire() {
        std::unique_lock lock(mutex_);
        if (!freed_.wait_for(lock, wait_, [&] { return !idle_.empty() || open_ < maxSize_; }))
            throw PoolExhausted("all " + std::to_string(maxSize_) + " connections busy");
        if (!idle_.empty()) {
            auto connection = std::move(idle_.back());
            idle_.pop_back();
            return Lease(*this, std::move(connection));
        }
        ++open_;
        lock.unlock();
        try {
            return Lease(*this, connect_());
        } catch (...) {
            lock.lock();
            --open_;
            freed_.notify_one();
            throw;
        }
    }

    // Closes every idle connection: after the engine was replaced, none of them is any good.
    void dropIdle() {
        std::vector<std::unique_ptr<Connection>> dropped;
        {
            std::lock_guard lock(mutex_);
            open_ -= idle_.size();
            dropped.swap(idle_);
        }
        freed_.notify_all();
    }

    std::size_t maxSize() const { return maxSize_; }

private:
    void giveBack(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            if (connection)
                idle_.push_back(std::move(connection));
            else
                --open_;
        }
        freed_.notify_one();
    }

    const std::size_t maxSize_;
    const std::chrono::milliseconds wait_;
    const Connect connect_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t open_ = 0;
};

} // namespace server
