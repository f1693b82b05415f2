// What each event costs through the real form on the offscreen platform, drawing and
// showing it included, beside its floor: the same QPainter operation on a bare bitmap plus
// the repaint of the same area on a bare widget. "vs_floor" is ours / floor.
#include "unit1.h"
#include "application.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTest>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// A shown main window.
struct Form {
    TForm1 form;
    Form() {
        form.show();
        QCoreApplication::processEvents();
    }
    void Select(TToggleBox* tool) {
        if (!tool->Checked()) tool->click();
    }
};

// Lets the repaints that setting up caused (a button pressed, the track bar moved) happen
// before the timing starts.
void Settle() {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 30)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Made in main() once the application exists, and gone before it is.
std::unique_ptr<Form> sharedForm;
Form& SharedForm() {
    return *sharedForm;
}

// The floor: a bare bitmap shown by a bare widget, repainted in the area drawn.
class FloorPicture : public QWidget {
public:
    QImage bitmap{377, 244, QImage::Format_RGB32};
    FloorPicture() {
        bitmap.fill(Qt::white);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setGeometry(0, 0, 377, 244);
        show();
        QCoreApplication::processEvents();
    }
    void Draw(const std::function<void(QPainter&)>& draw, const QRect& area) {
        QPainter painter(&bitmap);
        draw(painter);
        painter.end();
        repaint(area);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).drawImage(event->rect(), bitmap, event->rect());
    }
};

std::unique_ptr<FloorPicture> sharedFloor;
FloorPicture& SharedFloor() {
    return *sharedFloor;
}

QPen FloorPen(int width) {
    return QPen(Qt::black, width, Qt::SolidLine, width == 1 ? Qt::SquareCap : Qt::RoundCap,
                Qt::RoundJoin);
}

QRect Around(QPoint a, QPoint b, int width) {
    return QRect(a, b).normalized().adjusted(-width, -width, width, width);
}

// Times as many runs of something to compare with, and reports ours / it as the counter.
void ReportVs(benchmark::State& state, const char* counter, Clock::duration ours,
              const std::function<void()>& other) {
    const auto start = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        other();
    const auto otherTime = Clock::now() - start;
    state.counters[counter] =
        double(ours.count()) / double(std::max<Clock::rep>(1, otherTime.count()));
}

void ReportVsFloor(benchmark::State& state, Clock::duration ours,
                   const std::function<void()>& floor) {
    ReportVs(state, "vs_floor", ours, floor);
}

template <class Body> Clock::duration TimeLoop(benchmark::State& state, Body&& body) {
    const auto start = Clock::now();
    for (auto _ : state)
        body();
    return Clock::now() - start;
}

constexpr TShiftState kLeftHeld{Qt::NoModifier, Qt::LeftButton};

// A pencil stroke extended by one mouse motion of the given length, back and forth.
void BM_PencilMove(benchmark::State& state) {
    const int width = int(state.range(0)), length = int(state.range(1));
    Form& f = SharedForm();
    TForm1& form = f.form;
    f.Select(form.ToggleBox1);
    form.TrackBar1->setValue(width);
    const QPoint a(120, 120), b(120 + length, 120);
    form.Image1MouseDown(Qt::LeftButton, kLeftHeld, a.x(), a.y());
    Settle();
    bool there = false;
    const auto ours = TimeLoop(state, [&] {
        const QPoint to = there ? a : b;
        form.Image1MouseMove(kLeftHeld, to.x(), to.y());
        there = !there;
    });
    form.Image1MouseUp(Qt::LeftButton, kLeftHeld, a.x(), a.y());
    FloorPicture& floor = SharedFloor();
    there = false;
    ReportVsFloor(state, ours, [&] {
        const QPoint from = there ? b : a, to = there ? a : b;
        floor.Draw(
            [&](QPainter& p) {
                p.setPen(FloorPen(width));
                p.drawLine(from, to);
            },
            Around(from, to, width));
        there = !there;
    });
}
BENCHMARK(BM_PencilMove)->ArgNames({"width", "length"})->ArgsProduct({{1, 5, 20}, {2, 16, 128}});

