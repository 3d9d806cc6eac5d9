// A drop-down list that a screen reader names by its accessible name ("Genre") and reads its
// chosen item as its value and text. Qt's own combo box gives AT-SPI its chosen item as its name,
// so a box without a label of its own would be read as "Rock" alone.
#pragma once

#include <QComboBox>

class NamedComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit NamedComboBox(QWidget* parent = nullptr);
};
