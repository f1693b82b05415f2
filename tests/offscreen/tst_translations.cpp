// The program in the user's language: under a Slovak locale every name, description, tooltip
// and message a user reads or hears is the Slovak one, under C and English the English one;
// the captions and the window's title are the same in both. Each locale runs the program
// (or the form, in a process of its own) with that locale in its environment.
#include "application.h"
#include "support/run.h"
#include "unit1.h"

#include <QMenu>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Passed as the first argument, this makes main run SayEveryText in place of the tests; the test
// starts its own binary with it, so the form's texts are read in a process whose environment holds
// only the row's locale.
constexpr const char* kChild = "--say-every-text";

// One text in both languages. The parent picks the Slovak or English field by the row's slovak
// flag, so a pair whose two fields are equal, such as the tool captions, passes in every row.
struct Text {
    // For kNames and kDescriptions this is the first tab field of a child line, the object name or
    // "Memo1 " plus a part. For kBox it is the source text handed to translate. For kMenu it is
    // only a label: the menu is compared by order alone.
    const char* control;
    const char* english;
    const char* slovak;
};

// Appended to each Shape description in the expected description and tooltip. For example, Shape1
// is expected as "Black" followed by this text.
constexpr const char* kSwatchEnglish =
    ": sets the pen colour, the fill colour or both, as pero and vypln are set";
// The Slovak tail, appended the same way, as in "Čierna" followed by this text.
constexpr const char* kSwatchSlovak =
    ": nastaví farbu pera, farbu výplne alebo obe farby podľa toho, či je zapnuté tlačidlo pero, "
    "tlačidlo vypln alebo sú zapnuté obe";

