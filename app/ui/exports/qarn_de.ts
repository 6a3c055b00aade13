<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogExportCsv</name>
    <message>
        <source>CSV Export</source>
        <translation>CSV Export</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportCsvOptions</name>
    <message>
        <source>CSV Export</source>
        <translation>CSV Export</translation>
    </message>
    <message>
        <source>Select CSV Option</source>
        <translation>CSV Optionen auswählen</translation>
    </message>
    <message>
        <source>Limiter</source>
        <translation>Trennzeichen</translation>
    </message>
    <message>
        <source>Semikolon ;</source>
        <translation>Semikolon ;</translation>
    </message>
    <message>
        <source>Comma ,</source>
        <translation>Komma ,</translation>
    </message>
    <message>
        <source>Tabstop</source>
        <translation>Tabulator</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>100 ms</source>
        <translation>100 ms</translation>
    </message>
    <message>
        <source>10 ms</source>
        <translation>10 ms</translation>
    </message>
    <message>
        <source>Parameter Selection</source>
        <translation>Parameterauswahl</translation>
    </message>
    <message>
        <source>All Parameter</source>
        <translation>Alle Parameter</translation>
    </message>
    <message>
        <source>Selected Parameter only</source>
        <translation>Nur ausgewählte Parameter</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportCsvPath</name>
    <message>
        <source>CSV Export</source>
        <translation>CSV Export</translation>
    </message>
    <message>
        <source>Save CSV Export</source>
        <translation>CSV Export speichern</translation>
    </message>
    <message>
        <source>Export Path</source>
        <translation>Exportverzeichnis</translation>
    </message>
    <message>
        <source>Export Filename</source>
        <translation>Exportdateiname</translation>
    </message>
    <message>
        <source>Select the output directory and file</source>
        <translation>Zielverzeichnis und Datei auswählen</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportKml</name>
    <message>
        <source>Google Earth KML Export</source>
        <translation>Google Earth KML Export</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportKmlOptions</name>
    <message>
        <source>KML Export</source>
        <translation>KML Export</translation>
    </message>
    <message>
        <source>Select KML Option</source>
        <translation>KML Optionen auswählen</translation>
    </message>
    <message>
        <source>Timestamp every :</source>
        <translation>Zeitstempel alle :</translation>
    </message>
    <message>
        <source>Line Style</source>
        <translation>Linienstil</translation>
    </message>
    <message>
        <source>Line width</source>
        <translation>Linienbreite</translation>
    </message>
    <message>
        <source>Line color</source>
        <translation>Linienfarbe</translation>
    </message>
    <message>
        <source>Draw Polygon</source>
        <translation>Polygon zeichnen</translation>
    </message>
    <message>
        <source>Polygon color</source>
        <translation>Polygonfarbe</translation>
    </message>
    <message>
        <source>Select Line Color</source>
        <translation>Linienfarbe auswählen</translation>
    </message>
    <message>
        <source>Select Polygon Color</source>
        <translation>Polygonfarbe auswählen</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportKmlPath</name>
    <message>
        <source>KML Export</source>
        <translation>KML Export</translation>
    </message>
    <message>
        <source>Save KML Export</source>
        <translation>KML Export speichern</translation>
    </message>
    <message>
        <source>Export Path</source>
        <translation>Exportverzeichnis</translation>
    </message>
    <message>
        <source>Export Filename</source>
        <translation>Exportdateiname</translation>
    </message>
    <message>
        <source>Select the output directory and file</source>
        <translation>Zielverzeichnis und Datei auswählen</translation>
    </message>
</context>
<context>
    <name>QARN::DialogExportKmlPlacemark</name>
    <message>
        <source>KML Export</source>
        <translation>KML Export</translation>
    </message>
    <message>
        <source>Select KML Placemarks</source>
        <translation>KML Ortsmarken auswählen</translation>
    </message>
    <message>
        <source>Draw selected parameters as placemarks</source>
        <translation>Ausgewählte Parameter als Ortsmarken zeichnen</translation>
    </message>
    <message>
        <source>Placemark every</source>
        <translation>Ortsmarke alle</translation>
    </message>
    <message>
        <source> samples</source>
        <translation> Werte</translation>
    </message>
    <message>
        <source>Placemark Color</source>
        <translation>Ortsmarkenfarbe</translation>
    </message>
    <message>
        <source>Show Limit exceedance / Warning Lamps</source>
        <translation>Grenzwertüberschreitungen / Warnlampen anzeigen</translation>
    </message>
    <message>
        <source>Limit Exceedance</source>
        <translation>Grenzwertüberschreitung</translation>
    </message>
    <message>
        <source>Warning Lamps</source>
        <translation>Warnlampen</translation>
    </message>
    <message>
        <source>Exceedance Placemark Color</source>
        <translation>Farbe der Überschreitungsmarken</translation>
    </message>
    <message>
        <source>Select Placemark Color</source>
        <translation>Ortsmarkenfarbe auswählen</translation>
    </message>
    <message>
        <source>Select Exceedance Color</source>
        <translation>Überschreitungsfarbe auswählen</translation>
    </message>
</context>
</TS>
