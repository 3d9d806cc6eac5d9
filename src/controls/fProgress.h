// TfrmProgress: a small window a long batch command shows while it works: a bar (Prog) and a
// status line (Txt), both set by the caller, which repaints the window itself, and a Cancel
// button. It has the desktop's frame; its title is the caller's to set.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

class TfrmProgress : public QDialog {
    Q_OBJECT
public:
    // Centred on owner when it is shown; owner may be null (centred on the screen).
    explicit TfrmProgress(QWidget* owner = nullptr);

    QProgressBar* Prog;  // range 0..100, position 50 until the caller sets them
    QLabel* Txt;         // the status text, empty until the caller sets it
    QPushButton* Cancel;

signals:
    // Cancel was pressed, Escape typed or the window's close button used; the window stays
    // until its caller closes it (the work stops between two files).
    void CancelRequested();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
};
