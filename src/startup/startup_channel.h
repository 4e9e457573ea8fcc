// The way between start-up's worker thread, which runs the data steps,
// and the thread that owns the windows. The worker's status windows,
// messages and console output travel as requests, in the order it makes
// them; the window thread shows them through the installed feedback sink
// while its event loop keeps turning, so each window is painted while its
// step runs. A message holds the worker until the user has answered it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "host/feedback.h"

class StartUpChannel {
  public:
    StartUpChannel();
    ~StartUpChannel();
    StartUpChannel(const StartUpChannel&) = delete;
    StartUpChannel& operator=(const StartUpChannel&) = delete;

    // The worker's side; no Qt. The sink is installed for the worker
    // thread (setThreadFeedbackSink).
    const FeedbackSink& workerSink() const { return workerSink_; }
    void consoleOutput(std::string_view bytes);
    // Blocks until the window thread is serving (its windows, the console
    // among them, exist): for steps that need them, such as a child whose
    // output goes to the console.
    void waitUntilServed();
    // The steps that decide what the main window is made of are done: the
    // window thread may build it while the worker goes on.
    void readyForWindow();
    // The worker is done; ok is its result.
    void finish(bool ok);
    // Whether finish has been called (on any thread).
    bool workerFinished();

    // The window thread's side. beginServing once what the worker may wait
    // for exists; then serveRequests whenever the wake-up descriptor is
    // readable (now and then when it is -1), until it returns false once
    // the worker has finished; then endServing, which closes what is still
    // shown and gives the worker's result. Requests are shown through the
    // installed feedback sink, readyForWindow is called in its turn among
    // them. Status windows of steps that had ended before the window
    // thread came are left out, as windows that could not be opened are.
    void beginServing();
    int wakeDescriptor() const { return wake_[0]; }
    bool serveRequests(const std::function<void(std::string_view bytes)>& toConsole,
                       const std::function<void()>& readyForWindow = {});
    bool endServing();

  private:
    enum class Kind { OpenStatus, CloseStatus, Message, Console, WindowReady, Finished };
    struct Request {
        Kind kind;
        std::uintptr_t id = 0; // status windows; a message's number
        std::string text;
        bool ok = false;
        std::string details = {}; // a message's
        // A status window's Cancel: the flag is the worker's and outlives
        // the window, which the worker closes before its step ends.
        CancelFlag* cancel = nullptr;
    };
    void post(Request request);
    // Wakes the window thread's event loop.
    void wake();
    // Handles what has been posted; false once the worker has finished.
    bool handle(const std::function<void(std::string_view)>& toConsole,
                const std::function<void()>& readyForWindow);
    static void leaveOutEndedStatus(std::deque<Request>& requests);

    FeedbackSink workerSink_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Request> requests_;
    bool served_ = false;
    bool finishPosted_ = false;
    std::uintptr_t nextId_ = 1;
    std::uint64_t messagesAnswered_ = 0;
    std::uint64_t messagesPosted_ = 0;
    int wake_[2] = {-1, -1};

    // The window thread's own state.
    bool handling_ = false;
    bool finished_ = false;
    bool result_ = false;
    std::deque<std::pair<std::uintptr_t, void*>> shown_;
};
