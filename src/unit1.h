#pragma once

#include "controls/button.h"
#include "controls/color.h"
#include "controls/events.h"
#include "controls/image.h"
#include "controls/memo.h"
#include "controls/shape.h"
#include "controls/togglebox.h"
#include "controls/trackbar.h"
#include "windowsystem/form.h"

#include <QSize>
#include <QWidget>
#include <initializer_list>

// The main window: the picture, the tool and colour buttons, the swatches, the pen-width
// track bar and CLEAR, with one handler per control event and the drawing state they share.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    static constexpr QSize kClientSize{401, 306};

    TButton* Button1 = nullptr;
    TImage* Image1 = nullptr;
    TMemo* Memo1 = nullptr;
    TShape* Shape1 = nullptr;
    TShape* Shape2 = nullptr;
    TShape* Shape3 = nullptr;
    TShape* Shape4 = nullptr;
    TShape* Shape5 = nullptr;
    TShape* Shape6 = nullptr;
    TShape* Shape7 = nullptr;
    TToggleBox* ToggleBox1 = nullptr;
    TToggleBox* ToggleBox2 = nullptr;
    TToggleBox* ToggleBox3 = nullptr;
    TToggleBox* ToggleBox4 = nullptr;
    TToggleBox* ToggleBox5 = nullptr;
    TToggleBox* ToggleBox6 = nullptr;
    TToggleBox* ToggleBox7 = nullptr;
    TToggleBox* ToggleBox8 = nullptr;
    TTrackBar* TrackBar1 = nullptr;

    void Button1Click();
    void FormCreate();
    void Image1Click();
    void Image1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Image1MouseMove(TShiftState Shift, int X, int Y);
    void Image1MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape1MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape2MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape3MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape4MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape5MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape6MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void Shape7MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    void ToggleBox1Change();
    void ToggleBox2Change();
    void ToggleBox3Change();
    void ToggleBox4Change();
    void ToggleBox5Click();
    void ToggleBox6Change();
    void ToggleBox7Change();
    void ToggleBox8Change();

private:
    void CreateControls();
    void BindEvents();
    void SelectTool(TToggleBox* down, std::initializer_list<TToggleBox*> up);
    void ChooseColour(TColor colour);

    // Drawing state, carried from one event to the next.
    bool ceruzka = false;         // a pencil stroke is in progress
    bool ciara = false;           // the tool selected at the last press: line,
    bool stvorec = false;         //   rectangle,
    bool kruh = false;            //   ellipse,
    bool textbox = false;         //   or text box
    int g = 0, h = 0;             // press point of the last line
    int a = 0, b = 0;             // of the last rectangle
    int c = 0, d = 0;             // of the last ellipse
    int e = 0, f = 0;             // of the last text box
    TColor farbapera = clBlack;   // pen colour for the next press
    TColor farbavyplne = clBlack; // fill colour for the next press
    bool pero = false;            // a swatch sets the pen colour
    bool vypln = false;           // a swatch sets the fill colour
};
