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

Chcete pokračovať alebo ukončiť program?</translation>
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
        <translation>Obdĺžnik (stvorec): vyplnený obdĺžnik od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte</translation>
    </message>
    <message>
        <source>text box</source>
        <translation>textové pole</translation>
    </message>
    <message>
        <source>A text box over the picture: type into it</source>
        <translation>Textové pole na obrázku: píšte doň</translation>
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
        <translation>Vymazať: vyplní obrázok farbou výplne, ktorá platila pri poslednom stlačení tlačidla myši na obrázku, a skryje textové pole</translation>
    </message>
    <message>
        <source>: sets the pen colour, the fill colour or both, as pero and vypln are set</source>
        <translation>: nastaví farbu pera, farbu výplne alebo obe farby podľa toho, či je zapnuté tlačidlo pero, tlačidlo vypln alebo sú zapnuté obe</translation>
    </message>
    <message>
        <source>Ellipse: a filled ellipse in the rectangle you drag from where you press to where you let go</source>
        <translation>Elipsa (kruh): vyplnená elipsa vpísaná do obdĺžnika, ktorý natiahnete od miesta, kde stlačíte tlačidlo myši, po miesto, kde ho uvoľníte</translation>
    </message>
    <message>
        <source>Text box: places a text box over the area you drag</source>
        <translation>Text: umiestni textové pole do obdĺžnika, ktorý natiahnete myšou</translation>
    </message>
    <message>
        <source>Pen: while down, a swatch sets the pen colour</source>
        <translation>Pero: keď je zapnuté, vzorka farby, na ktorú kliknete, nastaví farbu pera</translation>
    </message>
    <message>
        <source>Fill: while down, a swatch sets the fill colour</source>
        <translation>Výplň: keď je zapnutá, vzorka farby, na ktorú kliknete, nastaví farbu výplne</translation>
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
        <source>paint: the option &quot;%1&quot; works only on X11; add -platform xcb to use it (see paint --help)
</source>
        <translation>paint: voľba „%1“ funguje len na X11; ak ju chcete použiť, pridajte -platform xcb (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: QT_SCALE_FACTOR=&quot;%1&quot; is not a scale paint can show its window at; set a number from %2 to %3, or unset it
</source>
        <translation>paint: QT_SCALE_FACTOR=%1 nie je mierka, v ktorej môže paint zobraziť svoje okno; nastavte číslo od %2 do %3 alebo premennú zrušte
</translation>
    </message>
    <message>
        <source>paint: QT_FONT_DPI=&quot;%1&quot; is not a resolution paint can show its window at; set a whole number of dots per inch from %2 to %3, or unset it
</source>
        <translation>paint: QT_FONT_DPI=%1 nie je rozlíšenie, v ktorom môže paint zobraziť svoje okno; nastavte celé číslo bodov na palec od %2 do %3 alebo premennú zrušte
</translation>
    </message>
    <message>
        <source>Usage: paint [OPTION]...
A small drawing program: on a 377 by 244 pixel picture you draw freehand with
a pencil, or draw lines, filled rectangles and filled ellipses; there are also
a text box, an eraser and seven colours. Nothing is loaded or saved.

  -h, --help     show this help and exit
      --version  show the version and exit

Qt&apos;s own options, such as -platform NAME, -display DISPLAY and -style STYLE,
are accepted too.
</source>
        <translation>Použitie: paint [VOĽBA]...
Malý kresliaci program: obrázok 377 × 244 pixelov, na ktorý kreslíte ceruzkou
alebo kreslíte čiary, vyplnené obdĺžniky a elipsy; k dispozícii sú aj textové
pole, guma a sedem farieb. Nič sa nenačítava ani neukladá.

  -h, --help     zobrazí tohto pomocníka a skončí
      --version  zobrazí verziu a skončí

Prijímajú sa aj voľby samotného Qt, napríklad -platform NÁZOV, -display DISPLEJ
a -style ŠTÝL.
</translation>
    </message>
    <message>
        <source>paint: Qt&apos;s option &quot;%1&quot; takes its value as the next argument: %1 %2 (see paint --help)
</source>
        <translation>paint: hodnota voľby Qt „%1“ sa zadáva ako ďalší argument: %1 %2 (pozrite si paint --help)
</translation>
    </message>
    <message>
        <source>paint: cannot use the style &quot;%1&quot; named with -style; name one that is installed (%2), or leave the option out
</source>
        <translation>paint: štýl „%1“ zadaný voľbou -style nemožno použiť; zadajte niektorý z nainštalovaných (%2) alebo voľbu vynechajte
</translation>
    </message>
    <message>
        <source>paint: cannot read the style sheet &quot;%1&quot; named with -stylesheet; name a file that is there and readable, or leave the option out
</source>
        <translation>paint: šablónu štýlov „%1“ zadanú voľbou -stylesheet nemožno prečítať; zadajte súbor, ktorý existuje a dá sa čítať, alebo voľbu vynechajte
</translation>
    </message>
    <message>
        <source>paint: the display &quot;%1&quot; refused the connection (&quot;%2&quot;); check that XAUTHORITY names a file that holds the display&apos;s key (see xauth list)</source>
        <translation>paint: displej „%1“ odmietol spojenie („%2“); skontrolujte, či XAUTHORITY určuje súbor, ktorý obsahuje kľúč tohto displeja (pozrite si xauth list)</translation>
    </message>
    <message>
        <source>paint: cannot open the display &quot;%1&quot;: no X server answers there; run paint inside a desktop session, or under Xvfb with xvfb-run -a paint</source>
        <translation>paint: displej „%1“ sa nedá otvoriť: neodpovedá na ňom žiadny X server; spustite paint v pracovnom prostredí alebo v Xvfb príkazom xvfb-run -a paint</translation>
    </message>
    <message>
        <source>paint: cannot open the display &quot;%1&quot;: its host &quot;%2&quot; is not known or does not answer; check the display&apos;s name</source>
        <translation>paint: displej „%1“ sa nedá otvoriť: jeho počítač „%2“ nie je známy alebo neodpovedá; skontrolujte názov displeja</translation>
    </message>
    <message>
        <source>paint: no Wayland compositor answers at the socket &quot;%1&quot;; run paint inside a desktop session, or open it on X11 with -platform xcb</source>
        <translation>paint: na sokete „%1“ neodpovedá žiadny kompozitor Waylandu; spustite paint v pracovnom prostredí alebo ho otvorte na X11 voľbou -platform xcb</translation>
    </message>
    <message>
        <source>paint: QT_SCREEN_SCALE_FACTORS=&quot;%1&quot; has a scale paint cannot show its window at; set numbers from %2 to %3, or unset it
</source>
        <translation>paint: QT_SCREEN_SCALE_FACTORS=%1 má mierku, v ktorej paint nemôže zobraziť svoje okno; nastavte čísla od %2 do %3 alebo premennú zrušte
</translation>
    </message>
</context>
</TS>
