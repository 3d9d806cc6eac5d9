/*
 * Builds the progress window by hand in a fixed-size dialog: a bar across the top, a sunken,
 * centred status label below it, and a Cancel button at the right of a strip under both. Cancel,
 * Escape and the close button all reach reject, which does not close the dialog; it disables
 * Cancel and emits CancelRequested once. showEvent centres the frame on the owner's window, or on
 * the primary screen, each time the dialog is shown.
 */
#include "controls/fProgress.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace {
constexpr int kWidth = 289;
constexpr int kBarHeight = 25;
constexpr int kButtonRow = 31;
constexpr int kButtonWidth = 88;
constexpr int kButtonHeight = 23;
}  // namespace

TfrmProgress::TfrmProgress(QWidget* owner)
    : QDialog(owner), Prog(new QProgressBar(this)), Txt(new QLabel(this)), Cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Progress"));
    // The main window keeps the focus: typing and the other controls work while a command runs.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The height is two bar rows plus the button strip, 2 * 25 + 31 = 81, and the width is 289.
    setFixedSize(kWidth, 2 * kBarHeight + kButtonRow);
    Prog->setObjectName(QStringLiteral("Prog"));
    Prog->setAccessibleName(tr("Progress"));
    Prog->setGeometry(0, 0, kWidth, kBarHeight);
    Prog->setRange(0, 100);
    Prog->setValue(50);
    Prog->setTextVisible(false);
    Txt->setObjectName(QStringLiteral("Txt"));
    Txt->setGeometry(0, kBarHeight, kWidth, kBarHeight);
    Txt->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Txt->setAlignment(Qt::AlignCenter);
    Cancel->setObjectName(QStringLiteral("Cancel"));
    Cancel->setAutoDefault(false);
    // The button sits 6 px from the right edge at x = 289 - 88 - 6 = 195, and at y = 50 + (31 -
    // 23) / 2 = 54, which centres it vertically in the strip.
    Cancel->setGeometry(kWidth - kButtonWidth - 6, 2 * kBarHeight + (kButtonRow - kButtonHeight) / 2, kButtonWidth,
                        kButtonHeight);
    connect(Cancel, &QPushButton::clicked, this, &TfrmProgress::reject);
}

void TfrmProgress::reject() {
    if (!Cancel->isEnabled()) return; // asked once; the work stops at the next file
    Cancel->setEnabled(false);
    emit CancelRequested();
}

void TfrmProgress::showEvent(QShowEvent* event) {
    const QWidget* owner = parentWidget();
    QRect area;
    if (owner) {
        area = owner->window()->frameGeometry();
    } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        area = screen->availableGeometry();
    }
    // The area stays invalid when there is no owner and no primary screen; the dialog then keeps
    // the position the window system gives it.
    if (area.isValid()) {
        // Placed by its frame, which the window system adds around it.
        QRect placed(QPoint(), frameGeometry().size());
        placed.moveCenter(area.center());
        move(placed.topLeft());
    }
    QDialog::showEvent(event);
}
