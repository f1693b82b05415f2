#pragma once

#include "widgets/events.h"
#include "widgets/windowed.h"

#include <QPushButton>

// A push button; OnClick runs when the user presses it.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent) : QPushButton(parent) {
        PaintWholeRectangle(this);
        connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
    }

    TNotifyEvent OnClick;
};
