#pragma once

#include <QSlider>

// A vertical track bar from 1 at the top to 20 at the bottom, with a tick at every value.
// Arrow keys move it by 1 and page keys by 2; Down, Right and Page Down towards 20. The
// wheel turned towards the user, and tilted right, moves it towards 20 too.
class TTrackBar : public QSlider {
    Q_OBJECT
public:
    explicit TTrackBar(QWidget* parent);

    int Position() const { return value(); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
