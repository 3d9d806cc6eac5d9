#include "controls/fProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace {
constexpr int kWidth = 289;
constexpr int kBarHeight = 25;
}  // namespace

TfrmProgress::TfrmProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), Prog(new QProgressBar(this)), Txt(new QLabel(this)) {
    setWindowTitle(tr("Progress"));
    setFixedSize(kWidth, 2 * kBarHeight);
    Prog->setObjectName(QStringLiteral("Prog"));
    Prog->setGeometry(0, 0, kWidth, kBarHeight);
    Prog->setRange(0, 100);
    Prog->setValue(50);
    Prog->setTextVisible(false);
    Txt->setObjectName(QStringLiteral("Txt"));
    Txt->setGeometry(0, kBarHeight, kWidth, kBarHeight);
    Txt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Txt->setAlignment(Qt::AlignCenter);
}

void TfrmProgress::showEvent(QShowEvent* event) {
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner) {
        area = owner->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    if (area.isValid()) move(area.center() - rect().center());
    QWidget::showEvent(event);
}
