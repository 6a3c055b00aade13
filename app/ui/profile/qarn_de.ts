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
<context>
    <name>DialogProfileInfo</name>
    <message>
        <source>QARN Profile Info</source>
        <translation>QARN Profile Info</translation>
    </message>
    <message>
        <source>Install New Profile</source>
        <translation>Neues Profil installieren</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Select Profile File</source>
        <translation>Wähle Profil File aus</translation>
    </message>
    <message>
        <source>Profile File (*.xml);;All Files (* *.*)</source>
        <translation>Profil File (*.xml);;Alle Files (* *.*)</translation>
    </message>
    <message>
        <source>QARN Warning</source>
        <translation>QARN Warnung</translation>
    </message>
    <message>
        <source>Not a valid QARN profile !</source>
        <translation>Kein gültiges QARN Profil !</translation>
    </message>
    <message>
        <source>QARN Info</source>
        <translation>QARN Information</translation>
    </message>
    <message>
        <source>Profile Installation failed !</source>
        <translation>Profil Installation fehlgeschlagen !</translation>
    </message>
    <message>
        <source>New profile installed !</source>
        <translation>Neues Profil installiert !</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
</TS>
