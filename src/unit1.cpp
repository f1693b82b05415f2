#include "unit1.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Control = std::variant<TShape * TForm1::*, TImage * TForm1::*, TButton * TForm1::*,
                             TToggleBox * TForm1::*, TMemo * TForm1::*, TTrackBar * TForm1::*>;

constexpr int kNoTab = -1;
constexpr bool kShown = true, kHidden = false;

struct ControlRow {
    const char* name;
    Control control;
    int left, top, width, height;
    const char* text; // caption, or the text box's text
    TColor fill;      // shapes only
    int tab;          // place in the keyboard tab order
    bool visible;
    const char* spoken; // the name assistive technology gives the control
    const char* help;   // what it does, for assistive technology and as its tooltip
};

// The window's controls in creation order, in client coordinates. Where controls overlap,
// a later one lies above an earlier one: the picture covers the top two rows of the
// swatches, and the buttons, the track bar and the text box lie above the picture.
// clang-format off
const ControlRow kLayout[] = {
    // name        control              left top  width height text     fill      tab     visible
    //             spoken name      help
    {"Shape1",     &TForm1::Shape1,      72, 274,  40,  30, "",        clBlack,  kNoTab, kShown,
                   "black",         "Black: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape2",     &TForm1::Shape2,     120, 274,  40,  30, "",        clWhite,  kNoTab, kShown,
                   "white",         "White: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape3",     &TForm1::Shape3,     168, 274,  40,  30, "",        clRed,    kNoTab, kShown,
                   "red",           "Red: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape4",     &TForm1::Shape4,     216, 274,  40,  30, "",        clGreen,  kNoTab, kShown,
                   "green",         "Green: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape5",     &TForm1::Shape5,     264, 274,  40,  30, "",        clBlue,   kNoTab, kShown,
                   "blue",          "Blue: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape6",     &TForm1::Shape6,     312, 274,  40,  30, "",        clYellow, kNoTab, kShown,
                   "yellow",        "Yellow: sets the pen or fill colour chosen with pero and vypln"},
    {"Shape7",     &TForm1::Shape7,     360, 274,  40,  30, "",        clPurple, kNoTab, kShown,
                   "purple",        "Purple: sets the pen or fill colour chosen with pero and vypln"},
    {"Image1",     &TForm1::Image1,      24,  32, 377, 244, "",        clBlack,  kNoTab, kShown,
                   "picture",       "The picture, 377 by 244 pixels: drag over it to draw with the chosen tool"},
    {"Button1",    &TForm1::Button1,      0,   0,  40,  33, "CLEAR",   clBlack,  0,      kShown,
                   "CLEAR",         "Clear: fills the picture with the fill colour and hides the text box"},
    {"ToggleBox1", &TForm1::ToggleBox1,  48,   0,  50,  33, "ceruzka", clBlack,  1,      kShown,
                   "ceruzka",       "Pencil: freehand drawing"},
    {"ToggleBox2", &TForm1::ToggleBox2, 160,   0,  50,  33, "stvorec", clBlack,  2,      kShown,
                   "stvorec",       "Rectangle: a filled rectangle from where you press to where you let go"},
    {"ToggleBox3", &TForm1::ToggleBox3, 216,   0,  50,  33, "kruh",    clBlack,  3,      kShown,
                   "kruh",          "Ellipse: a filled ellipse in the box from where you press to where you let go"},
    {"ToggleBox4", &TForm1::ToggleBox4, 272,   0,  50,  33, "text",    clBlack,  4,      kShown,
                   "text",          "Text box: places a text box over the box you drag"},
    {"ToggleBox5", &TForm1::ToggleBox5,   0, 274,  34,  30, "pero",    clBlack,  5,      kShown,
                   "pero",          "Pen: the next swatch sets the pen colour"},
    {"ToggleBox6", &TForm1::ToggleBox6,  32, 274,  40,  30, "vypln",   clBlack,  6,      kShown,
                   "vypln",         "Fill: the next swatch sets the fill colour"},
    {"Memo1",      &TForm1::Memo1,      270,  32,  54,  37, "Memo1",   clBlack,  7,      kHidden,
                   "text box",      "A text box over the picture: type into it"},
    {"ToggleBox7", &TForm1::ToggleBox7, 344,   0,  50,  33, "guma",    clBlack,  8,      kShown,
                   "guma",          "Eraser: draws in white with the pencil"},
    {"TrackBar1",  &TForm1::TrackBar1,    0,  32,  25, 240, "",        clBlack,  9,      kShown,
                   "pen width",     "Pen width: 1 pixel at the top to 20 pixels at the bottom"},
    {"ToggleBox8", &TForm1::ToggleBox8, 104,   0,  50,  33, "ciara",   clBlack,  10,     kShown,
                   "ciara",         "Line: a straight line from where you press to where you let go"},
};
// clang-format on

