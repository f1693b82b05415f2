#include "unit1.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

// Makes a control of the kind the form's member holds, as the member's value.
template <auto Member> QWidget* Make(TForm1* form) {
    using Kind = std::remove_pointer_t<std::remove_reference_t<decltype(form->*Member)>>;
    return form->*Member = new Kind(form);
}

constexpr int kNoTab = -1;

struct ControlRow {
    const char* name;
    QWidget* (*make)(TForm1*);
    QRect bounds;
    const char* spoken;         // the name assistive technology gives the control
    const char* help;           // what it does, for assistive technology and as its tooltip
                                // (both marked for translation where they are not captions)
    const char* text = nullptr; // caption, or the text box's text
    std::optional<TColor> fill = std::nullopt; // shapes only
    int tab = kNoTab;                          // place in the keyboard tab order
    bool hidden = false;
};

// Names and help are marked for translation (in context TForm1); the captions, which are
// the buttons' names too, are Slovak words in every language.
const char kSwatchHelp[] = QT_TRANSLATE_NOOP(
    "TForm1", ": sets the pen colour, the fill colour or both, as pero and vypln are set");

// The window's controls in creation order, in client coordinates. Where controls overlap,
// a later one lies above an earlier one: the picture covers the top two rows of the
// swatches, and the buttons, the track bar and the text box lie above the picture.
// clang-format off
const ControlRow kLayout[] = {
    {.name = "Shape1", .make = Make<&TForm1::Shape1>, .bounds = {72, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "black"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Black"), .fill = clBlack},
    {.name = "Shape2", .make = Make<&TForm1::Shape2>, .bounds = {120, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "white"),
     .help = QT_TRANSLATE_NOOP("TForm1", "White"), .fill = clWhite},
    {.name = "Shape3", .make = Make<&TForm1::Shape3>, .bounds = {168, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "red"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Red"), .fill = clRed},
    {.name = "Shape4", .make = Make<&TForm1::Shape4>, .bounds = {216, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "green"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Green"), .fill = clGreen},
    {.name = "Shape5", .make = Make<&TForm1::Shape5>, .bounds = {264, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "blue"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Blue"), .fill = clBlue},
    {.name = "Shape6", .make = Make<&TForm1::Shape6>, .bounds = {312, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "yellow"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Yellow"), .fill = clYellow},
    {.name = "Shape7", .make = Make<&TForm1::Shape7>, .bounds = {360, 274, 40, 30},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "purple"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Purple"), .fill = clPurple},
    {.name = "Image1", .make = Make<&TForm1::Image1>, .bounds = {24, 32, 377, 244},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "picture"),
     .help = QT_TRANSLATE_NOOP("TForm1",
         "The picture, 377 by 244 pixels: drag over it to draw with the chosen tool")},
    {.name = "Button1", .make = Make<&TForm1::Button1>, .bounds = {0, 0, 40, 33},
     .spoken = "CLEAR",
     .help = QT_TRANSLATE_NOOP("TForm1",
         "Clear: fills the picture with the fill colour of the last press on the picture and hides "
         "the text box"),
     .text = "CLEAR", .tab = 0},
    {.name = "ToggleBox1", .make = Make<&TForm1::ToggleBox1>, .bounds = {48, 0, 50, 33},
     .spoken = "ceruzka", .help = QT_TRANSLATE_NOOP("TForm1", "Pencil: freehand drawing"),
     .text = "ceruzka", .tab = 1},
    {.name = "ToggleBox2", .make = Make<&TForm1::ToggleBox2>, .bounds = {160, 0, 50, 33},
     .spoken = "stvorec",
     .help = QT_TRANSLATE_NOOP("TForm1",
         "Rectangle: a filled rectangle from where you press to where you let go"),
     .text = "stvorec", .tab = 2},
    {.name = "ToggleBox3", .make = Make<&TForm1::ToggleBox3>, .bounds = {216, 0, 50, 33},
     .spoken = "kruh",
     .help = QT_TRANSLATE_NOOP("TForm1",
         "Ellipse: a filled ellipse in the rectangle you drag from where you press to where you let go"),
     .text = "kruh", .tab = 3},
    {.name = "ToggleBox4", .make = Make<&TForm1::ToggleBox4>, .bounds = {272, 0, 50, 33},
     .spoken = "text",
     .help = QT_TRANSLATE_NOOP("TForm1", "Text box: places a text box over the area you drag"),
     .text = "text", .tab = 4},
    {.name = "ToggleBox5", .make = Make<&TForm1::ToggleBox5>, .bounds = {0, 274, 34, 30},
     .spoken = "pero",
     .help = QT_TRANSLATE_NOOP("TForm1", "Pen: while down, a swatch sets the pen colour"),
     .text = "pero", .tab = 5},
    {.name = "ToggleBox6", .make = Make<&TForm1::ToggleBox6>, .bounds = {32, 274, 40, 30},
     .spoken = "vypln",
     .help = QT_TRANSLATE_NOOP("TForm1", "Fill: while down, a swatch sets the fill colour"),
     .text = "vypln", .tab = 6},
    {.name = "Memo1", .make = Make<&TForm1::Memo1>, .bounds = {270, 32, 54, 37},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "text box"),
     .help = QT_TRANSLATE_NOOP("TForm1", "A text box over the picture: type into it"),
     .text = "Memo1", .tab = 7, .hidden = true},
    {.name = "ToggleBox7", .make = Make<&TForm1::ToggleBox7>, .bounds = {344, 0, 50, 33},
     .spoken = "guma",
     .help = QT_TRANSLATE_NOOP("TForm1", "Eraser: draws in white with the pencil"),
     .text = "guma", .tab = 8},
    {.name = "TrackBar1", .make = Make<&TForm1::TrackBar1>, .bounds = {0, 32, 25, 240},
     .spoken = QT_TRANSLATE_NOOP("TForm1", "pen width"),
     .help = QT_TRANSLATE_NOOP("TForm1", "Pen width: 1 pixel at the top to 20 pixels at the bottom"),
     .tab = 9},
    {.name = "ToggleBox8", .make = Make<&TForm1::ToggleBox8>, .bounds = {104, 0, 50, 33},
     .spoken = "ciara",
     .help = QT_TRANSLATE_NOOP("TForm1",
         "Line: a straight line from where you press to where you let go"),
     .text = "ciara", .tab = 10},
};
// clang-format on

// Window coordinates are kept within what a widget's geometry can hold.
int WidgetCoordinate(long long value) {
    return int(std::clamp<long long>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("Form1");
    move(947, 155); // the window with its frame, as a window manager puts one round it
    resize(kClientSize);
    CreateControls();
    BindEvents();
    Button1->setFocus();
    FormCreate();
}

void TForm1::CreateControls() {
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlRow& row : kLayout) {
        QWidget* widget = row.make(this);
        widget->setObjectName(row.name);
        widget->setGeometry(row.bounds);
        // Names and help in the user's language; the captions, Slovak words, stay as they are.
        widget->setAccessibleName(tr(row.spoken));
        const QString help = row.fill ? tr(row.help) + tr(kSwatchHelp) : tr(row.help);
        widget->setAccessibleDescription(help);
        if (widget != Image1) widget->setToolTip(help); // none over the drawing
        if (auto* shape = qobject_cast<TShape*>(widget)) shape->SetBrushColor(*row.fill);
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) button->setText(row.text);
        if (auto* memo = qobject_cast<TMemo*>(widget)) memo->setPlainText(row.text);
        if (row.hidden) widget->hide();
        if (row.tab != kNoTab) tabOrder.emplace_back(row.tab, widget);
    }
    std::sort(tabOrder.begin(), tabOrder.end());
    QWidget* previousInTabOrder = nullptr;
    for (auto [tab, widget] : tabOrder) {
        if (previousInTabOrder) setTabOrder(previousInTabOrder, widget);
        previousInTabOrder = widget;
    }
}

void TForm1::BindEvents() {
    using std::bind_front;
    Button1->OnClick = bind_front(&TForm1::Button1Click, this);
    Image1->OnClick = bind_front(&TForm1::Image1Click, this);
    Image1->OnMouseDown = bind_front(&TForm1::Image1MouseDown, this);
    Image1->OnMouseMove = bind_front(&TForm1::Image1MouseMove, this);
    Image1->OnMouseUp = bind_front(&TForm1::Image1MouseUp, this);
    Shape1->OnMouseDown = bind_front(&TForm1::Shape1MouseDown, this);
    Shape2->OnMouseDown = bind_front(&TForm1::Shape2MouseDown, this);
    Shape3->OnMouseDown = bind_front(&TForm1::Shape3MouseDown, this);
    Shape4->OnMouseDown = bind_front(&TForm1::Shape4MouseDown, this);
    Shape5->OnMouseDown = bind_front(&TForm1::Shape5MouseDown, this);
    Shape6->OnMouseDown = bind_front(&TForm1::Shape6MouseDown, this);
    Shape7->OnMouseDown = bind_front(&TForm1::Shape7MouseDown, this);
    ToggleBox1->OnChange = bind_front(&TForm1::ToggleBox1Change, this);
    ToggleBox2->OnChange = bind_front(&TForm1::ToggleBox2Change, this);
    ToggleBox3->OnChange = bind_front(&TForm1::ToggleBox3Change, this);
    ToggleBox4->OnChange = bind_front(&TForm1::ToggleBox4Change, this);
    ToggleBox5->OnClick = bind_front(&TForm1::ToggleBox5Click, this);
    ToggleBox6->OnChange = bind_front(&TForm1::ToggleBox6Change, this);
    ToggleBox7->OnChange = bind_front(&TForm1::ToggleBox7Change, this);
    ToggleBox8->OnChange = bind_front(&TForm1::ToggleBox8Change, this);
}

void TForm1::FormCreate() {
    // The first use of the canvas, which makes the bitmap; the brush is still white.
    Image1->Canvas().FillRect(0, 0, Image1->width(), Image1->height());
}

// ---- Drawing on the picture ----

void TForm1::Image1Click() {}

void TForm1::Image1MouseDown(TMouseButton, TShiftState, int X, int Y) {
    TCanvas& canvas = Image1->Canvas();
    canvas.MoveTo(X, Y);
    canvas.Pen.Width = TrackBar1->Position();
    if (ToggleBox7->Checked()) {
        canvas.Pen.Color = clWhite;
        canvas.Brush.Color = clWhite;
    } else {
        canvas.Pen.Color = farbapera;
        canvas.Brush.Color = farbavyplne;
    }
    if (ToggleBox1->Checked()) ceruzka = true;
    ciara = ToggleBox8->Checked();
    stvorec = ToggleBox2->Checked();
    kruh = ToggleBox3->Checked();
    textbox = ToggleBox4->Checked();
    if (ciara) {
        g = X;
        h = Y;
    }
    if (stvorec) {
        a = X;
        b = Y;
    }
    if (kruh) {
        c = X;
        d = Y;
    }
    if (textbox) {
        e = X;
        f = Y;
    }
}

void TForm1::Image1MouseMove(TShiftState Shift, int X, int Y) {
    // A move with no button held belongs to no drag, so it cannot extend a stroke.
    if (Shift.buttons == Qt::NoButton) ceruzka = false;
    TCanvas& canvas = Image1->Canvas();
    if (ToggleBox1->Checked() && ceruzka)
        canvas.LineTo(X, Y);
    else
        canvas.MoveTo(X, Y);
}

void TForm1::Image1MouseUp(TMouseButton, TShiftState, int X, int Y) {
    TCanvas& canvas = Image1->Canvas();
    // Every release ends the stroke, even when the pencil was let go during the drag.
    ceruzka = false;
    if (ciara) canvas.Line(g, h, X, Y);
    if (stvorec) canvas.Rectangle(a, b, X, Y);
    if (kruh) canvas.Ellipse(c, d, X, Y);
    if (textbox) {
        // Over the dragged box as the window shows it; a drag up or left gives no size.
        Memo1->setVisible(true);
        Memo1->setGeometry(WidgetCoordinate(Image1->x() + (long long)e),
                           WidgetCoordinate(Image1->y() + (long long)f),
                           WidgetCoordinate(std::max(0LL, (long long)X - e)),
                           WidgetCoordinate(std::max(0LL, (long long)Y - f)));
    }
}

void TForm1::Button1Click() {
    // The brush is whatever the last press loaded: the fill colour, or white for the eraser.
    TCanvas& canvas = Image1->Canvas();
    canvas.FillRect(0, 0, canvas.Bitmap().width(), canvas.Bitmap().height());
    Memo1->setVisible(false);
}

// ---- Tool and colour selection ----

// Sets one tool button down and others up, in the order given. Each change runs that
// button's own handler there and then; a handler whose button went up does nothing.
void TForm1::SelectTool(TToggleBox* down, std::initializer_list<TToggleBox*> up) {
    down->SetChecked(true);
    for (TToggleBox* button : up)
        button->SetChecked(false);
}

void TForm1::ToggleBox1Change() {
    if (ToggleBox1->Checked())
        SelectTool(ToggleBox1, {ToggleBox2, ToggleBox3, ToggleBox4, ToggleBox8});
}

void TForm1::ToggleBox2Change() {
    if (ToggleBox2->Checked())
        SelectTool(ToggleBox2, {ToggleBox3, ToggleBox1, ToggleBox4, ToggleBox8});
}

void TForm1::ToggleBox3Change() {
    if (ToggleBox3->Checked())
        SelectTool(ToggleBox3, {ToggleBox2, ToggleBox1, ToggleBox4, ToggleBox8});
}

void TForm1::ToggleBox4Change() {
    if (ToggleBox4->Checked())
        SelectTool(ToggleBox4, {ToggleBox2, ToggleBox3, ToggleBox1, ToggleBox8});
}

void TForm1::ToggleBox8Change() {
    if (ToggleBox8->Checked())
        SelectTool(ToggleBox8, {ToggleBox1, ToggleBox3, ToggleBox4, ToggleBox2});
}

// The eraser draws with the pencil; it stays down while other tools are chosen.
void TForm1::ToggleBox7Change() {
    if (ToggleBox7->Checked())
        SelectTool(ToggleBox1, {ToggleBox2, ToggleBox3, ToggleBox4, ToggleBox8});
}

void TForm1::ToggleBox5Click() {
    pero = ToggleBox5->Checked();
}

void TForm1::ToggleBox6Change() {
    vypln = ToggleBox6->Checked();
}

void TForm1::ChooseColour(TColor colour) {
    if (pero) farbapera = colour;
    if (vypln) farbavyplne = colour;
}

void TForm1::Shape1MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clBlack);
}
void TForm1::Shape2MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clWhite);
}
void TForm1::Shape3MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clRed);
}
void TForm1::Shape4MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clGreen);
}
void TForm1::Shape5MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clBlue);
}
void TForm1::Shape6MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clYellow);
}
void TForm1::Shape7MouseDown(TMouseButton, TShiftState, int, int) {
    ChooseColour(clPurple);
}
