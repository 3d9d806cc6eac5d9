#include "app/ready_file.h"

#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>

namespace {

// Watches the window's exposed state rather than waiting for one expose event: a state that is
// checked again and again cannot be missed, whatever order the window system's events come in.
// Qt paints a window while it handles the expose that makes it visible, so once isExposed() is
// true the first paint is done.
class ReadyAnnouncer : public QObject {
public:
    ReadyAnnouncer(QWidget* window, QString path) : QObject(window), window_(window), path_(std::move(path)) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
        timer_.start();
    }

private:
    void Check() {
        const QWindow* handle = window_->windowHandle();
        if (!handle || !handle->isExposed() || !window_->isVisible()) return;
        timer_.stop();
        // Written whole and renamed into place: a reader never sees a half-written id.
        QSaveFile file(path_);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(QByteArray::number(static_cast<qulonglong>(window_->winId())) + '\n') < 0 || !file.commit())
            std::fprintf(stderr, "brindlex: cannot write the readiness file %s\n", qPrintable(path_));
        deleteLater();
    }

    QWidget* window_;
    QString path_;
    QTimer timer_;
};

} // namespace

void AnnounceReadyWhenPainted(QWidget* window) {
    const char* path = std::getenv("BRINDLEX_READY_FILE");
    if (!path || !*path) return;
    new ReadyAnnouncer(window, QFile::decodeName(path));
}