void SetUp(TShape* shape, const ControlRow& row) {
    shape->SetBrushColor(row.fill);
}
void SetUp(QAbstractButton* button, const ControlRow& row) {
    button->setText(row.text);
}
void SetUp(TMemo* memo, const ControlRow& row) {
    memo->setPlainText(row.text);
}
void SetUp(QWidget*, const ControlRow&) {}

// Binds a handler of the form to a control's event.
template <class... Args> auto Handler(TForm1* form, void (TForm1::*handler)(Args...)) {
    return [form, handler](Args... args) { (form->*handler)(args...); };
}

// Window coordinates are kept within what a widget's geometry can hold.
int WidgetCoordinate(long long value) {
    return int(std::clamp<long long>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

TForm1::TForm1() {
    setObjectName("Form1");
    setWindowTitle("Form1");
    setGeometry(947, 155, 401, 306);
    CreateControls();
    BindEvents();
    Button1->setFocus();
    FormCreate();
}

void TForm1::CreateControls() {
    std::vector<std::pair<int, QWidget*>> tabOrder;
    for (const ControlRow& row : kLayout) {
        QWidget* widget = std::visit(
            [&](auto member) -> QWidget* {
                using Kind =
                    std::remove_pointer_t<std::remove_reference_t<decltype(this->*member)>>;
                auto* control = new Kind(this);
                this->*member = control;
                SetUp(control, row);
                return control;
            },
            row.control);
        widget->setObjectName(row.name);
        widget->setGeometry(row.left, row.top, row.width, row.height);
        widget->setAccessibleName(row.spoken);
        widget->setAccessibleDescription(row.help);
        if (widget != Image1) widget->setToolTip(row.help); // none over the drawing
        if (!row.visible) widget->hide();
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
    Button1->OnClick = Handler(this, &TForm1::Button1Click);
    Image1->OnClick = Handler(this, &TForm1::Image1Click);
    Image1->OnMouseDown = Handler(this, &TForm1::Image1MouseDown);
    Image1->OnMouseMove = Handler(this, &TForm1::Image1MouseMove);
    Image1->OnMouseUp = Handler(this, &TForm1::Image1MouseUp);
    Shape1->OnMouseDown = Handler(this, &TForm1::Shape1MouseDown);
    Shape2->OnMouseDown = Handler(this, &TForm1::Shape2MouseDown);
    Shape3->OnMouseDown = Handler(this, &TForm1::Shape3MouseDown);
    Shape4->OnMouseDown = Handler(this, &TForm1::Shape4MouseDown);
    Shape5->OnMouseDown = Handler(this, &TForm1::Shape5MouseDown);
    Shape6->OnMouseDown = Handler(this, &TForm1::Shape6MouseDown);
    Shape7->OnMouseDown = Handler(this, &TForm1::Shape7MouseDown);
    ToggleBox1->OnChange = Handler(this, &TForm1::ToggleBox1Change);
    ToggleBox2->OnChange = Handler(this, &TForm1::ToggleBox2Change);
    ToggleBox3->OnChange = Handler(this, &TForm1::ToggleBox3Change);
    ToggleBox4->OnChange = Handler(this, &TForm1::ToggleBox4Change);
    ToggleBox5->OnClick = Handler(this, &TForm1::ToggleBox5Click);
    ToggleBox6->OnChange = Handler(this, &TForm1::ToggleBox6Change);
    ToggleBox7->OnChange = Handler(this, &TForm1::ToggleBox7Change);
    ToggleBox8->OnChange = Handler(this, &TForm1::ToggleBox8Change);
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
