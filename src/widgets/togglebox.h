#pragma once

#include "widgets/button.h"

// A push button that stays down when pressed and comes up when pressed again.
//
// OnChange and then OnClick run on every change of state, whoever makes it (a click, the
// space bar, code, assistive technology), after the new state is stored and before the
// change returns; setting the state it already has runs nothing.
class TToggleBox : public TButton {
    Q_OBJECT
public:
    explicit TToggleBox(QWidget* parent);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool down) { setChecked(down); }

    TNotifyEvent OnChange;
};
