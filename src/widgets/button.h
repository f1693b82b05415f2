#pragma once

#include "widgets/events.h"
#include "widgets/windowed.h"

#include <QPushButton>

// A push button; OnClick runs when it is pressed (a toggle button has its own rule).
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent) : QPushButton(parent) {
        PaintWholeRectangle(this);
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (!isCheckable()) Fire(OnClick);
        });
    }

    TNotifyEvent OnClick;
};
