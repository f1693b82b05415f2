#include "controls/togglebox.h"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <cmath>

TToggleBox::TToggleBox(QWidget* parent) : TButton(parent, RaisesOnClick::Itself) {
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, [this] {
        Fire(OnChange);
        Fire(OnClick);
    });
}

namespace {

double Luminance(const QColor& colour) {
    auto linear = [](double c) {
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// Above the 3:1 asked of a control's state, to spare.
constexpr double kFaceContrast = 3.5;

// WCAG's contrast: 1 (the same) to 21 (black and white).
double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The face and caption colours of a down toggle button in this palette.
struct DownLook {
    QColor face, caption;
};

DownLook DownLookIn(const QPalette& palette) {
    const QColor up = palette.color(QPalette::Active, QPalette::Button);
    QColor face = palette.color(QPalette::Active, QPalette::Highlight);
    // Away from the up face: lighter on a dark look, darker on a light one.
    const bool darkLook = Luminance(up) < 0.2;
    for (int step = 0; step < 12 && Contrast(face, up) < kFaceContrast; ++step)
        face = darkLook ? face.lighter(115) : face.darker(115);
    if (Contrast(face, up) < kFaceContrast)
        face = palette.color(QPalette::Active, QPalette::ButtonText);
    QColor caption = palette.color(QPalette::Active, QPalette::HighlightedText);
    if (Contrast(caption, face) < 4.5)
        caption = Contrast(Qt::white, face) > Contrast(Qt::black, face) ? QColor(Qt::white)
                                                                        : QColor(Qt::black);
    return {face, caption};
}

} // namespace

// Down, the style's bevel and frame as for an up button, the face inside them in the down
// colour (filled here: a style shades the colour it is given, lighter or darker), and the
// caption and focus frame over it as the style draws them.
void TToggleBox::paintEvent(QPaintEvent* event) {
    if (!isChecked()) return TButton::paintEvent(event);
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.state &= ~QStyle::State_On;
    const DownLook look = DownLookIn(palette());
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyleOptionButton inside = option;
    inside.rect = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    painter.fillRect(inside.rect, look.face);
    inside.palette.setColor(QPalette::ButtonText, look.caption);
    painter.drawControl(QStyle::CE_PushButtonLabel, inside);
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        focus.backgroundColor = look.face;
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