// Names, then descriptions (which are the tooltips too, but the picture's: it has none).
// clang-format off
const Text kNames[] = {
    {"Shape1", "black", "čierna"}, {"Shape2", "white", "biela"}, {"Shape3", "red", "červená"},
    {"Shape4", "green", "zelená"}, {"Shape5", "blue", "modrá"}, {"Shape6", "yellow", "žltá"},
    {"Shape7", "purple", "fialová"}, {"Image1", "picture", "obrázok"},
    {"Button1", "CLEAR", "CLEAR"}, {"ToggleBox1", "ceruzka", "ceruzka"},
    {"ToggleBox2", "stvorec", "stvorec"}, {"ToggleBox3", "kruh", "kruh"},
    {"ToggleBox4", "text", "text"}, {"ToggleBox5", "pero", "pero"},
    {"ToggleBox6", "vypln", "vypln"}, {"Memo1", "text box", "textové pole"},
    {"ToggleBox7", "guma", "guma"}, {"TrackBar1", "pen width", "hrúbka pera"},
    {"ToggleBox8", "ciara", "ciara"},
    {"Memo1 text", "text area", "textová oblasť"},
    {"Memo1 vertical", "vertical scroll bar", "zvislý posuvník"},
    {"Memo1 horizontal", "horizontal scroll bar", "vodorovný posuvník"},
};
// Compared with field 2 (accessible description) and field 3 (tooltip) of each child line. Image1
// alone is expected to have an empty tooltip.
const Text kDescriptions[] = {
    {"Shape1", "Black", "Čierna"}, {"Shape2", "White", "Biela"}, {"Shape3", "Red", "Červená"},
    {"Shape4", "Green", "Zelená"}, {"Shape5", "Blue", "Modrá"}, {"Shape6", "Yellow", "Žltá"},
    {"Shape7", "Purple", "Fialová"},
    {"Image1", "The picture, 377 by 244 pixels: drag over it to draw with the chosen tool",
               "Obrázok 377 × 244 pixelov: ťahaním myši po ňom kreslíte zvoleným nástrojom"},
    {"Button1", "Clear: fills the picture with the fill colour of the last press on the picture and hides the text box",
                "Vymazať: vyplní obrázok farbou výplne, ktorá platila pri poslednom stlačení tlačidla myši na obrázku, a skryje textové pole"},
    {"ToggleBox1", "Pencil: freehand drawing", "Ceruzka: kreslenie voľnou rukou"},
    {"ToggleBox2", "Rectangle: a filled rectangle from where you press to where you let go",
                   "Obdĺžnik (stvorec): vyplnený obdĺžnik od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte"},
    {"ToggleBox3", "Ellipse: a filled ellipse in the rectangle you drag from where you press to where you let go",
                   "Elipsa (kruh): vyplnená elipsa vpísaná do obdĺžnika, ktorý natiahnete od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte"},
    {"ToggleBox4", "Text box: places a text box over the area you drag",
                   "Text: umiestni textové pole do obdĺžnika, ktorý natiahnete myšou"},
    {"ToggleBox5", "Pen: while down, a swatch sets the pen colour",
                   "Pero: keď je zapnuté, vzorka farby, na ktorú kliknete, nastaví farbu pera"},
    {"ToggleBox6", "Fill: while down, a swatch sets the fill colour",
                   "Výplň: keď je zapnutá, vzorka farby, na ktorú kliknete, nastaví farbu výplne"},
    {"Memo1", "A text box over the picture: type into it", "Textové pole na obrázku: píšte doň"},
    {"ToggleBox7", "Eraser: draws in white with the pencil", "Guma: kreslí ceruzkou bielou farbou"},
    {"TrackBar1", "Pen width: 1 pixel at the top to 20 pixels at the bottom",
                  "Hrúbka pera: od 1 pixela hore po 20 pixelov dole"},
    {"ToggleBox8", "Line: a straight line from where you press to where you let go",
                   "Čiara: rovná čiara od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte"},
};
// The error box's texts, and what the program says on the command line, by how it is started.
const Text kBox[] = {
    {"Unknown exception", "Unknown exception", "Neznáma výnimka"},
    {"%1\n\nContinue, or end the program?", "%1\n\nContinue, or end the program?",
     "%1\n\nChcete pokračovať alebo ukončiť program?"},
    {"Continue", "Continue", "Pokračovať"}, {"End program", "End program", "Ukončiť program"},
};
// Qt's own texts, from Qt's translations (qt6-translations-l10n): the text box's menu.
const Text kMenu[] = {
    {"undo", "&Undo", "&Späť"}, {"redo", "&Redo", "&Znovu"}, {"cut", "Cu&t", "Vys&trihnúť"},
    {"copy", "&Copy", "&Kopírovať"}, {"paste", "&Paste", "&Vložiť"},
    {"delete", "Delete", "Zmazať"}, {"select all", "Select All", "Vybrať všetko"},
};
// What the program says on the command line, whole, by how it is started: its arguments,
// then the changes to its environment (%R: a runtime folder of the test's own; %S: the styles
// Qt has, which only Qt can say).
struct Message {
    // Split on spaces with empty parts skipped, so "" runs paint with no arguments at all, and no
    // value here can hold a space.
    const char* arguments;
    // Space-separated NAME=value changes, added after the locale's and the unset DISPLAY and
    // QT_QPA_PLATFORM. %R becomes the temporary runtime folder's path.
    const char* environment;
    // The whole of stdout then stderr, newline-terminated. Lines starting "QStandardPaths:" are
    // dropped before the comparison, and %R and %S are filled in.
    const char* english;
    const char* slovak;
};
// Each row runs the paint executable, not this test binary, once per locale row. The row with no
// arguments and no changes expects the no-DISPLAY message, because DISPLAY is among the names
// listed without a value.
const Message kMessages[] = {
    {"--help", "",
     "Usage: paint [OPTION]...\n"
     "A small drawing program: on a 377 by 244 pixel picture you draw freehand with\n"
     "a pencil, or draw lines, filled rectangles and filled ellipses; there are also\n"
     "a text box, an eraser and seven colours. Nothing is loaded or saved.\n"
     "\n"
     "  -h, --help     show this help and exit\n"
     "      --version  show the version and exit\n"
     "\n"
     "Qt's own options, such as -platform NAME, -display DISPLAY and -style STYLE,\n"
     "are accepted too.\n",
     "Použitie: paint [VOĽBA]...\n"
     "Malý kresliaci program: obrázok 377 × 244 pixelov, na ktorý kreslíte ceruzkou\n"
     "alebo kreslíte čiary, vyplnené obdĺžniky a elipsy; k dispozícii sú aj textové\n"
     "pole, guma a sedem farieb. Nič sa nenačítava ani neukladá.\n"
     "\n"
     "  -h, --help     zobrazí tohto pomocníka a skončí\n"
     "      --version  zobrazí verziu a skončí\n"
     "\n"
     "Prijímajú sa aj voľby samotného Qt, napríklad -platform NÁZOV, -display DISPLEJ\n"
     "a -style ŠTÝL.\n"},
    {"frobnicate", "", "paint: unknown argument \"frobnicate\"; paint opens no files (see paint --help)\n",
                       "paint: neznámy argument „frobnicate“; paint neotvára žiadne súbory (pozrite si paint --help)\n"},
    {"--frobnicate", "", "paint: \"--frobnicate\" is not an option of paint (see paint --help)\n",
                         "paint: „--frobnicate“ nie je voľba programu paint (pozrite si paint --help)\n"},
    {"-style", "", "paint: the option \"-style\" needs a value (see paint --help)\n",
                   "paint: voľba „-style“ vyžaduje hodnotu (pozrite si paint --help)\n"},
    {"-platform=xcb", "", "paint: Qt's option \"-platform\" takes its value as the next argument: -platform xcb (see paint --help)\n",
                          "paint: hodnota voľby Qt „-platform“ sa zadáva ako ďalší argument: -platform xcb (pozrite si paint --help)\n"},
    {"--display=:0", "", "paint: Qt's option \"--display\" takes its value as the next argument: --display :0 (see paint --help)\n",
                         "paint: hodnota voľby Qt „--display“ sa zadáva ako ďalší argument: --display :0 (pozrite si paint --help)\n"},
    {"-style nonexistent", "",
     "paint: cannot use the style \"nonexistent\" named with -style; name one that is installed (%S), or leave the option out\n",
     "paint: štýl „nonexistent“ zadaný voľbou -style nemožno použiť; zadajte niektorý z nainštalovaných (%S) alebo voľbu vynechajte\n"},
    {"-stylesheet /nonexistent", "",
     "paint: cannot read the style sheet \"/nonexistent\" named with -stylesheet; name a file that is there and readable, or leave the option out\n",
     "paint: šablónu štýlov „/nonexistent“ zadanú voľbou -stylesheet nemožno prečítať; zadajte súbor, ktorý existuje a dá sa čítať, alebo voľbu vynechajte\n"},
    {"", "QT_SCREEN_SCALE_FACTORS=1;17",
     "paint: QT_SCREEN_SCALE_FACTORS=\"1;17\" has a scale paint cannot show its window at; set numbers from 0.5 to 16, or unset it\n",
     "paint: QT_SCREEN_SCALE_FACTORS=1;17 má mierku, v ktorej paint nemôže zobraziť svoje okno; nastavte čísla od 0.5 do 16 alebo premennú zrušte\n"},
    {"", "QT_SCALE_FACTOR=garbage",
     "paint: QT_SCALE_FACTOR=\"garbage\" is not a scale paint can show its window at; set a number from 0.5 to 16, or unset it\n",
     "paint: QT_SCALE_FACTOR=garbage nie je mierka, v ktorej môže paint zobraziť svoje okno; nastavte číslo od 0.5 do 16 alebo premennú zrušte\n"},
    {"", "QT_FONT_DPI=20",
     "paint: QT_FONT_DPI=\"20\" is not a resolution paint can show its window at; set a whole number of dots per inch from 48 to 1536, or unset it\n",
     "paint: QT_FONT_DPI=20 nie je rozlíšenie, v ktorom môže paint zobraziť svoje okno; nastavte celé číslo bodov na palec od 48 do 1536 alebo premennú zrušte\n"},
    {"-platform offscreen -geometry 200x100", "",
     "paint: the option \"-geometry\" works only on X11; add -platform xcb to use it (see paint --help)\n",
     "paint: voľba „-geometry“ funguje len na X11; ak ju chcete použiť, pridajte -platform xcb (pozrite si paint --help)\n"},
    {"", "", "paint: there is no display to open the window on (DISPLAY is not set); run paint inside a "
             "desktop session, or under Xvfb with xvfb-run -a paint\n",
             "paint: nie je k dispozícii žiadny displej na otvorenie okna (premenná DISPLAY nie je nastavená); spustite "
             "paint v pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint\n"},
    {"", "DISPLAY=:4093", "paint: cannot open the display \":4093\": no X server answers there; run paint inside a "
                          "desktop session, or under Xvfb with xvfb-run -a paint\n",
                          "paint: displej „:4093“ sa nedá otvoriť: neodpovedá na ňom žiadny X server; spustite paint v "
                          "pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint\n"},
    {"-display localhost:4093", "QT_QPA_PLATFORM=xcb",
     "paint: cannot open the display \"localhost:4093\": no X server answers there; run paint inside a desktop "
     "session, or under Xvfb with xvfb-run -a paint\n",
     "paint: displej „localhost:4093“ sa nedá otvoriť: neodpovedá na ňom žiadny X server; spustite paint v "
     "pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint\n"},
    {"", "QT_QPA_PLATFORM=nonesuch",
     "paint: cannot use the display platform \"nonesuch\"; set QT_QPA_PLATFORM to one that is installed (xcb, "
     "wayland), or unset it\n",
     "paint: zobrazovaciu platformu „nonesuch“ nemožno použiť; nastavte QT_QPA_PLATFORM na niektorú z "
     "nainštalovaných platforiem (xcb, wayland) alebo premennú zrušte\n"},
    {"-platform nonesuch", "", "paint: cannot use the display platform \"nonesuch\" named with -platform; "
                               "name one that is installed (xcb, wayland), or leave the option out\n",
                               "paint: zobrazovaciu platformu „nonesuch“ zadanú voľbou -platform nemožno "
                               "použiť; zadajte niektorú z nainštalovaných (xcb, wayland) alebo voľbu vynechajte\n"},
    {"", "QT_QPA_PLATFORM=wayland XDG_RUNTIME_DIR=%R WAYLAND_DISPLAY=nosuch",
     "paint: no Wayland compositor answers at the socket \"%R/nosuch\"; run paint inside a desktop session, "
     "or open it on X11 with -platform xcb\n",
     "paint: na sokete „%R/nosuch“ neodpovedá žiadny kompozitor Waylandu; spustite paint v pracovnom "
     "prostredí alebo ho otvorte na X11 voľbou -platform xcb\n"},
    {"-platform wayland", "XDG_RUNTIME_DIR=%R WAYLAND_DISPLAY=/nonexistent/wayland-1",
     "paint: no Wayland compositor answers at the socket \"/nonexistent/wayland-1\"; run paint inside a "
     "desktop session, or open it on X11 with -platform xcb\n",
     "paint: na sokete „/nonexistent/wayland-1“ neodpovedá žiadny kompozitor Waylandu; spustite paint v "
     "pracovnom prostredí alebo ho otvorte na X11 voľbou -platform xcb\n"},
};
// clang-format on

