#include "widgets/togglebox.h"

TToggleBox::TToggleBox(QWidget* parent) : TButton(parent) {
    setCheckable(true);
    // Qt emits toggled before clicked, so OnChange runs before the inherited OnClick.
    connect(this, &QAbstractButton::toggled, this, [this] { Fire(OnChange); });
}
