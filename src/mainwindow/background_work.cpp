/*
 * Runs jobs in order on a worker object moved to the class's own thread and queues their calls
 * back to the thread BackgroundWork lives on; each job keeps the cancel flag current when it
 * started.
 */
#include "mainwindow/background_work.h"

#include <utility>

void BackgroundWork::Job::Post(std::function<void()> call) const {
    QMetaObject::invokeMethod(
        owner_,
        [cancelled = cancelled_, call = std::move(call)] {
            // The flag is read when the call runs, not when it is posted, so a cancel in between
            // still drops it.
            if (!*cancelled) call();
        },
        Qt::QueuedConnection);
}

BackgroundWork::BackgroundWork(QObject* parent)
    : QObject(parent), worker_(new QObject), cancelled_(std::make_shared<std::atomic<bool>>(false)) {
    worker_->moveToThread(&thread_);
    thread_.start();
}

BackgroundWork::~BackgroundWork() {
    CancelAll();
    thread_.quit();
    thread_.wait();
    delete worker_;
}

void BackgroundWork::Start(std::function<void(const Job&)> work, std::function<void()> done) {
    ++active_;
    const Job job(this, cancelled_);
    QMetaObject::invokeMethod(
        worker_,
        [this, job, work = std::move(work), done = std::move(done)] {
            work(job);
            // A cancel has set active_ to 0 for the job already.
            job.Post([this, done] {
                --active_;
                if (done) done();
            });
        },
        Qt::QueuedConnection);
}

void BackgroundWork::CancelAll() {
    *cancelled_ = true;
    // A fresh flag lets later jobs run while the earlier ones keep seeing true.
    cancelled_ = std::make_shared<std::atomic<bool>>(false);
    active_ = 0;
}
