#include "widgets/togglebox.h"

TToggleBox::TToggleBox(QWidget* parent) : QPushButton(parent) {
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this] { Fire(OnChange); });
    connect(this, &QAbstractButton::clicked, this, [this] { Fire(OnClick); });
}
