<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="sk_SK" sourcelanguage="en">
<context>
    <name>TApplication</name>
    <message>
        <source>Unknown exception</source>
        <translation>Neznáma výnimka</translation>
    </message>
    <message>
        <source>%1

Continue, or end the program?</source>
        <translation>%1

Chcete pokračovať, alebo ukončiť program?</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Pokračovať</translation>
    </message>
    <message>
        <source>End program</source>
        <translation>Ukončiť program</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>: sets the pen or fill colour chosen with pero and vypln</source>
        <translation>: nastaví farbu pera alebo výplne podľa tlačidiel pero a vypln</translation>
    </message>
    <message>
        <source>black</source>
        <translation>čierna</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>Čierna</translation>
    </message>
    <message>
        <source>white</source>
        <translation>biela</translation>
    </message>
    <message>
        <source>White</source>
        <translation>Biela</translation>
    </message>
    <message>
        <source>red</source>
        <translation>červená</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Červená</translation>
    </message>
    <message>
        <source>green</source>
        <translation>zelená</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Zelená</translation>
    </message>
    <message>
        <source>blue</source>
        <translation>modrá</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Modrá</translation>
    </message>
    <message>
        <source>yellow</source>
        <translation>žltá</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Žltá</translation>
    </message>
    <message>
        <source>purple</source>
        <translation>fialová</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Fialová</translation>
    </message>
    <message>
        <source>picture</source>
        <translation>obrázok</translation>
    </message>
    <message>
        <source>The picture, 377 by 244 pixels: drag over it to draw with the chosen tool</source>
        <translation>Obrázok 377 × 244 pixelov: ťahaním myši po ňom kreslíte zvoleným nástrojom</translation>
    </message>
    <message>
        <source>Pencil: freehand drawing</source>
        <translation>Ceruzka: kreslenie voľnou rukou</translation>
    </message>
    <message>
        <source>Rectangle: a filled rectangle from where you press to where you let go</source>
        <translation>Štvorec: vyplnený obdĺžnik od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte</translation>
    </message>
    <message>
        <source>Ellipse: a filled ellipse in the box from where you press to where you let go</source>
        <translation>Kruh: vyplnená elipsa vpísaná do obdĺžnika od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte</translation>
    </message>
    <message>
        <source>Text box: places a text box over the box you drag</source>
        <translation>Text: umiestni textové pole do obdĺžnika, ktorý natiahnete myšou</translation>
    </message>
    <message>
        <source>Pen: the next swatch sets the pen colour</source>
        <translation>Pero: vzorka farby, na ktorú kliknete, nastaví farbu pera</translation>
    </message>
    <message>
        <source>Fill: the next swatch sets the fill colour</source>
        <translation>Výplň: vzorka farby, na ktorú kliknete, nastaví farbu výplne</translation>
    </message>
    <message>
        <source>text box</source>
        <translation>textové pole</translation>
    </message>
    <message>
        <source>A text box over the picture: type into it</source>
        <translation>Textové pole nad obrázkom: píšte doň</translation>
    </message>
    <message>
        <source>Eraser: draws in white with the pencil</source>
        <translation>Guma: kreslí ceruzkou bielou farbou</translation>
    </message>
    <message>
        <source>pen width</source>
        <translation>hrúbka pera</translation>
    </message>
    <message>
        <source>Pen width: 1 pixel at the top to 20 pixels at the bottom</source>
        <translation>Hrúbka pera: od 1 pixela hore po 20 pixelov dole</translation>
    </message>
    <message>
        <source>Line: a straight line from where you press to where you let go</source>
        <translation>Čiara: rovná čiara od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte</translation>
    </message>
    <message>
        <source>Clear: fills the picture with the fill colour of the last press on the picture and hides the text box</source>
        <translation>Vymazať: vyplní obrázok farbou výplne z posledného stlačenia na obrázku a skryje textové pole</translation>
    </message>
</context>
<context>
    <name>TMemo</name>
    <message>
        <source>text area</source>
        <translation>textová oblasť</translation>
    </message>
    <message>
        <source>vertical scroll bar</source>
        <translation>zvislý posuvník</translation>
    </message>
    <message>
        <source>horizontal scroll bar</source>
        <translation>vodorovný posuvník</translation>
    </message>
</context>
<context>
    <name>paint</name>
    <message>
        <source>Usage: paint [OPTION]...
A small drawing program: a 377 by 244 picture to draw on with a pencil, lines,
filled rectangles and ellipses, a text box, an eraser and seven colours.
Nothing is loaded or saved.

  -h, --help     show this help and exit
      --version  show the version and exit

