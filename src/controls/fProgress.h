// TfrmProgress: a small borderless window a long batch command shows while it works: a bar
// (Prog) and a status line (Txt), both set by the caller, which repaints the window itself.
#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

class TfrmProgress : public QWidget {
    Q_OBJECT
public:
    // Centred on owner when it is shown; owner may be null (centred on the screen).
    explicit TfrmProgress(QWidget* owner = nullptr);

    QProgressBar* Prog;  // range 0..100, position 50 until the caller sets them
    QLabel* Txt;         // the status text, empty until the caller sets it

protected:
    void showEvent(QShowEvent* event) override;
};
