// The start-up channel: requests in a queue under a mutex, a pipe that
// wakes the window thread's event loop for them.
#include "startup/startup_channel.h"

#include <algorithm>
#include <fcntl.h>
#include <set>
#include <unistd.h>

// Carries requests from the worker to the window thread through one locked queue, with a
// non-blocking pipe as its wake-up. Status windows, console bytes and the finish are posted and
// the caller goes on, while a message blocks its caller until its number has been answered. The
// window thread calls beginServing, then serveRequests until it returns false, then endServing.
// The mutex guards the queue, the counters, served_ and finishPosted_; the shown windows and the
// result belong to the window thread alone and need no lock. Without a pipe both ends stay -1, and
// requests still queue up for whenever serveRequests is called.
StartUpChannel::StartUpChannel() {
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0)
        wake_[0] = wake_[1] = -1;
    workerSink_.showMessage = [this](std::string_view message) {
        std::unique_lock lock(mutex_);
        const std::uint64_t number = ++messagesPosted_;
        requests_.push_back({Kind::Message, number, std::string(message)});
        wake();
        changed_.wait(lock, [&] { return messagesAnswered_ >= number; });
    };
    workerSink_.showDetails = [this](std::string_view message, std::string_view details) {
        std::unique_lock lock(mutex_);
        const std::uint64_t number = ++messagesPosted_;
        Request request{Kind::Message, number, std::string(message)};
        request.details = details;
        requests_.push_back(std::move(request));
        wake();
        changed_.wait(lock, [&] { return messagesAnswered_ >= number; });
    };

    workerSink_.openStatus = [this](std::string_view text, CancelFlag* cancel) -> void* {
        std::uintptr_t id;
        {
            // The lock ends with this block because post takes the same mutex, which is not
            // recursive. The id, cast to a pointer, is the handle the worker gets back at once;
            // the real window is known only to shown_.
            std::lock_guard lock(mutex_);
            id = nextId_++;
        }
        Request request{Kind::OpenStatus, id, std::string(text)};
        request.cancel = cancel;
        post(std::move(request));
        return reinterpret_cast<void*>(id);
    };
    workerSink_.closeStatus = [this](void* handle) {
        post({Kind::CloseStatus, reinterpret_cast<std::uintptr_t>(handle), {}});
    };
}

StartUpChannel::~StartUpChannel() {
    for (int fd : wake_) {
        if (fd >= 0)
            ::close(fd);
    }
}

void StartUpChannel::post(Request request) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
    }
    wake();
}

void StartUpChannel::wake() {
    // A full pipe already holds a wake-up.
    if (wake_[1] >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_[1], &byte, 1);
    }
}

void StartUpChannel::consoleOutput(std::string_view bytes) {
    post({Kind::Console, 0, std::string(bytes)});
}

void StartUpChannel::waitUntilServed() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return served_; });
}

void StartUpChannel::readyForWindow() {
    post({Kind::WindowReady, 0, {}});
}

void StartUpChannel::finish(bool ok) {
    {
        std::lock_guard lock(mutex_);
        // Set before the Finished request is queued, so workerFinished can already be true while
        // serveRequests still has earlier requests to show.
        finishPosted_ = true;
    }
    post({Kind::Finished, 0, {}, ok});
}

bool StartUpChannel::workerFinished() {
    std::lock_guard lock(mutex_);
    return finishPosted_;
}

// The steps that began and ended before anyone could show them have no
// window; the step running now has.
void StartUpChannel::leaveOutEndedStatus(std::deque<Request>& requests) {
    // With open 1, close 1, open 2 in the queue, only open 2 remains. The kind is tested as well
    // as the id because messages number themselves from 1 in the same field: message 1 must not
    // vanish with status window 1.
    std::set<std::uintptr_t> closed;
    for (const Request& r : requests) {
        if (r.kind == Kind::CloseStatus)
            closed.insert(r.id);
    }
    std::erase_if(requests, [&closed](const Request& r) {
        return (r.kind == Kind::OpenStatus || r.kind == Kind::CloseStatus) && closed.count(r.id);
    });
}

bool StartUpChannel::handle(const std::function<void(std::string_view)>& toConsole,
                            const std::function<void()>& readyForWindow) {
    // A requester runs an event loop of its own, in which the pipe wakes
    // us again; the outer call goes on with the queue in order.
    if (handling_)
        return !finished_;
    handling_ = true;
    while (!finished_) {
        Request request;
        {
            // Held only to take one request out. The request is shown unlocked, so the worker can
            // go on posting, and a nested call from a message's event loop does not deadlock.
            std::lock_guard lock(mutex_);
            if (requests_.empty())
                break;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        switch (request.kind) {
        case Kind::OpenStatus:
            shown_.emplace_back(request.id, openStatusWindow(request.text, request.cancel));
            break;
        case Kind::CloseStatus: {
            const auto it = std::find_if(shown_.begin(), shown_.end(),
                                         [&](const auto& s) { return s.first == request.id; });
            if (it != shown_.end()) {
                closeStatusWindow(it->second);
                shown_.erase(it);
            }
            break;
        }
        case Kind::Message:
            showMessage(request.text, request.details);
            {
                std::lock_guard lock(mutex_);
                // Messages are answered in queue order, so the latest number covers every earlier
                // one, and a waiter compares with >=.
                messagesAnswered_ = request.id;
            }
            changed_.notify_all();
            break;
        case Kind::Console:
            if (toConsole)
                toConsole(request.text);
            break;
        case Kind::WindowReady:
            if (readyForWindow)
                readyForWindow();
            break;
        case Kind::Finished:
            finished_ = true;
            result_ = request.ok;
            break;
        }
    }
    handling_ = false;
    return !finished_;
}

void StartUpChannel::beginServing() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex that waitUntilServed checks it with, so the notification below
        // cannot slip between its check and its sleep.
        served_ = true;
        leaveOutEndedStatus(requests_);
    }
    changed_.notify_all();
}

bool StartUpChannel::serveRequests(const std::function<void(std::string_view)>& toConsole,
                                   const std::function<void()>& readyForWindow) {
    if (wake_[0] >= 0) {
        char bytes[256];
        // Emptied before the queue is looked at: a request posted after this leaves a new byte and
        // wakes the loop again. Emptying the pipe afterwards could swallow the wake-up of a
        // request that handle had not seen.
        while (::read(wake_[0], bytes, sizeof bytes) > 0) {
        }
    }
    return handle(toConsole, readyForWindow);
}

bool StartUpChannel::endServing() {
    // A worker that ends closes what it opened; nothing is left but in a
    // run that broke off.
    for (const auto& [id, window] : shown_)
        closeStatusWindow(window);
    shown_.clear();
    // Stays false when no Finished request was handled.
    return result_;
}
