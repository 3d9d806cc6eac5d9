// A thread of the window's own for work that would keep the window from painting and taking
// input if it ran on the GUI thread: a folder scan, a batch command over files. Jobs run one
// after the other on that thread and hand their results back as calls that run on the GUI
// thread, in the order they were posted. A cancelled job stops at its next check, and none of
// its calls still waiting for the GUI thread runs: nothing of it is seen after the cancel.
#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>

class BackgroundWork : public QObject {
    Q_OBJECT
public:
    // What a running job sees: its cancel flag and the way back to the GUI thread.
    class Job {
    public:
        const std::atomic<bool>& Cancelled() const { return *cancelled_; }
        // Runs `call` on the GUI thread, after the job's earlier calls, unless the job is
        // cancelled first.
        void Post(std::function<void()> call) const;

    private:
        friend class BackgroundWork;
        Job(BackgroundWork* owner, std::shared_ptr<std::atomic<bool>> cancelled)
            : owner_(owner), cancelled_(std::move(cancelled)) {}
        BackgroundWork* owner_;
        std::shared_ptr<std::atomic<bool>> cancelled_;
    };

    explicit BackgroundWork(QObject* parent = nullptr);
    // Cancels every job and waits for the one running to stop.
    ~BackgroundWork() override;
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Queues `work` behind the jobs started before; `done` runs on the GUI thread after the
    // job's last call, unless the job was cancelled.
    void Start(std::function<void(const Job&)> work, std::function<void()> done);
    // Cancels every job started so far.
    void CancelAll();
    // Some job has neither ended nor been cancelled.
    bool Busy() const { return active_ > 0; }

private:
    QThread thread_;
    QObject* worker_; // lives on thread_ and runs the jobs there
    std::shared_ptr<std::atomic<bool>> cancelled_; // the flag of the jobs started since the last cancel
    int active_ = 0;
};
