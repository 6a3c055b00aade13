<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogProfile</name>
    <message>
        <source>Selected Parameters</source>
        <translation>Wähle Parameter aus</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Alle löschen</translation>
    </message>
    <message>
        <source>Confirm Selection</source>
        <translation>Bestätige Auswahl</translation>
    </message>
</context>
</TS>