// The plainest Qt drawing, as in Qt's scribble example: one bitmap on a widget in a window,
// one line and one update() per motion, shown when the event loop next runs.
class Scribble : public QWidget {
public:
    QImage bitmap{377, 244, QImage::Format_RGB32};
    QPoint last;
    Scribble() {
        bitmap.fill(Qt::white);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter(this).drawImage(event->rect(), bitmap, event->rect());
    }
    void mousePressEvent(QMouseEvent* event) override { last = event->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint to = event->position().toPoint();
        QPainter painter(&bitmap);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawLine(last, to);
        update(QRect(last, to).normalized().adjusted(-2, -2, 2, 2));
        last = to;
    }
};

// A mouse motion from the window system to the screen: the event delivered through the
// window, one pass of the event loop, and the segment is in the window's backing store.
void BM_MotionToShown(benchmark::State& state) {
    Form& f = SharedForm();
    TForm1& form = f.form;
    f.Select(form.ToggleBox1);
    form.TrackBar1->setValue(1);
    QWindow* window = form.windowHandle();
    const QPoint a = form.Image1->pos() + QPoint(100, 100), b = a + QPoint(16, 8);
    QTest::mousePress(window, Qt::LeftButton, {}, a);
    Settle();
    bool there = false;
    const auto ours = TimeLoop(state, [&] {
        QTest::mouseMove(window, there ? a : b);
        QCoreApplication::processEvents();
        there = !there;
    });
    QTest::mouseRelease(window, Qt::LeftButton, {}, a);

    QWidget scribbleWindow;
    scribbleWindow.setGeometry(947, 155, 401, 306);
    auto* scribble = new Scribble;
    scribble->setParent(&scribbleWindow);
    scribble->setGeometry(24, 32, 377, 244);
    scribbleWindow.show();
    QWindow* floorWindow = scribbleWindow.windowHandle();
    QTest::mousePress(floorWindow, Qt::LeftButton, {}, a);
    Settle();
    there = false;
    ReportVsFloor(state, ours, [&] {
        QTest::mouseMove(floorWindow, there ? a : b);
        QCoreApplication::processEvents();
        there = !there;
    });
    QTest::mouseRelease(floorWindow, Qt::LeftButton, {}, a);
}
BENCHMARK(BM_MotionToShown);

enum Figure { kLine, kRectangle, kEllipse };

// A line, rectangle or ellipse drawn at the release, from press to release point.
void BM_FigureAtRelease(benchmark::State& state) {
    const auto figure = Figure(state.range(0));
    const bool pictureSized = state.range(1) != 0;
    Form& f = SharedForm();
    TForm1& form = f.form;
    f.Select(figure == kLine        ? form.ToggleBox8
             : figure == kRectangle ? form.ToggleBox2
                                    : form.ToggleBox3);
    form.TrackBar1->setValue(1);
    const QPoint from = pictureSized ? QPoint(0, 0) : QPoint(100, 100);
    const QPoint to = pictureSized ? QPoint(376, 243) : QPoint(110, 110);
    Settle();
    const auto ours = TimeLoop(state, [&] {
        form.Image1MouseDown(Qt::LeftButton, kLeftHeld, from.x(), from.y());
        form.Image1MouseUp(Qt::LeftButton, {}, to.x(), to.y());
    });
    FloorPicture& floor = SharedFloor();
    ReportVsFloor(state, ours, [&] {
        floor.Draw(
            [&](QPainter& p) {
                p.setPen(FloorPen(1));
                p.setBrush(Qt::black);
                const QRect box(from, to);
                if (figure == kLine)
                    p.drawLine(from, to);
                else if (figure == kRectangle)
                    p.drawRect(box);
                else
                    p.drawEllipse(box);
            },
            Around(from, to, 1));
    });
}
BENCHMARK(BM_FigureAtRelease)
    ->ArgNames({"figure", "picture_sized"})
    ->ArgsProduct({{kLine, kRectangle, kEllipse}, {0, 1}});

// An ellipse whose box spans ±1,000,000, beside a picture-sized one drawn the same way.
void BM_HugeEllipse(benchmark::State& state) {
    Form& f = SharedForm();
    TForm1& form = f.form;
    f.Select(form.ToggleBox3);
    form.TrackBar1->setValue(1);
    Settle();
    auto ellipse = [&](QPoint from, QPoint to) {
        form.Image1MouseDown(Qt::LeftButton, kLeftHeld, from.x(), from.y());
        form.Image1MouseUp(Qt::LeftButton, {}, to.x(), to.y());
    };
    const auto ours = TimeLoop(state, [&] { ellipse({-1000000, -1000000}, {1000000, 1000000}); });
    ReportVs(state, "vs_picture_sized", ours, [&] { ellipse({0, 0}, {376, 243}); });
}
BENCHMARK(BM_HugeEllipse);