// The child: the form's texts, one "control<TAB>name<TAB>description<TAB>tooltip" line each,
// the window's title and every caption, then the error box's texts.
int SayEveryText(int argc, char** argv) {
    // main passes argc as 1, so the application sees only the program name and never kChild.
    TApplication app(argc, argv);
    // The form is built but never shown; its texts are read straight from the widgets.
    TForm1 form;
    // This line is keyed "Form1" in the parent, which expects field 1 to be "Form1" under every
    // locale.
    std::printf("Form1\t%s\n", qPrintable(form.windowTitle()));
    // Direct children only, so Memo1's viewport and scroll bars are printed separately below. The
    // first field becomes the parent's hash key, so two children with one object name would leave
    // only the last.
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QString caption;
        // Only buttons get a caption. For every other control the fifth field is empty, and the
        // parent skips its caption check.
        if (auto* button = qobject_cast<QAbstractButton*>(control)) caption = button->text();
        // Fields are separated by tabs, so a tab inside any text would shift the fields the parent
        // reads by index.
        std::printf("%s\t%s\t%s\t%s\t%s\n", qPrintable(control->objectName()),
                    qPrintable(control->accessibleName()),
                    qPrintable(control->accessibleDescription()), qPrintable(control->toolTip()),
                    qPrintable(caption));
    }
    // The labels make keys such as "Memo1 vertical", which match the kNames rows. Only the
    // accessible name is printed, as field 1.
    const std::pair<const char*, QWidget*> memoParts[] = {
        {"text", form.Memo1->viewport()},
        {"vertical", form.Memo1->verticalScrollBar()},
        {"horizontal", form.Memo1->horizontalScrollBar()}};
    // Each part's line has just two fields, so only its name is compared.
    for (const auto& [part, widget] : memoParts)
        std::printf("Memo1 %s\t%s\n", part, qPrintable(widget->accessibleName()));
    // Qt's own texts: the text box's menu.
    const std::unique_ptr<QMenu> menu(form.Memo1->createStandardContextMenu());
    // Separators are skipped. section keeps the text before the first tab, dropping anything after
    // it such as a shortcut, so only the label is compared with kMenu.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            std::printf("menu\t%s\n", qPrintable(action->text().section('\t', 0, 0)));
    // Each source text is translated in the TApplication context. With no translation loaded,
    // translate returns the source, which is why kBox's English equals its control. Newlines
    // become a literal backslash-n so each text stays on one line; the parent turns them back.
    for (const Text& text : kBox)
        std::printf(
            "box\t%s\n",
            qPrintable(
                QCoreApplication::translate("TApplication", text.control).replace('\n', "\\n")));
    // No event loop runs: the process ends as soon as the texts are printed.
    return 0;
}

