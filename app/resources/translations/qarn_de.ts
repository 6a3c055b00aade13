<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>QARN::DialogMain</name>
    <message>
        <source>&amp;New Project</source>
        <translation>&amp;Neues Projekt</translation>
    </message>
    <message>
        <source>Ctrl+N</source>
        <translation>Ctrl+N</translation>
    </message>
    <message>
        <source>Create new Project</source>
        <translation>Erstelle neues Projekt</translation>
    </message>
    <message>
        <source>&amp;Open Project</source>
        <translation>&amp;Oeffne Projekt</translation>
    </message>
    <message>
        <source>Ctrl+O</source>
        <translation>Ctrl+O</translation>
    </message>
    <message>
        <source>Open Project</source>
        <translation>Öffne Projekt</translation>
    </message>
    <message>
        <source>Open Project File</source>
        <translation>Öffne Projekt Datei</translation>
    </message>
    <message>
        <source>&amp;Save Project</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Ctrl+S</source>
        <translation>Ctrl+S</translation>
    </message>
    <message>
        <source>Save Project</source>
        <translation>Speichere Projekt</translation>
    </message>
    <message>
        <source>Save Project File</source>
        <translation>Speichere Projekt als</translation>
    </message>
    <message>
        <source>&amp;Save Project as</source>
        <translation>&amp;Speichere Projekt als</translation>
    </message>
    <message>
        <source>Save Project as</source>
        <translation>Speichere Projekt als</translation>
    </message>
    <message>
        <source>Save Project File as</source>
        <translation>Speichere Projekt File als</translation>
    </message>
    <message>
        <source>&amp;Open Data Folder</source>
        <translation>&amp;Oeffne Daten Verzeichnis</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>Open Data Folder</source>
        <translation>Öffne Daten Verzeichnis</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Open Preferences Dialog</source>
        <translation>Einstellungsdialog Öffnen</translation>
    </message>
    <message>
        <source>Export Google KML File</source>
        <translation>Export Google KML File</translation>
    </message>
    <message>
        <source>Export Google Earth KML File</source>
        <translation>Export Google Earth KML File</translation>
    </message>
    <message>
        <source>Export CSV File</source>
        <translation>Export CSV File</translation>
    </message>
    <message>
        <source>&amp;Quit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>Ctrl+Q</source>
        <translation>Ctrl+Q</translation>
    </message>
    <message>
        <source>Quit Application</source>
        <translation>QARN beenden</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>Show License Information</source>
        <translation>Lizenz Informationen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Show Profile Information</source>
        <translation>Zeige Profil Informationen</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>F1</source>
        <translation>F1</translation>
    </message>
    <message>
        <source>Help Window</source>
        <translation>Hilfe Fenster</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Extras</source>
        <translation>&amp;Extras</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Main Toolbar</source>
        <translation>Main Toolbar</translation>
    </message>
    <message>
        <source>Open SD Card</source>
        <translation>SD Karte Öffnen</translation>
    </message>
    <message>
        <source>Save QARN Project</source>
        <translation>Speichere QARN Project</translation>
    </message>
    <message>
        <source>Open QARN Project</source>
        <translation>Öffne QARN Projekt</translation>
    </message>
    <message>
        <source>Project Files (*.xml)</source>
        <translation>Projekt File (*.xml)</translation>
    </message>
    <message>
        <source>QARN Warning</source>
        <translation>QARN Warnung</translation>
    </message>
    <message>
        <source>QARN Viewer Warning</source>
        <translation>QARN Viewer Warnung</translation>
    </message>
    <message>
        <source>Current Project not saved !
Save it now ?</source>
        <translation>Aktuelles Projekt nicht gespeichert ! Jetzt speichern ?</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>the file could not be written</source>
        <translation>die Datei konnte nicht geschrieben werden</translation>
    </message>
    <message>
        <source>The project could not be saved to
%1
(%2).</source>
        <translation>Das Projekt konnte nicht gespeichert werden in
%1
(%2).</translation>
    </message>
    <message>
        <source>Save it under another name, discard the changes, or cancel?</source>
        <translation>Unter anderem Namen speichern, die Änderungen verwerfen oder abbrechen?</translation>
    </message>
    <message>
        <source>Save it under another name?</source>
        <translation>Unter anderem Namen speichern?</translation>
    </message>
    <message>
        <source>Save as ...</source>
        <translation>Speichern unter ...</translation>
    </message>
    <message>
        <source>Discard Changes</source>
        <translation>Änderungen verwerfen</translation>
    </message>
    <message>
        <source>Project not saved to %1: %2</source>
        <translation>Projekt nicht gespeichert in %1: %2</translation>
    </message>
    <message>
        <source>it has no file name</source>
        <translation>es hat keinen Dateinamen</translation>
    </message>
    <message>
        <source>The project could not be saved: %1.</source>
        <translation>Das Projekt konnte nicht gespeichert werden: %1.</translation>
    </message>
    <message>
        <source>Project not saved: %1 could not be read and is not written until the next start</source>
        <translation>Projekt nicht gespeichert: %1 ließ sich nicht lesen und wird bis zum nächsten Start nicht geschrieben</translation>
    </message>
</context>
<context>
    <name>QARN::UnreadableFile</name>
    <message>
        <source>line %1, column %2: %3</source>
        <translation>Zeile %1, Spalte %2: %3</translation>
    </message>
    <message>
        <source>it does not open: %1</source>
        <translation>sie lässt sich nicht öffnen: %1</translation>
    </message>
    <message>
        <source>it is larger than %1 MB</source>
        <translation>sie ist größer als %1 MB</translation>
    </message>
    <message>
        <source>its elements are nested too deeply</source>
        <translation>ihre Elemente sind zu tief verschachtelt</translation>
    </message>
    <message>
        <source>The file
%1
could not be read (%2).

It could not be set aside either (%3): QARN leaves it as it is and does not write it until the next start.</source>
        <translation>Die Datei
%1
konnte nicht gelesen werden (%2).

Sie konnte auch nicht beiseitegelegt werden (%3): QARN lässt sie unverändert und schreibt sie bis zum nächsten Start nicht.</translation>
    </message>
    <message>
        <source>The file
%1
could not be read (%2).

Its content is kept as
%3
and QARN starts a new file in its place.</source>
        <translation>Die Datei
%1
konnte nicht gelesen werden (%2).

Ihr Inhalt ist aufbewahrt als
%3
und QARN beginnt an ihrer Stelle eine neue Datei.</translation>
    </message>
    <message>
        <source>QARN Warning</source>
        <translation>QARN Warnung</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>QARN::DialogPreferences</name>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Language :</source>
        <translation>Sprache :</translation>
    </message>
    <message>
        <source>Font Size :</source>
        <translation>Font Groesse :</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>QARN Info</source>
        <translation>QARN Information</translation>
    </message>
    <message>
        <source>Please restart QARN to load new language !</source>
        <translation>Bitte QARN zur Übernahme der Spracheinstellung neu starten !</translation>
    </message>
    <message>
        <source>Restart now</source>
        <translation>Jetzt neu starten</translation>
    </message>
    <message>
        <source>Restart later: changes will not applied until next restart</source>
        <translation>Später neu starten: Änderungen werden bis zum nächsten Neustart nicht übernommen</translation>
    </message>
</context>
<context>
    <name>DialogAbout</name>
    <message>
        <source>QARN</source>
        <translation>QARN</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>3rd party</source>
        <translation>Drittanbieter</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>
Engine Data Debriefing Station</source>
        <translation>
Station zur Nachbesprechung von Motordaten</translation>
    </message>
</context>
</TS>
