#pragma once

#include "controls/button.h"

// A push button that stays down when pressed and comes up when pressed again.
//
// OnChange and then OnClick run on every change of state, whoever makes it (a click, the
// space bar, code, assistive technology), after the new state is stored and before the
// change returns; setting the state it already has runs nothing.
//
// Down, it shows the platform's colour for what is selected as its face, made lighter or
// darker where needed so that it stands out from an up button's face by a contrast of at
// least 3:1 whatever the look (a sunken face alone differs by a shade in light looks and
// by almost nothing in dark ones).
class TToggleBox : public TButton {
    Q_OBJECT
public:
    explicit TToggleBox(QWidget* parent);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool down) { setChecked(down); }

    TNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;
};