// The environment changes that run a program in this locale and no other: these variables
// of the locale set, every other one unset.
QStringList InLocale(const QStringList& locale) {
    // The six names without a value come first, then the row's settings. For example,
    // {"LANG=C","LC_MESSAGES=sk_SK.UTF-8"} yields the six names followed by those two, and the "no
    // locale at all" row yields the names alone.
    return QStringList{"LC_ALL", "LC_CTYPE", "LC_MESSAGES", "LANGUAGE", "LANG", "WAYLAND_DISPLAY"} +
           locale;
}

// What a program wrote, both streams, run to its end in these changes to the environment.
QString Said(const QString& program, const QStringList& arguments, const QStringList& environment) {
    // Stdout is put before stderr, so the order in which the two streams were written is not kept.
    const Run run = RunProgram(program, arguments, environment, 30000);
    return run.out + run.err;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    // Under a locale whose characters are not UTF-8 (C, or none at all, as in a container or
    // over ssh) too, where Qt 6.8 would add a notice of its own in English to every message.
    void everyTextInTheUsersLanguage_data() {
        // Each locale row, given as environment settings added after InLocale's names.
        QTest::addColumn<QStringList>("locale");
        // Whether the Slovak column is expected, for the form's texts and for every message alike.
        QTest::addColumn<bool>("slovak");
        QTest::newRow("C") << QStringList{"LANG=C"} << false;
        QTest::newRow("no locale at all") << QStringList{} << false;
        QTest::newRow("en_US") << QStringList{"LANG=en_US.UTF-8"} << false;
        QTest::newRow("sk_SK") << QStringList{"LANG=sk_SK.UTF-8"} << true;
        QTest::newRow("sk_SK, no codeset") << QStringList{"LANG=sk_SK"} << true;
        // LC_ALL=C is expected to win over the Slovak LANG, giving English.
        QTest::newRow("LC_ALL=C over a Slovak LANG")
            << QStringList{"LANG=sk_SK.UTF-8", "LC_ALL=C"} << false;
        // LC_MESSAGES alone picks Slovak even though LANG is C.
        QTest::newRow("LC_MESSAGES Slovak, LANG=C")
            << QStringList{"LANG=C", "LC_MESSAGES=sk_SK.UTF-8"} << true;
        // LANGUAGE=sk is expected to give Slovak even under LC_ALL=C.UTF-8.
        QTest::newRow("LANGUAGE=sk, LC_ALL=C.UTF-8")
            << QStringList{"LC_ALL=C.UTF-8", "LANGUAGE=sk"} << true;
    }
    // Two phases run under the row's locale: first the child's dump of the form's texts, then each
    // kMessages run of paint.
    void everyTextInTheUsersLanguage() {
        QFETCH(QStringList, locale);
        QFETCH(bool, slovak);
        // The child is this very binary, on the offscreen platform so no display is needed.
        const QString said = Said(QCoreApplication::applicationFilePath(), {kChild},
                                  InLocale(locale) << "QT_QPA_PLATFORM=offscreen");
        QHash<QString, QStringList> lines;
        QStringList box, menu;
        // Blank lines are skipped. "box" and "menu" lines are gathered in order; every other line
        // is stored whole under its first field.
        for (const QString& line : said.split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = line.split('\t');
            if (fields[0] == "box")
                box << fields.value(1).replace("\\n", "\n");
            else if (fields[0] == "menu")
                menu << fields.value(1);
            else
                lines[fields[0]] = fields;
        }
        // Picks the row's language, decoding the UTF-8 literal.
        auto pick = [&](const Text& text) {
            return QString::fromUtf8(slovak ? text.slovak : text.english);
        };
        // The title is the same in both languages.
        QCOMPARE(lines.value("Form1").value(1), QString("Form1"));
        for (const Text& name : kNames) {
            // value() gives an empty string for a missing control or field, so a control the child
            // never printed fails the comparison instead of crashing.
            QCOMPARE(lines.value(name.control).value(1), pick(name));
            const QString caption = lines.value(name.control).value(4);
            // A caption, where there is one, is compared with the English column even in Slovak
            // rows.
            if (!caption.isEmpty()) QCOMPARE(caption, QString(name.english)); // never translated
        }
        for (const Text& description : kDescriptions) {
            // Shape1 to Shape7 are the swatches, whose texts get the swatch tail.
            const bool swatch = QByteArray(description.control).startsWith("Shape");
            const QString expected =
                pick(description) +
                (swatch ? QString::fromUtf8(slovak ? kSwatchSlovak : kSwatchEnglish) : QString());
            QCOMPARE(lines.value(description.control).value(2), expected);
            // The tooltip must equal the full description, swatch tail included, except for
            // Image1, which must have none.
            QCOMPARE(lines.value(description.control).value(3),
                     QByteArray(description.control) == "Image1" ? QString() : expected);
        }
        QStringList expectedBox;
        for (const Text& text : kBox)
            expectedBox << pick(text);
        // Compared in order, so the child's loop over kBox and this one must agree in sequence.
        QCOMPARE(box, expectedBox);
        QStringList expectedMenu;
        for (const Text& text : kMenu)
            expectedMenu << pick(text);
        // Seven menu entries, in kMenu's order; an extra or missing action fails the comparison.
        QCOMPARE(menu, expectedMenu);

        // The program's own messages, before any window, whole: nothing else is said.
        const QTemporaryDir runtime;
        // Every message is checked under every locale row, each in a fresh process.
        for (const Message& message : kMessages) {
            const QStringList arguments = QString(message.arguments).split(' ', Qt::SkipEmptyParts);
            // DISPLAY and QT_QPA_PLATFORM are listed without a value, next to the locale's names,
            // so a row gets a display or platform only from its own changes.
            QStringList environment = InLocale(locale) << "DISPLAY"
                                                       << "QT_QPA_PLATFORM";
            // %R is replaced before the run, so XDG_RUNTIME_DIR names the temporary folder, which
            // exists for the whole loop.
            for (const QString& change :
                 QString(message.environment).split(' ', Qt::SkipEmptyParts))
                environment << QString(change).replace("%R", runtime.path());
            const Run run = RunProgram(PAINT_EXECUTABLE, arguments, environment, 30000);
            QString said;
            // Lines starting "QStandardPaths:" are dropped whatever the locale. Every kept line,
            // the last empty one included, gets a newline.
            for (const QString& line : (run.out + run.err).split('\n'))
                if (!line.startsWith("QStandardPaths:")) said += line + '\n';
            // Removes the newline added after the empty last piece. For output "X\n": split gives
            // "X" and "", said becomes "X\n\n", and the chop leaves "X\n".
            said.chop(1);
            // %S becomes this process's QStyleFactory keys joined by ", ", the same list the child
            // is expected to print.
            const QString expected = QString::fromUtf8(slovak ? message.slovak : message.english)
                                         .replace("%R", runtime.path())
                                         .replace("%S", QStyleFactory::keys().join(", "));
            // On failure, the message names the arguments, the locale and both texts in full.
            QVERIFY2(said == expected,
                     qPrintable(QString("paint %1 under %2 says:\n%3\nnot:\n%4")
                                    .arg(message.arguments, locale.join(' '), said, expected)));
        }
    }
};

int main(int argc, char** argv) {
    // Child mode: TApplication is built inside SayEveryText, so no QCoreApplication is created
    // here.
    if (argc > 1 && std::strcmp(argv[1], kChild) == 0) return SayEveryText(1, argv);
    // Test mode: only a core application is needed, because the texts themselves are read in the
    // child.
    QCoreApplication app(argc, argv);
    TestTranslations test;
    // argc and argv are passed on, so QTest's own options, such as picking a test function, still
    // work.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_translations.moc"
