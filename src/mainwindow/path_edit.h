// The edit of the folder box. A path wider than the box shows its end, the folder the user is
// in, after an ellipsis; the whole path is the tooltip. While the box has the focus the user
// edits the plain text.
#pragma once

#include <QLineEdit>

class PathEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit PathEdit(QWidget* parent = nullptr);

    // What the box shows while it does not have the focus.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect TextRect() const;
};
