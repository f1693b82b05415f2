#pragma once

#include <QWidget>

class QScreen;

// A top-level window that never grows beyond the desktop it is shown on. A window manager
// keeps to the largest size the window declares; a bare X server, or a script resizing
// the window, need not, so a larger size the window is given is taken back at once, before
// anything is painted at that size.
class TForm : public QWidget {
    Q_OBJECT
public:
    TForm();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FollowScreen(QScreen* screen);
    void ApplyLargestSize();

    bool followingScreen_ = false;
};
