#pragma once

#include "widgets/events.h"

#include <QPushButton>

// A push button; OnClick runs when the user presses it.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent) : QPushButton(parent) {
        connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
    }

    TNotifyEvent OnClick;
};
