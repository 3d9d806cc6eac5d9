/*
 * Draws the start-up picture in code and shows it in a frameless splash window with a yellow
 * background and the wait cursor. The constructor first sizes the window to 175 x 69, then puts
 * the picture into Image1 and calls FormCreate. FormCreate fixes the window, Panel1 and Image1 to
 * the picture's size. showEvent centres the window on the primary screen's available area each
 * time it is shown.
 */
#include "controls/fReading.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace {
constexpr int kPictureWidth = 401;
constexpr int kPictureHeight = 133;
constexpr int kDesignedWidth = 175;
constexpr int kDesignedHeight = 69;
}  // namespace

QPixmap TfrmReading::StartupPicture() {
    QPixmap picture(kPictureWidth, kPictureHeight);
    picture.fill(Qt::yellow);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    // A sound wave across the lower part: bars whose heights follow a damped sine.
    const QColor wave(150, 90, 20);
    for (int i = 0; i < 48; ++i) {
        // Each bar is centred on y = 100; its height is a damped sine plus 3 px. At i = 0 it is 3
        // px, and at i = 4 it is about 30 * 0.974 * 0.933 + 3 ≈ 30 px. The bars start at x = 12
        // and the last one starts at 388, ending at 393, inside the 401 px width.
        const double amplitude = 30.0 * std::fabs(std::sin(i * 0.45)) * (1.0 - i / 60.0) + 3.0;
        const int x = 12 + i * 8;
        p.fillRect(QRectF(x, 100 - amplitude / 2, 5, amplitude), wave);
    }

    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(40);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(60, 40, 10));
    p.drawText(QRect(0, 8, kPictureWidth, 52), Qt::AlignCenter, QStringLiteral("Brindlex"));

    QFont subtitle(QStringLiteral("Sans Serif"));
    subtitle.setPixelSize(13);
    p.setFont(subtitle);
    p.drawText(QRect(0, 56, kPictureWidth, 18), Qt::AlignCenter, tr("MP3 tags and file names"));

    p.setPen(QPen(QColor(60, 40, 10), 2));
    p.setBrush(Qt::NoBrush);
    // The border is inset by 1 px so that the 2 px pen, which is centred on the line, stays inside
    // the 401 x 133 pixmap.
    p.drawRect(QRectF(1, 1, kPictureWidth - 2, kPictureHeight - 2));
    return picture;
}

TfrmReading::TfrmReading(QWidget* owner)
    : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint), Panel1(new QFrame(this)), Image1(new QLabel(Panel1)) {
    setWindowTitle(tr("Reading"));
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    setPalette(yellow);
    setCursor(Qt::WaitCursor);
    resize(kDesignedWidth, kDesignedHeight);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(StartupPicture());
    // FormCreate reads the size of Image1's pixmap, so the picture has to be set before this call.
    FormCreate();
}

void TfrmReading::FormCreate() {
    const QSize size = Image1->pixmap().size();
    setFixedSize(size);
    Panel1->setGeometry(0, 0, size.width(), size.height());
    Image1->setGeometry(0, 0, size.width(), size.height());
}

void TfrmReading::showEvent(QShowEvent* event) {
    // rect().center() is in the widget's own coordinates, so subtracting it puts the window's
    // middle on the screen's centre; with no primary screen the window keeps its position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
}
