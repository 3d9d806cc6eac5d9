// TfrmReading: the borderless start-up window shown while the main window prepares itself;
// exactly the size of its picture, centred on the screen, with the wait cursor over it.
#pragma once

#include <QPixmap>
#include <QWidget>

class QFrame;
class QLabel;

class TfrmReading : public QWidget {
    Q_OBJECT
public:
    explicit TfrmReading(QWidget* owner = nullptr);

    // The start-up picture, 401 x 133, drawn by the program.
    static QPixmap StartupPicture();

    QFrame* Panel1;
    QLabel* Image1;

protected:
    // Sizes the window to its picture.
    void FormCreate();
    void showEvent(QShowEvent* event) override;
};
