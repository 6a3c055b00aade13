<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogData</name>
    <message>
        <source>Data</source>
        <translation>Daten</translation>
    </message>
    <message>
        <source>Graph</source>
        <translation>Grafik</translation>
    </message>
    <message>
        <source>Fault Matrix</source>
        <translation>Fehlermatrix</translation>
    </message>
    <message>
        <source>Limit/Warning</source>
        <translation>Grenzwerte/Warnungen</translation>
    </message>
    <message>
        <source>Warning Lamps</source>
        <translation>Warnlampen</translation>
    </message>
    <message>
        <source>Tow Statistic</source>
        <translation>Schleppstatistik</translation>
    </message>
    <message>
        <source>DEZ View</source>
        <translation>DEZ Ansicht</translation>
    </message>
    <message>
        <source>Hide Map Display</source>
        <translation>Kartenanzeige ausblenden</translation>
    </message>
    <message>
        <source>Tile Map Display Horizontally</source>
        <translation>Kartenanzeige nebeneinander</translation>
    </message>
    <message>
        <source>Tile Map Display Vertically</source>
        <translation>Kartenanzeige untereinander</translation>
    </message>
    <message>
        <source>Speed </source>
        <translation>Faktor </translation>
    </message>
</context>
<context>
    <name>QARN::DialogDataLimit</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Warning/Limit Exceed</source>
        <translation>Warnung/Grenzwertüberschreitung</translation>
    </message>
</context>
<context>
    <name>QARN::DialogDataStatistic</name>
    <message>
        <source>&lt;br&gt;&lt;br&gt;&lt;b&gt;No flight selected&lt;/b&gt;</source>
        <translation>&lt;br&gt;&lt;br&gt;&lt;b&gt;Kein Flug ausgewählt&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Flight Time</source>
        <translation>Flugzeit</translation>
    </message>
    <message>
        <source>Total Fuel Lane A</source>
        <translation>Kraftstoff gesamt Lane A</translation>
    </message>
    <message>
        <source>Total Fuel Lane B</source>
        <translation>Kraftstoff gesamt Lane B</translation>
    </message>
    <message>
        <source>Total Fuel</source>
        <translation>Kraftstoff gesamt</translation>
    </message>
    <message>
        <source>Minimum Alt</source>
        <translation>Minimale Höhe</translation>
    </message>
    <message>
        <source>Maximum Alt</source>
        <translation>Maximale Höhe</translation>
    </message>
    <message>
        <source>Total Climb</source>
        <translation>Gesamtsteigung</translation>
    </message>
    <message>
        <source>Average Climb Rate</source>
        <translation>Mittlere Steigrate</translation>
    </message>
    <message>
        <source>Average Descend Rate</source>
        <translation>Mittlere Sinkrate</translation>
    </message>
    <message>
        <source>Max Ground Speed</source>
        <translation>Maximale Geschwindigkeit über Grund</translation>
    </message>
    <message>
        <source>Time / 100m</source>
        <translation>Zeit / 100m</translation>
    </message>
    <message>
        <source>Fuel / 100m</source>
        <translation>Kraftstoff / 100m</translation>
    </message>
    <message>
        <source>Take Off Distance</source>
        <translation>Startstrecke</translation>
    </message>
    <message>
        <source>Take Off Distance 15m</source>
        <translation>Startstrecke 15m</translation>
    </message>
</context>
<context>
    <name>QARN::DialogDataWarning</name>
    <message>
        <source>Time</source>
        <translation>Zeit</translation>
    </message>
    <message>
        <source>Warning Lamps</source>
        <translation>Warnlampen</translation>
    </message>
</context>
</TS>
