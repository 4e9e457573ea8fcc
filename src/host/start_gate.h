// Work on another thread held back until it is let go: the installed
// MAME's later report is asked for once the window has painted its first
// frame, so that MAME's own start does not take the CPUs the window's
// start needs.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>

class StartGate {
  public:
    // Lets the work go; opening it again does nothing.
    void open() {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            open_ = true;
        }
        opened_.notify_all();
    }
    void wait() {
        std::unique_lock<std::mutex> hold(lock_);
        opened_.wait(hold, [this] { return open_; });
    }

  private:
    std::mutex lock_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Holds a gate shut while it lives and opens it when it goes, so that the
// work held back is done even when nothing let it go (a start that ended
// before its window was painted), and whoever waits for that work does
// not wait forever.
class GateHold {
  public:
    GateHold() = default;
    explicit GateHold(std::shared_ptr<StartGate> gate) : gate_(std::move(gate)) {}
    GateHold(GateHold&& other) noexcept : gate_(std::move(other.gate_)) {}
    GateHold& operator=(GateHold&& other) noexcept {
        if (this != &other) {
            release();
            gate_ = std::move(other.gate_);
        }
        return *this;
    }
    GateHold(const GateHold&) = delete;
    GateHold& operator=(const GateHold&) = delete;
    ~GateHold() { release(); }

    // The gate, for whoever lets the work go; null when none is held.
    const std::shared_ptr<StartGate>& gate() const { return gate_; }

  private:
    void release() {
        if (gate_)
            gate_->open();
        gate_.reset();
    }
    std::shared_ptr<StartGate> gate_;
};
