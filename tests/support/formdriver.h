#pragma once

#include "unit1.h"

#include <QImage>
#include <QPoint>
#include <functional>
#include <initializer_list>
#include <memory>

class QWindow;

// A shown main window, driven as a user would: every mouse and key event goes through the
// window, so Qt routes it (hit-testing, the mouse grab, focus) exactly as it does real input.
// Points on the picture are in picture coordinates unless a name says otherwise.
class FormDriver {
public:
    FormDriver();
    ~FormDriver();

    TForm1& form() const { return *form_; }
    QWindow* window() const;
    QPoint OnWindow(QPoint picture) const; // picture coordinates to window coordinates

    void Press(Qt::MouseButton button, QPoint picture);
    void Move(QPoint picture);
    void Release(Qt::MouseButton button, QPoint picture);
    // Press at the first point, move through the rest, release at the last.
    void Drag(std::initializer_list<QPoint> path, Qt::MouseButton button = Qt::LeftButton);

    void Click(QWidget* control, Qt::MouseButton button = Qt::LeftButton);
    void ClickAtWindow(QPoint window, Qt::MouseButton button = Qt::LeftButton);
    void Key(QWidget* focusOn, Qt::Key key);
    void Type(const char* text); // into the control with the focus
    void SetWidth(int width);    // through the track bar, as the user would with the keys

    const QImage& Bitmap() const;
    QRgb Pixel(int x, int y) const;
    int Count(QRgb colour) const;

    // The bitmap a fresh white picture holds after these canvas operations.
    static QImage Expected(const std::function<void(TCanvas&)>& draw);

private:
    std::unique_ptr<TForm1> form_;
    Qt::MouseButtons held_;
};

// A drag path for tests whose rows hold points: QList converts to an initializer list badly.
void DragAlong(FormDriver& driver, const QList<QPoint>& path, Qt::MouseButton button);
