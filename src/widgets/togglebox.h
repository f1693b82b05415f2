#pragma once

#include "widgets/button.h"

// A push button that stays down when pressed and comes up when pressed again.
//
// OnChange runs on every change of state, by the user or by code, after the new state is
// stored and before the change returns; setting the state it already has runs nothing.
// OnClick runs after it, for changes the user made.
class TToggleBox : public TButton {
    Q_OBJECT
public:
    explicit TToggleBox(QWidget* parent);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool down) { setChecked(down); }

    TNotifyEvent OnChange;
};
