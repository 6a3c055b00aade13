<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogCard</name>
    <message>
        <source>Unknown Date</source>
        <translation>Unbekanntes Datum</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Start Time</source>
        <translation>Startzeit</translation>
    </message>
    <message>
        <source>Stop Time</source>
        <translation>Endzeit</translation>
    </message>
    <message>
        <source>Bus Type</source>
        <translation>Bustyp</translation>
    </message>
    <message>
        <source>ECU Serial Number</source>
        <translation>ECU Seriennummer</translation>
    </message>
    <message>
        <source>Software Part Nr. A</source>
        <translation>Software Revision A</translation>
    </message>
    <message>
        <source>Software Part Nr. B</source>
        <translation>Software Revision B</translation>
    </message>
    <message>
        <source>ECU Type</source>
        <translation>ECU Typ</translation>
    </message>
    <message>
        <source>DEZ SW Version</source>
        <translation>DEZ Softwareversion</translation>
    </message>
    <message>
        <source>Engine Serial Nr.</source>
        <translation>Motorseriennr.</translation>
    </message>
    <message>
        <source>Engine Type</source>
        <translation>Motortyp</translation>
    </message>
    <message>
        <source>Samples Total</source>
        <translation>Anzahl Datenrahmen (gesamt)</translation>
    </message>
</context>
</TS>
