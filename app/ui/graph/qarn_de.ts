<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogDataGraph</name>
    <message>
        <source>Zoom In</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Zoom 1:1</source>
        <translation>Zoom 1:1</translation>
    </message>
    <message>
        <source>Zoom Marker</source>
        <translation>Auf Markierung zoomen</translation>
    </message>
    <message>
        <source>Clear All</source>
        <translation>Alles löschen</translation>
    </message>
    <message>
        <source>Automatic Mode</source>
        <translation>Automatikmodus</translation>
    </message>
    <message>
        <source>Split Mode</source>
        <translation>Getrennte Darstellung</translation>
    </message>
    <message>
        <source>Single Graph Mode</source>
        <translation>Gemeinsame Darstellung</translation>
    </message>
    <message>
        <source>Reset all to default</source>
        <translation>Alles zurücksetzen</translation>
    </message>
    <message>
        <source>Setup</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Bildschirmfoto</translation>
    </message>
    <message>
        <source>Save Snapshot</source>
        <translation>Bildschirmfoto speichern</translation>
    </message>
    <message>
        <source>BMP File (*.bmp);;All Files (*.*)</source>
        <translation>BMP Datei (*.bmp);;Alle Dateien (*.*)</translation>
    </message>
</context>
<context>
    <name>QARN::DialogGraphSetup</name>
    <message>
        <source>Oscilloscope Setup</source>
        <translation>Oszilloskop Einstellungen</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Auswählen</translation>
    </message>
    <message>
        <source>Grid On</source>
        <translation>Gitter an</translation>
    </message>
    <message>
        <source>Cursor On</source>
        <translation>Cursor an</translation>
    </message>
    <message>
        <source>Legend On</source>
        <translation>Legende an</translation>
    </message>
    <message>
        <source>Autoscale On</source>
        <translation>Autoskalierung an</translation>
    </message>
    <message>
        <source>Floating</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Background Color :</source>
        <translation>Hintergrundfarbe :</translation>
    </message>
    <message>
        <source>Grid On/Color :</source>
        <translation>Gitter an/Farbe :</translation>
    </message>
    <message>
        <source>Label Color :</source>
        <translation>Beschriftungsfarbe :</translation>
    </message>
    <message>
        <source>Label Background :</source>
        <translation>Beschriftungshintergrund :</translation>
    </message>
    <message>
        <source>Cursor On/Mode :</source>
        <translation>Cursor an/Modus :</translation>
    </message>
    <message>
        <source>Legend :</source>
        <translation>Legende :</translation>
    </message>
    <message>
        <source>Y-Scale :</source>
        <translation>Y-Skala :</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
</TS>