void BM_Clear(benchmark::State& state) {
    TForm1& form = SharedForm().form;
    Settle();
    const auto ours = TimeLoop(state, [&] { form.Button1Click(); });
    FloorPicture& floor = SharedFloor();
    ReportVsFloor(state, ours, [&] {
        floor.Draw([](QPainter& p) { p.fillRect(0, 0, 377, 244, Qt::white); }, floor.rect());
    });
}
BENCHMARK(BM_Clear);

// Shows a window and waits for its first paint.
template <class Window> void ShowUntilPainted(Window& window, QWidget* painted) {
    struct Watch : QObject {
        bool seen = false;
        bool eventFilter(QObject*, QEvent* e) override {
            seen = seen || e->type() == QEvent::Paint;
            return false;
        }
    } watch;
    painted->installEventFilter(&watch);
    window.show();
    while (!watch.seen)
        QCoreApplication::processEvents();
    painted->removeEventFilter(&watch);
}

// The same kinds and number of stock widgets at the same places, with no behaviour.
struct StockWidgets : QWidget {
    QLabel* picture;
    StockWidgets() {
        const QColor colours[] = {Qt::black,          Qt::white, Qt::red,
                                  QColor(0, 128, 0),  Qt::blue,  Qt::yellow,
                                  QColor(128, 0, 128)};
        for (int i = 0; i < 7; ++i) {
            auto* swatch = new QFrame(this);
            swatch->setGeometry(72 + 48 * i, 274, 40, 30);
            swatch->setAutoFillBackground(true);
            swatch->setPalette(QPalette(colours[i]));
            swatch->setFrameStyle(QFrame::Box);
        }
        QImage white(377, 244, QImage::Format_RGB32);
        white.fill(Qt::white);
        picture = new QLabel(this);
        picture->setGeometry(24, 32, 377, 244);
        picture->setPixmap(QPixmap::fromImage(white));
        (new QPushButton("CLEAR", this))->setGeometry(0, 0, 40, 33);
        const std::pair<const char*, QRect> toggles[] = {
            {"ceruzka", {48, 0, 50, 33}}, {"stvorec", {160, 0, 50, 33}},
            {"kruh", {216, 0, 50, 33}},   {"text", {272, 0, 50, 33}},
            {"pero", {0, 274, 34, 30}},   {"vypln", {32, 274, 40, 30}},
            {"guma", {344, 0, 50, 33}},   {"ciara", {104, 0, 50, 33}}};
        for (auto [text, bounds] : toggles) {
            auto* button = new QPushButton(text, this);
            button->setCheckable(true);
            button->setGeometry(bounds);
        }
        auto* memo = new QPlainTextEdit("Memo1", this);
        memo->setGeometry(270, 32, 54, 37);
        memo->hide();
        auto* slider = new QSlider(Qt::Vertical, this);
        slider->setGeometry(0, 32, 25, 240);
        slider->setRange(1, 20);
        slider->setTickPosition(QSlider::TicksRight);
        slider->setTickInterval(1);
        setGeometry(947, 155, 401, 306);
    }
};

void BM_CreateFormToFirstPaint(benchmark::State& state) {
    const auto ours = TimeLoop(state, [] {
        TForm1 form;
        ShowUntilPainted(form, form.Image1);
    });
    ReportVsFloor(state, ours, [] {
        StockWidgets window;
        ShowUntilPainted(window, window.picture);
    });
    // Beside a bare widget of the window's size, which has no controls to make and polish.
    ReportVs(state, "vs_bare_widget", ours, [] {
        QWidget bare;
        bare.setGeometry(947, 155, 401, 306);
        ShowUntilPainted(bare, &bare);
    });
}
BENCHMARK(BM_CreateFormToFirstPaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    sharedForm = std::make_unique<Form>();
    sharedFloor = std::make_unique<FloorPicture>();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedFloor.reset();
    sharedForm.reset();
    return 0;
}
