#include "app/ready_file.h"

#include <QEvent>
#include <QFile>
#include <QSaveFile>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace {

// Qt paints an exposed window before it returns from the expose event, so a call queued from
// that event runs after the first paint.
class ReadyAnnouncer : public QObject {
public:
    ReadyAnnouncer(QWidget* window, QString path) : QObject(window), window_(window), path_(std::move(path)) {
        QWindow* handle = window_->windowHandle();
        if (handle->isExposed())
            WriteSoon();
        else
            handle->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
            watched->removeEventFilter(this);
            WriteSoon();
        }
        return false;
    }

private:
    void WriteSoon() { QTimer::singleShot(0, this, [this] { Write(); }); }

    void Write() {
        // Written whole and renamed into place: a reader never sees a half-written id.
        QSaveFile file(path_);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QByteArray::number(static_cast<qulonglong>(window_->winId())) + '\n');
            file.commit();
        }
        deleteLater();
    }

    QWidget* window_;
    QString path_;
};

} // namespace

void AnnounceReadyWhenPainted(QWidget* window) {
    const char* path = std::getenv("BRINDLEX_READY_FILE");
    if (!path || !*path) return;
    window->winId(); // the native window and its QWindow exist from here on
    new ReadyAnnouncer(window, QFile::decodeName(path));
}
