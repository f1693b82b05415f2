/*
 * Makes the button checkable, firing OnChange then OnClick whenever its checked state toggles.
 */
#include "widgets/togglebox.h"

TToggleBox::TToggleBox(QWidget* parent) : TButton(parent, RaisesOnClick::Itself) {
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this] {
        Fire(OnChange);
        Fire(OnClick);
    });
}