Qt&apos;s own options, such as -platform NAME, -display DISPLAY and -style STYLE,
are accepted too.
</source>
        <translation>Použitie: paint [VOĽBA]...
Malý kresliaci program: obrázok 377 × 244 pixelov, na ktorý kreslíte ceruzkou,
čiarami, vyplnenými obdĺžnikmi a elipsami; ďalej textové pole, guma a sedem
farieb. Nič sa nenačítava ani neukladá.

  -h, --help     zobrazí tohto pomocníka a skončí
      --version  zobrazí verziu a skončí

Prijímajú sa aj voľby samotného Qt, napríklad -platform NÁZOV, -display DISPLEJ
a -style ŠTÝL.
</translation>
    </message>
    <message>
        <source>paint: unknown argument &quot;%1&quot;; paint opens no files (see paint --help)
</source>
        <translation>paint: neznámy argument „%1“; paint neotvára žiadne súbory (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: there is no display to open the window on (DISPLAY is not set); run paint inside a desktop session, or under Xvfb with xvfb-run -a paint</source>
        <translation>paint: nie je k dispozícii žiadny displej na otvorenie okna (premenná DISPLAY nie je nastavená); spustite paint v pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint</translation>
    </message>
    <message>
        <source>paint: cannot open the display &quot;%1&quot;; run paint inside a desktop session, or under Xvfb with xvfb-run -a paint</source>
        <translation>paint: displej „%1“ sa nedá otvoriť; spustite paint v pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint</translation>
    </message>
    <message>
        <source>paint: cannot use the display platform &quot;%1&quot;; set QT_QPA_PLATFORM to one that is installed%2, or unset it</source>
        <translation>paint: zobrazovaciu platformu „%1“ nemožno použiť; nastavte QT_QPA_PLATFORM na niektorú z nainštalovaných platforiem%2 alebo premennú zrušte</translation>
    </message>
    <message>
        <source>paint: cannot use the display platform &quot;%1&quot; named with -platform; name one that is installed%2, or leave the option out</source>
        <translation>paint: zobrazovaciu platformu „%1“ zadanú voľbou -platform nemožno použiť; zadajte niektorú z nainštalovaných%2 alebo voľbu vynechajte</translation>
    </message>
    <message>
        <source>paint: the option &quot;%1&quot; needs a value (see paint --help)
</source>
        <translation>paint: voľba „%1“ vyžaduje hodnotu (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: &quot;%1&quot; is not an option of paint (see paint --help)
</source>
        <translation>paint: „%1“ nie je voľba programu paint (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: the display &quot;%1&quot; went away (its X server ended or the connection broke); the drawing is lost and paint ends</source>
        <translation>paint: displej „%1“ prestal byť dostupný (X server skončil alebo sa spojenie prerušilo); kresba sa stratila a paint končí</translation>
    </message>
    <message>
        <source>paint: the display &quot;%1&quot; went away while paint was starting (its X server ended or the connection broke)</source>
        <translation>paint: displej „%1“ prestal byť dostupný počas spúšťania programu paint (X server skončil alebo sa spojenie prerušilo)</translation>
    </message>
    <message>
        <source>paint: no Wayland compositor answers at the socket &quot;%1&quot;; start paint from the desktop session, or open it on X11 with -platform xcb</source>
        <translation>paint: na sokete „%1“ neodpovedá žiadny kompozitor Waylandu; spustite paint z pracovného prostredia alebo ho otvorte na X11 voľbou -platform xcb</translation>
    </message>
    <message>
        <source>paint: the option &quot;%1&quot; works only on X11; add -platform xcb to use it (see paint --help)
</source>
        <translation>paint: voľba „%1“ funguje len na X11; ak ju chcete použiť, pridajte -platform xcb (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: QT_SCALE_FACTOR=&quot;%1&quot; is not a scale paint can show its window at; set a number from %2 to %3, or unset it
</source>
        <translation>paint: QT_SCALE_FACTOR=„%1“ nie je mierka, v ktorej môže paint zobraziť svoje okno; nastavte číslo od %2 do %3 alebo premennú zrušte
</translation>
    </message>
    <message>
        <source>paint: QT_FONT_DPI=&quot;%1&quot; is not a resolution paint can show its window at; set a whole number of dots per inch from %2 to %3, or unset it
</source>
        <translation>paint: QT_FONT_DPI=„%1“ nie je rozlíšenie, v ktorom môže paint zobraziť svoje okno; nastavte celé číslo bodov na palec od %2 do %3 alebo premennú zrušte
</translation>
    </message>
</context>
</TS>
