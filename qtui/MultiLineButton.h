// A push button whose caption wraps onto several lines, centred, as a multi-line button draws it.
#pragma once

#include <QPushButton>

class MultiLineButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
