<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>CloudRaceCore</name>
    <message>
        <source>Easy</source>
        <translation>Leicht</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Hard</source>
        <translation>Schwer</translation>
    </message>
    <message>
        <source>Expert</source>
        <translation>Experte</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Meister</translation>
    </message>
    <message>
        <source>Insane</source>
        <translation>Wahnsinn</translation>
    </message>
    <message>
        <source>SLOW (%1s) </source>
        <translation>LANGSAM (%1 s) </translation>
    </message>
    <message>
        <source>2X-PTS (%1s) </source>
        <translation>2X-PKT (%1 s) </translation>
    </message>
    <message>
        <source>Excellent performance!</source>
        <translation>Hervorragende Leistung!</translation>
    </message>
    <message>
        <source>Good job!</source>
        <translation>Gut gemacht!</translation>
    </message>
    <message>
        <source>Keep practicing!</source>
        <translation>Weiter üben!</translation>
    </message>
    <message>
        <source>GAME OVER. Press Enter.</source>
        <translation>SPIEL VORBEI. Drücken Sie die Eingabetaste.</translation>
    </message>
    <message>
        <source>Success Rate: %1%</source>
        <translation>Trefferquote: %1 %</translation>
    </message>
</context>
<context>
    <name>CourseCatalogue</name>
    <message>
        <source>This file is not a course: it has no header, no lesson and no course setting. It is left as it is.</source>
        <translation>Diese Datei ist kein Kurs: Sie hat keinen Kopf, keine Lektion und keine Kurseinstellung. Sie bleibt, wie sie ist.</translation>
    </message>
    <message>
        <source>The course file cannot be read.</source>
        <translation>Die Kursdatei kann nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The file holds no course: no name and no lessons.</source>
        <translation>Die Datei enthält keinen Kurs: keinen Namen und keine Lektionen.</translation>
    </message>
</context>
<context>
    <name>CourseFile</name>
    <message>
        <source>Course File</source>
        <translation>Kursdatei</translation>
    </message>
</context>
<context>
    <name>CourseSaver</name>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>The course %1 was read only partly from %2. Saving it writes only the part that was read, and the rest of the file is lost. Save it anyway?</source>
        <translation>Der Kurs %1 wurde nur teilweise aus %2 gelesen. Beim Speichern wird nur der gelesene Teil geschrieben, der Rest der Datei geht verloren. Trotzdem speichern?</translation>
    </message>
    <message>
        <source>%1 was changed by another program since it was loaded. Replace it?</source>
        <translation>%1 wurde seit dem Laden von einem anderen Programm geändert. Ersetzen?</translation>
    </message>
</context>
<context>
    <name>DetailPages</name>
    <message>
        <source>%1 h </source>
        <translation>%1 Std. </translation>
    </message>
    <message>
        <source>  Amount of Lessons: %1</source>
        <translation>  Anzahl der Lektionen: %1</translation>
    </message>
    <message>
        <source>  Total Duration: %1 (Static)</source>
        <translation>  Gesamtdauer: %1 (fest)</translation>
    </message>
    <message>
        <source>  Total Duration: %1 (Dynamic)</source>
        <translation>  Gesamtdauer: %1 (dynamisch)</translation>
    </message>
    <message>
        <source>  Course file name: %1</source>
        <translation>  Name der Kursdatei: %1</translation>
    </message>
    <message>
        <source>  Review Database: %1</source>
        <translation>  Wiederholungsdatenbank: %1</translation>
    </message>
    <message>
        <source>%1 min.</source>
        <translation>%1 Min.</translation>
    </message>
    <message>
        <source>no time limit</source>
        <translation>ohne Zeitgrenze</translation>
    </message>
    <message>
        <source>%1 [%2 layout only]</source>
        <translation>%1 [nur Belegung %2]</translation>
    </message>
    <message>
        <source>This lesson does not have any introduced keys yet.</source>
        <translation>Diese Lektion hat noch keine eingeführten Tasten.</translation>
    </message>
    <message>
        <source>Please add an exercise in order to define the keys.</source>
        <translation>Bitte fügen Sie eine Übung hinzu, um die Tasten festzulegen.</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>minutes of %1 min.</source>
        <translation>Minuten von %1 Min.</translation>
    </message>
    <message>
        <source>Amount of Exercises: %1</source>
        <translation>Anzahl der Übungen: %1</translation>
    </message>
    <message>
        <source>%1 [Inherited]</source>
        <translation>%1 [geerbt]</translation>
    </message>
    <message>
        <source>minutes of lesson duration %1 min.</source>
        <translation>Minuten der Lektionsdauer von %1 Min.</translation>
    </message>
    <message>
        <source>Amount of drills in this exercise: %1</source>
        <translation>Anzahl der Aufgaben in dieser Übung: %1</translation>
    </message>
    <message>
        <source>Note: %1 of %2 drills are not active for current %3 layout</source>
        <translation>Hinweis: %1 von %2 Aufgaben sind für die aktuelle Belegung %3 nicht aktiv</translation>
    </message>
    <message>
        <source>All drills are supported by the current %1 keyboard layout</source>
        <translation>Alle Aufgaben werden von der aktuellen Tastaturbelegung %1 unterstützt</translation>
    </message>
    <message>
        <source>minutes (+0..%1 min.)</source>
        <translation>Minuten (+0..%1 Min.)</translation>
    </message>
    <message>
        <source>minutes of exercise duration %1 min.</source>
        <translation>Minuten der Übungsdauer von %1 Min.</translation>
    </message>
</context>
<context>
    <name>DrillTables</name>
    <message>
        <source>Drill %1</source>
        <translation>Aufgabe %1</translation>
    </message>
    <message>
        <source>&lt;Always&gt;</source>
        <translation>&lt;Immer&gt;</translation>
    </message>
    <message>
        <source>IF keyboard is &lt;Primary&gt;</source>
        <translation>WENN Tastatur &lt;Primär&gt; ist</translation>
    </message>
    <message>
        <source>IF keyboard is &lt;Alternative&gt;</source>
        <translation>WENN Tastatur &lt;Alternativ&gt; ist</translation>
    </message>
    <message>
        <source>IF QWERTY layout</source>
        <translation>WENN QWERTY-Belegung</translation>
    </message>
    <message>
        <source>IF QWERTZ layout</source>
        <translation>WENN QWERTZ-Belegung</translation>
    </message>
    <message>
        <source>IF AZERTY layout</source>
        <translation>WENN AZERTY-Belegung</translation>
    </message>
    <message>
        <source>IF DVORAK layout</source>
        <translation>WENN DVORAK-Belegung</translation>
    </message>
    <message>
        <source>&lt;Never&gt;</source>
        <translation>&lt;Nie&gt;</translation>
    </message>
    <message>
        <source>IF English keyboard </source>
        <translation>WENN englische Tastatur</translation>
    </message>
    <message>
        <source>IF German-Swiss Layout</source>
        <translation>WENN Schweizerdeutsche Belegung</translation>
    </message>
    <message>
        <source>Introduction Page (Text)</source>
        <translation>Einführungsseite (Text)</translation>
    </message>
    <message>
        <source>Introduction Page (HTML)</source>
        <translation>Einführungsseite (HTML)</translation>
    </message>
    <message>
        <source>Key Introduction</source>
        <translation>Tasteneinführung</translation>
    </message>
    <message>
        <source>Key Drill </source>
        <translation>Tastenaufgabe</translation>
    </message>
    <message>
        <source>Word Drill</source>
        <translation>Wortaufgabe</translation>
    </message>
    <message>
        <source>Sentence Drill</source>
        <translation>Satzaufgabe</translation>
    </message>
    <message>
        <source>Paragraph Drill</source>
        <translation>Absatzaufgabe</translation>
    </message>
    <message>
        <source>Text Drill</source>
        <translation>Textaufgabe</translation>
    </message>
    <message>
        <source>Lesson Exam</source>
        <translation>Lektionsprüfung</translation>
    </message>
    <message>
        <source>Game: Bubbles </source>
        <translation>Spiel: Bubbles</translation>
    </message>
    <message>
        <source>Game: WordTris </source>
        <translation>Spiel: WordTris</translation>
    </message>
    <message>
        <source>Game: Clouds (not in the preview yet)</source>
        <translation>Spiel: Clouds (noch nicht in der Vorschau)</translation>
    </message>
    <message>
        <source>Game: ABC (not in the preview yet)</source>
        <translation>Spiel: ABC (noch nicht in der Vorschau)</translation>
    </message>
    <message>
        <source>Review Wizard (not in the preview yet)</source>
        <translation>Wiederholungsassistent (noch nicht in der Vorschau)</translation>
    </message>
    <message>
        <source>Typing Test (not in the preview yet)</source>
        <translation>Schreibtest (noch nicht in der Vorschau)</translation>
    </message>
    <message>
        <source>Keyboarding, 2 rows</source>
        <translation>Tastschreiben, 2 Zeilen</translation>
    </message>
    <message>
        <source>Keyboarding, 3 rows</source>
        <translation>Tastschreiben, 3 Zeilen</translation>
    </message>
    <message>
        <source>Keyboarding, repeatedly</source>
        <translation>Tastschreiben, wiederholt</translation>
    </message>
    <message>
        <source>New Keys Drill (Cross-platform)</source>
        <translation>Aufgabe mit neuen Tasten (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Keyboarding, Words (Cross-platform)</source>
        <translation>Tastschreiben, Wörter (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Keyboarding, Text (Cross-platform)</source>
        <translation>Tastschreiben, Text (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Sentence Drill (Cross-platform)</source>
        <translation>Satzaufgabe (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Paragraphs Drill (Cross-platform)</source>
        <translation>Absatzaufgabe (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Text Drill (Cross-platform)</source>
        <translation>Textaufgabe (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Text Exam Drill (Cross-platform)</source>
        <translation>Textprüfung (plattformübergreifend)</translation>
    </message>
    <message>
        <source>Easy Exam Drill (Cross-platform)</source>
        <translation>Leichte Prüfung (plattformübergreifend)</translation>
    </message>
</context>
<context>
    <name>LayoutKeys</name>
    <message>
        <source>Not on this layout: %1</source>
        <translation>Nicht auf dieser Belegung: %1</translation>
    </message>
</context>
<context>
    <name>LessonViews</name>
    <message>
        <source>%1 - %2 min.</source>
        <translation>%1–%2 Min.</translation>
    </message>
    <message>
        <source>%1 min.</source>
        <translation>%1 Min.</translation>
    </message>
</context>
<context>
    <name>MainWindowText</name>
    <message>
        <source>Open Course</source>
        <translation>Kurs öffnen</translation>
    </message>
    <message>
        <source>The course file %1 does not exist.</source>
        <translation>Die Kursdatei %1 gibt es nicht.</translation>
    </message>
    <message>
        <source>%1 is not in the course folder %2, which already holds a course named %3.</source>
        <translation>%1 liegt nicht im Kursordner %2, und dort gibt es schon einen Kurs namens %3.</translation>
    </message>
    <message>
        <source>%1 is not in the course folder %2.
Copy it there and open it?</source>
        <translation>%1 liegt nicht im Kursordner %2.
Dorthin kopieren und öffnen?</translation>
    </message>
    <message>
        <source>Cannot copy %1 to %2.</source>
        <translation>%1 kann nicht nach %2 kopiert werden.</translation>
    </message>
    <message>
        <source>The course file %1 could not be opened.</source>
        <translation>Die Kursdatei %1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Import a course</source>
        <translation>Kurs importieren</translation>
    </message>
    <message>
        <source>Courses of other tutors (*.xml *.typ);;KTouch courses (*.xml);;GNU Typist scripts (*.typ)</source>
        <translation>Kurse anderer Schreibtrainer (*.xml *.typ);;KTouch-Kurse (*.xml);;GNU-Typist-Skripte (*.typ)</translation>
    </message>
    <message>
        <source>Import Course</source>
        <translation>Kurs importieren</translation>
    </message>
    <message>
        <source>The course folder already holds %1 or its texts (%2/).
Replace them with the imported course?</source>
        <translation>Der Kursordner enthält schon %1 oder dessen Texte (%2/).
Durch den importierten Kurs ersetzen?</translation>
    </message>
    <message>
        <source>Import anyway and lose them?</source>
        <translation>Trotzdem importieren und die Änderungen verwerfen?</translation>
    </message>
    <message>
        <source>Cannot import %1:
%2</source>
        <translation>%1 kann nicht importiert werden:
%2</translation>
    </message>
    <message>
        <source>Imported %1 lessons into %2.</source>
        <translation>%1 Lektionen nach %2 importiert.</translation>
    </message>
    <message>
        <source>Keyboard layout: %1</source>
        <translation>Tastaturbelegung: %1</translation>
    </message>
    <message>
        <source>Not carried over:</source>
        <translation>Nicht übernommen:</translation>
    </message>
    <message>
        <source>The course shows after the next reload.</source>
        <translation>Der Kurs erscheint nach dem nächsten Neuladen.</translation>
    </message>
    <message>
        <source>keyboard %1 not found!</source>
        <translation>Tastatur %1 nicht gefunden!</translation>
    </message>
    <message>
        <source>Not while a preview runs: close the preview first.</source>
        <translation>Nicht während einer Vorschau: Schließen Sie zuerst die Vorschau.</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Please close the current preview first</source>
        <translation>Bitte schließen Sie zuerst die laufende Vorschau</translation>
    </message>
    <message>
        <source>Select a lesson, an exercise or a drill to preview it.</source>
        <translation>Wählen Sie eine Lektion, eine Übung oder eine Aufgabe für die Vorschau.</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>Datei: %1</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>New Course</source>
        <translation>Neuer Kurs</translation>
    </message>
    <message>
        <source>New Lesson</source>
        <translation>Neue Lektion</translation>
    </message>
    <message>
        <source>&amp;Save All Changes</source>
        <translation>Alle Änderungen &amp;speichern</translation>
    </message>
    <message>
        <source>&amp;Reload All Courses</source>
        <translation>Alle Kurse neu &amp;laden</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Import…</source>
        <translation>&amp;Importieren …</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Undo Drill Text Changes </source>
        <translation>Änderungen am Aufgabentext &amp;rückgängig machen</translation>
    </message>
    <message>
        <source>&amp;Edit Course Structure </source>
        <translation>Kurs&amp;struktur bearbeiten</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>E&amp;xtras</translation>
    </message>
    <message>
        <source>&amp;Preview Lesson/Exercise..</source>
        <translation>&amp;Vorschau der Lektion/Übung …</translation>
    </message>
    <message>
        <source>&amp;Run Typing Tutor..</source>
        <translation>&amp;Schreibtrainer starten …</translation>
    </message>
    <message>
        <source>&amp;Verify Study Material..</source>
        <translation>Lernmaterial &amp;prüfen …</translation>
    </message>
    <message>
        <source>Verify All Courses</source>
        <translation>Alle Kurse prüfen</translation>
    </message>
    <message>
        <source>Update Review &amp;Wizard Database..</source>
        <translation>&amp;Datenbank des Wiederholungsassistenten aktualisieren …</translation>
    </message>
    <message>
        <source>Export Lesson Plan..</source>
        <translation>Lektionsplan exportieren …</translation>
    </message>
    <message>
        <source>Show Advanced Goals</source>
        <translation>Erweiterte Ziele anzeigen</translation>
    </message>
    <message>
        <source>Show &amp;Virtual Keyboard</source>
        <translation>&amp;Bildschirmtastatur anzeigen</translation>
    </message>
    <message>
        <source>Settings..</source>
        <translation>Einstellungen …</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>Ü&amp;ber …</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Werkzeuge</translation>
    </message>
    <message>
        <source>New</source>
        <translation>Neu</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Move Exercise/Drill up</source>
        <translation>Übung/Aufgabe nach oben</translation>
    </message>
    <message>
        <source>Move Exercise/Drill down</source>
        <translation>Übung/Aufgabe nach unten</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Keys</source>
        <translation>Tasten</translation>
    </message>
    <message>
        <source>Create New Course</source>
        <translation>Neuen Kurs anlegen</translation>
    </message>
    <message>
        <source>Add New Lesson</source>
        <translation>Neue Lektion hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
    <message>
        <source>Keyboard Layout Settings</source>
        <translation>Einstellungen der Tastaturbelegung</translation>
    </message>
    <message>
        <source>The new settings reload the courses. These changes are not saved and will be lost:
%1

Discard them?</source>
        <translation>Mit den neuen Einstellungen werden die Kurse neu geladen. Diese Änderungen sind nicht gespeichert und gehen verloren:
%1

Verwerfen?</translation>
    </message>
    <message>
        <source>Verify Study Material</source>
        <translation>Lernmaterial prüfen</translation>
    </message>
    <message>
        <source>Do you want to save the changes to course(s)?</source>
        <translation>Möchten Sie die Änderungen an den Kursen speichern?</translation>
    </message>
    <message>
        <source>The drill %1 of %2 is no longer there.</source>
        <translation>Die Aufgabe %1 von %2 gibt es nicht mehr.</translation>
    </message>
    <message>
        <source>Reload Courses</source>
        <translation>Kurse neu laden</translation>
    </message>
    <message>
        <source>No course file (*.cnt) was found in %1.
The courses loaded before stay open.</source>
        <translation>In %1 wurde keine Kursdatei (*.cnt) gefunden.
Die zuvor geladenen Kurse bleiben geöffnet.</translation>
    </message>
    <message>
        <source>Insert New Lesson</source>
        <translation>Neue Lektion einfügen</translation>
    </message>
    <message>
        <source>Add New Exercise</source>
        <translation>Neue Übung anfügen</translation>
    </message>
    <message>
        <source>New Exercise</source>
        <translation>Neue Übung</translation>
    </message>
    <message>
        <source>Insert New Exercise</source>
        <translation>Neue Übung einfügen</translation>
    </message>
    <message>
        <source>Add New Drill</source>
        <translation>Neue Aufgabe anfügen</translation>
    </message>
    <message>
        <source>New Drill</source>
        <translation>Neue Aufgabe</translation>
    </message>
    <message>
        <source>Insert New Drill</source>
        <translation>Neue Aufgabe einfügen</translation>
    </message>
    <message>
        <source>New Drill to end</source>
        <translation>Neue Aufgabe ans Ende</translation>
    </message>
    <message>
        <source>Move Lesson up</source>
        <translation>Lektion nach oben</translation>
    </message>
    <message>
        <source>Move Lesson down</source>
        <translation>Lektion nach unten</translation>
    </message>
    <message>
        <source>Move Exercise up</source>
        <translation>Übung nach oben</translation>
    </message>
    <message>
        <source>Move Exercise down</source>
        <translation>Übung nach unten</translation>
    </message>
    <message>
        <source>Move Drill up</source>
        <translation>Aufgabe nach oben</translation>
    </message>
    <message>
        <source>Move Drill down</source>
        <translation>Aufgabe nach unten</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Choose one of the lessons to edit the study material.</source>
        <translation>Wählen Sie eine der Lektionen, um das Lernmaterial zu bearbeiten.</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>&amp;Undo</source>
        <translation>&amp;Rückgängig</translation>
    </message>
    <message>
        <source>&amp;Redo</source>
        <translation>&amp;Wiederholen</translation>
    </message>
    <message>
        <source>Data changed - Remember to save changes</source>
        <translation>Daten geändert – denken Sie ans Speichern</translation>
    </message>
    <message>
        <source>Goal reference to a deleted exercise kept as written: %1</source>
        <translation>Zielverweis auf eine gelöschte Übung unverändert behalten: %1</translation>
    </message>
    <message>
        <source>Deleting %1</source>
        <translation>%1 löschen</translation>
    </message>
    <message>
        <source>Warning: The chosen lesson will be deleted</source>
        <translation>Warnung: Die gewählte Lektion wird gelöscht</translation>
    </message>
    <message>
        <source>Warning: The chosen exercise will be deleted</source>
        <translation>Warnung: Die gewählte Übung wird gelöscht</translation>
    </message>
    <message>
        <source>Deleting Drill %1</source>
        <translation>Aufgabe %1 löschen</translation>
    </message>
    <message>
        <source>Warning: The chosen drill will be deleted</source>
        <translation>Warnung: Die gewählte Aufgabe wird gelöscht</translation>
    </message>
    <message>
        <source>Are you sure you want to delete all of it?</source>
        <translation>Möchten Sie sie wirklich ganz löschen?</translation>
    </message>
    <message>
        <source>Warning: The selected course will be deleted!
Are you sure you want to delete the whole course?</source>
        <translation>Warnung: Der gewählte Kurs wird gelöscht!
Möchten Sie wirklich den ganzen Kurs löschen?</translation>
    </message>
    <message>
        <source>Deleting a course</source>
        <translation>Einen Kurs löschen</translation>
    </message>
    <message>
        <source>Confirmation: Are you really sure you want to move this course to the trash?</source>
        <translation>Bestätigung: Möchten Sie diesen Kurs wirklich in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Delete Course</source>
        <translation>Kurs löschen</translation>
    </message>
    <message>
        <source>The course file %1 could not be moved to the trash: %2
Nothing was deleted.</source>
        <translation>Die Kursdatei %1 konnte nicht in den Papierkorb verschoben werden: %2
Es wurde nichts gelöscht.</translation>
    </message>
    <message>
        <source>The course &quot;%1&quot; was moved to the trash, where it can be restored:
%2</source>
        <translation>Der Kurs „%1“ wurde in den Papierkorb verschoben und kann dort wiederhergestellt werden:
%2</translation>
    </message>
    <message>
        <source>

These stayed where they were:
%1</source>
        <translation>

Diese blieben, wo sie waren:
%1</translation>
    </message>
    <message>
        <source>No free name for a new course in %1</source>
        <translation>Kein freier Name für einen neuen Kurs in %1</translation>
    </message>
    <message>
        <source>The new course could not be written to %1: %2</source>
        <translation>Der neue Kurs konnte nicht nach %1 geschrieben werden: %2</translation>
    </message>
    <message>
        <source>No key series could be made for the keys &quot;%1&quot;.</source>
        <translation>Für die Tasten „%1“ ließen sich keine Tastenserien bilden.</translation>
    </message>
    <message>
        <source>Introduced Keys</source>
        <translation>Eingeführte Tasten</translation>
    </message>
    <message>
        <source>Select one of the New keys rows first</source>
        <translation>Wählen Sie zuerst eine der Zeilen mit neuen Tasten</translation>
    </message>
    <message>
        <source>Delete keys: %1</source>
        <translation>Tasten löschen: %1</translation>
    </message>
    <message>
        <source>Are you sure you do not want to teach these letters on this exercise?
Notice: You should remove these letters from the text drills if any</source>
        <translation>Möchten Sie diese Zeichen in dieser Übung wirklich nicht mehr lehren?
Hinweis: Entfernen Sie diese Zeichen auch aus den Textaufgaben, falls vorhanden</translation>
    </message>
    <message>
        <source>This entry does already exist, duplicates cannot be added.</source>
        <translation>Diesen Eintrag gibt es schon; doppelte Einträge sind nicht möglich.</translation>
    </message>
    <message>
        <source>The course could not be saved: %1
%2</source>
        <translation>Der Kurs konnte nicht gespeichert werden: %1
%2</translation>
    </message>
    <message>
        <source>Another command is running</source>
        <translation>Ein anderer Befehl läuft gerade</translation>
    </message>
    <message>
        <source>Review Wizard Data</source>
        <translation>Daten des Wiederholungsassistenten</translation>
    </message>
    <message>
        <source>There isn&apos;t yet updated Review Data available
%1</source>
        <translation>Es gibt noch keine aktuellen Wiederholungsdaten
%1</translation>
    </message>
    <message>
        <source>Select a course that was read from its file</source>
        <translation>Wählen Sie einen Kurs, der aus seiner Datei gelesen wurde</translation>
    </message>
    <message>
        <source>Review Database</source>
        <translation>Wiederholungsdatenbank</translation>
    </message>
    <message>
        <source>Review Wizard</source>
        <translation>Wiederholungsassistent</translation>
    </message>
    <message>
        <source>The new Review Wizard Database was assigned for this course.<byte value="xd"/>New database files (.HDR, .WZD, .WIZ) were created.</source>
        <translation>Die neue Datenbank des Wiederholungsassistenten wurde diesem Kurs zugeordnet.<byte value="xd"/>Neue Datenbankdateien (.HDR, .WZD, .WIZ) wurden angelegt.</translation>
    </message>
    <message>
        <source>File %1 write error: %2</source>
        <translation>Fehler beim Schreiben der Datei %1: %2</translation>
    </message>
    <message>
        <source>File %1 not read: %2</source>
        <translation>Datei %1 nicht gelesen: %2</translation>
    </message>
    <message>
        <source>File %1 read error</source>
        <translation>Fehler beim Lesen der Datei %1</translation>
    </message>
    <message>
        <source>File %1 is missing!</source>
        <translation>Die Datei %1 fehlt!</translation>
    </message>
    <message>
        <source>Save Changes</source>
        <translation>Änderungen speichern</translation>
    </message>
    <message>
        <source>Do you want to save the changes to course: %1</source>
        <translation>Möchten Sie die Änderungen am Kurs speichern: %1</translation>
    </message>
    <message>
        <source>Failed to save the course Files
The files are in use!
amount of failures: %1
%2</source>
        <translation>Die Kursdateien konnten nicht gespeichert werden
Die Dateien sind in Gebrauch!
Anzahl der Fehler: %1
%2</translation>
    </message>
    <message>
        <source>Saved, but not exported:
%1</source>
        <translation>Gespeichert, aber nicht exportiert:
%1</translation>
    </message>
    <message>
        <source>Some changes could not be saved. %1</source>
        <translation>Einige Änderungen konnten nicht gespeichert werden. %1</translation>
    </message>
    <message>
        <source>Some changes were made. Are you sure you want to lose unsaved changes to course(s)?</source>
        <translation>Es gibt Änderungen. Möchten Sie die nicht gespeicherten Änderungen an den Kursen wirklich verwerfen?</translation>
    </message>
    <message>
        <source>Close anyway?</source>
        <translation>Trotzdem schließen?</translation>
    </message>
    <message>
        <source>Notice: To make your new courses or adjusted lessons available to students,  Kestrova Ostrel Server needs to be restarted!
Please stop and start server from Start Menu/Kestrova Ostrel</source>
        <translation>Hinweis: Damit Lernende Ihre neuen Kurse oder geänderten Lektionen erhalten, muss der Kestrova-Ostrel-Server neu gestartet werden!
Bitte beenden und starten Sie den Server über Startmenü/Kestrova Ostrel</translation>
    </message>
    <message>
        <source>Restore Drill Text</source>
        <translation>Aufgabentext wiederherstellen</translation>
    </message>
    <message>
        <source>Changes to the drill text %1 were not saved when the editor last ended. Restore them?</source>
        <translation>Änderungen am Aufgabentext %1 wurden beim letzten Beenden des Editors nicht gespeichert. Wiederherstellen?</translation>
    </message>
    <message>
        <source>Restore Courses</source>
        <translation>Kurse wiederherstellen</translation>
    </message>
    <message>
        <source>Changes to these courses were not saved when the editor last ended: %1. Restore them?</source>
        <translation>Änderungen an diesen Kursen wurden beim letzten Beenden des Editors nicht gespeichert: %1. Wiederherstellen?</translation>
    </message>
    <message>
        <source>The course file could not be opened: %1</source>
        <translation>Die Kursdatei konnte nicht geöffnet werden: %1</translation>
    </message>
    <message>
        <source>The new course has been created.
Notice: You must restart Kestrova Ostrel to make course visible</source>
        <translation>Der neue Kurs wurde angelegt.
Hinweis: Starten Sie Kestrova Ostrel neu, damit der Kurs sichtbar wird</translation>
    </message>
    <message>
        <source>Move up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <source>Move down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <source>Print Lesson Plan..</source>
        <translation>Lektionsplan drucken …</translation>
    </message>
    <message>
        <source>Lesson plan written to %1</source>
        <translation>Lektionsplan gespeichert unter %1</translation>
    </message>
    <message>
        <source>Print Lesson Plan</source>
        <translation>Lektionsplan drucken</translation>
    </message>
    <message>
        <source>Saved and exported, with a change:
%1</source>
        <translation>Gespeichert und exportiert, mit einer Änderung:
%1</translation>
    </message>
    <message>
        <source>Printing and saving as PDF are switched off for this installation.</source>
        <translation>Drucken und Speichern als PDF sind für diese Installation abgeschaltet.</translation>
    </message>
</context>
<context>
    <name>PageParts</name>
    <message>
        <source>minutes</source>
        <translation>Minuten</translation>
    </message>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
</context>
<context>
    <name>StartUp</name>
    <message>
        <source>keyboard %1 not found!</source>
        <translation>Tastatur %1 nicht gefunden!</translation>
    </message>
    <message>
        <source>All keyboards</source>
        <translation>Alle Tastaturen</translation>
    </message>
    <message>
        <source>Numpad</source>
        <translation>Ziffernblock</translation>
    </message>
    <message>
        <source>Kestrova Ostrel: Manager choice</source>
        <translation>Kestrova Ostrel: Wahl der Verwaltung</translation>
    </message>
    <message>
        <source>n/a</source>
        <translation>k. A.</translation>
    </message>
    <message>
        <source>%1 Course Editor</source>
        <translation>%1-Kurseditor</translation>
    </message>
</context>
<context>
    <name>TKeyboardEvent</name>
    <message>
        <source>Caps Lock is on</source>
        <translation>Feststelltaste ist an</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TLessonPlanReport</name>
    <message>
        <source>Lesson plan</source>
        <translation>Lektionsplan</translation>
    </message>
    <message>
        <source>Lesson plan: %1</source>
        <translation>Lektionsplan: %1</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Lesson %1: %2</source>
        <translation>Lektion %1: %2</translation>
    </message>
    <message>
        <source>Duration: %1</source>
        <translation>Dauer: %1</translation>
    </message>
    <message>
        <source>New keys: %1</source>
        <translation>Neue Tasten: %1</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>Nr.</translation>
    </message>
    <message>
        <source>Exercise</source>
        <translation>Übung</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Hinweise</translation>
    </message>
</context>
<context>
    <name>TReportPreview</name>
    <message>
        <source>Save as PDF</source>
        <translation>Als PDF speichern</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Save as PDF...</source>
        <translation>Als PDF speichern …</translation>
    </message>
</context>
<context>
    <name>TReportRenderer</name>
    <message>
        <source>Page %1 of %2</source>
        <translation>Seite %1 von %2</translation>
    </message>
    <message>
        <source>Cannot write %1</source>
        <translation>%1 kann nicht geschrieben werden</translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation>%1 kann nicht geschrieben werden: %2</translation>
    </message>
</context>
<context>
    <name>TResultReports</name>
    <message>
        <source>Unnamed learner</source>
        <translation>Unbenannter Lernender</translation>
    </message>
    <message>
        <source>Diploma</source>
        <translation>Urkunde</translation>
    </message>
    <message>
        <source>This is to certify that</source>
        <translation>Hiermit wird bestätigt, dass</translation>
    </message>
    <message>
        <source>has passed the typing test</source>
        <translation>den Schreibtest bestanden hat</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Net speed</source>
        <translation>Nettogeschwindigkeit</translation>
    </message>
    <message>
        <source>Gross speed</source>
        <translation>Bruttogeschwindigkeit</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Criteria met</source>
        <translation>Erfüllte Kriterien</translation>
    </message>
    <message>
        <source>Results of %1</source>
        <translation>Ergebnisse von %1</translation>
    </message>
    <message>
        <source>Learner</source>
        <translation>Lernender</translation>
    </message>
    <message>
        <source>Speed unit</source>
        <translation>Geschwindigkeitseinheit</translation>
    </message>
    <message>
        <source>Course</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>All courses</source>
        <translation>Alle Kurse</translation>
    </message>
    <message>
        <source>Period</source>
        <translation>Zeitraum</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>No results to report</source>
        <translation>Keine Ergebnisse vorhanden</translation>
    </message>
    <message>
        <source>This profile has no results for the chosen course and period yet.</source>
        <translation>Dieses Profil hat für den gewählten Kurs und Zeitraum noch keine Ergebnisse.</translation>
    </message>
    <message>
        <source>Net speed over time (%1)</source>
        <translation>Nettogeschwindigkeit im Verlauf (%1)</translation>
    </message>
    <message>
        <source>characters per minute</source>
        <translation>Anschläge pro Minute</translation>
    </message>
    <message>
        <source>Difficult keys</source>
        <translation>Schwierige Tasten</translation>
    </message>
    <message>
        <source>Date</source>
        <comment>column</comment>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Course</source>
        <comment>column</comment>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Lesson</source>
        <comment>column</comment>
        <translation>Lektion</translation>
    </message>
    <message>
        <source>Exercise</source>
        <comment>column</comment>
        <translation>Übung</translation>
    </message>
    <message>
        <source>Drill</source>
        <comment>column</comment>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>Format</source>
        <comment>column</comment>
        <translation>Format</translation>
    </message>
    <message>
        <source>Duration</source>
        <comment>column</comment>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Gross speed</source>
        <comment>column</comment>
        <translation>Brutto</translation>
    </message>
    <message>
        <source>Net speed</source>
        <comment>column</comment>
        <translation>Netto</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <comment>column</comment>
        <translation>Genauigk.</translation>
    </message>
    <message>
        <source>Passed</source>
        <comment>column</comment>
        <translation>Bestanden</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
</context>
<context>
    <name>TTestCriteria</name>
    <message>
        <source>Net speed at least %1 %2</source>
        <translation>Nettogeschwindigkeit mindestens %1 %2</translation>
    </message>
    <message>
        <source>Gross speed at least %1 %2</source>
        <translation>Bruttogeschwindigkeit mindestens %1 %2</translation>
    </message>
    <message>
        <source>Accuracy at least %1 %</source>
        <translation>Genauigkeit mindestens %1 %</translation>
    </message>
    <message>
        <source>Time: %1 min</source>
        <translation>Zeit: %1 Min.</translation>
    </message>
    <message>
        <source>The whole text typed</source>
        <translation>Der ganze Text getippt</translation>
    </message>
    <message>
        <source>No corrections with Backspace</source>
        <translation>Keine Korrekturen mit der Rücktaste</translation>
    </message>
</context>
<context>
    <name>TUser</name>
    <message>
        <source>Saving Statistics</source>
        <translation>Statistik speichern</translation>
    </message>
    <message>
        <source>Saving Results</source>
        <translation>Ergebnisse speichern</translation>
    </message>
    <message>
        <source>Saving Settings</source>
        <translation>Einstellungen speichern</translation>
    </message>
</context>
<context>
    <name>TreeBuilder</name>
    <message>
        <source> (%1 min.)</source>
        <translation> (%1 Min.)</translation>
    </message>
</context>
<context>
    <name>kv::TBookFormEx</name>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>kv::TBubbles</name>
    <message>
        <source>Missed</source>
        <translation>Verpasst</translation>
    </message>
</context>
<context>
    <name>kv::TBuilderView</name>
    <message>
        <source>Keys to be reviewed</source>
        <translation>Zu wiederholende Tasten</translation>
    </message>
    <message>
        <source>&amp;Difficult keys</source>
        <translation>&amp;Schwierige Tasten</translation>
    </message>
    <message>
        <source>St&amp;udied keys</source>
        <translation>&amp;Gelernte Tasten</translation>
    </message>
    <message>
        <source>&amp;Choose keys</source>
        <translation>Tasten &amp;wählen</translation>
    </message>
    <message>
        <source>Method of review</source>
        <translation>Art der Wiederholung</translation>
    </message>
    <message>
        <source>&amp;Keyboard exercise</source>
        <translation>&amp;Tastaturübung</translation>
    </message>
    <message>
        <source>Text e&amp;xercise</source>
        <translation>Te&amp;xtübung</translation>
    </message>
    <message>
        <source>Ga&amp;me</source>
        <translation>S&amp;piel</translation>
    </message>
    <message>
        <source>Cloud Race</source>
        <translation>Wolkenrennen</translation>
    </message>
    <message>
        <source>Start review</source>
        <translation>Wiederholung starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Difficult Keys</source>
        <translation>Schwierige Tasten</translation>
    </message>
    <message>
        <source>Review</source>
        <translation>Wiederholung</translation>
    </message>
</context>
<context>
    <name>kv::TChooseTextView</name>
    <message>
        <source>Duration:</source>
        <translation>Dauer:</translation>
    </message>
    <message>
        <source>Start test</source>
        <translation>Test starten</translation>
    </message>
    <message>
        <source>Continue Test</source>
        <translation>Test fortsetzen</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Your test results:</source>
        <translation>Ihre Testergebnisse:</translation>
    </message>
    <message>
        <source>Duration</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Gross speed</source>
        <translation>Bruttogeschw.</translation>
    </message>
    <message>
        <source>Accuracy</source>
        <translation>Genauigkeit</translation>
    </message>
    <message>
        <source>Net speed</source>
        <translation>Nettogeschw.</translation>
    </message>
    <message>
        <source>View Results</source>
        <translation>Ergebnisse ansehen</translation>
    </message>
    <message>
        <source>Diploma</source>
        <translation>Urkunde</translation>
    </message>
    <message>
        <source>Delete Test</source>
        <translation>Test löschen</translation>
    </message>
    <message>
        <source>Add Test</source>
        <translation>Test hinzufügen</translation>
    </message>
</context>
<context>
    <name>kv::TCloudGame</name>
    <message>
        <source>Missed</source>
        <translation>Verpasst</translation>
    </message>
</context>
<context>
    <name>kv::TCloudRaceGame</name>
    <message>
        <source>CLOUD RACE Challenge!</source>
        <translation>WOLKENRENNEN!</translation>
    </message>
    <message>
        <source>Type falling clouds for 60 seconds! Game starts easy and gets harder as you improve.</source>
        <translation>Tippen Sie 60 Sekunden lang fallende Wolken! Das Spiel beginnt leicht und wird schwerer, je besser Sie werden.</translation>
    </message>
    <message>
        <source>Sunny clouds = bonus points</source>
        <translation>Sonnige Wolken = Extrapunkte</translation>
    </message>
    <message>
        <source>Use SPACE to cycle between clouds, collect power-ups!</source>
        <translation>Mit der LEERTASTE wechseln Sie zwischen den Wolken; sammeln Sie Extras!</translation>
    </message>
    <message>
        <source>Words: %1</source>
        <translation>Wörter: %1</translation>
    </message>
    <message>
        <source>Time left: %1s</source>
        <translation>Restzeit: %1 s</translation>
    </message>
    <message>
        <source>Speed: %1 WPM</source>
        <translation>Tempo: %1 W/min</translation>
    </message>
    <message>
        <source>Level: %1</source>
        <translation>Stufe: %1</translation>
    </message>
</context>
<context>
    <name>kv::TCustomGameEvent</name>
    <message>
        <source>Score</source>
        <translation>Punkte</translation>
    </message>
</context>
<context>
    <name>kv::TCustomizeTestForm</name>
    <message>
        <source>Create Custom Typing Test</source>
        <translation>Eigenen Schreibtest erstellen</translation>
    </message>
    <message>
        <source>Net</source>
        <translation>Netto</translation>
    </message>
    <message>
        <source>Gross</source>
        <translation>Brutto</translation>
    </message>
    <message>
        <source>Enable Pass Limits</source>
        <translation>Bestehensgrenzen verwenden</translation>
    </message>
    <message>
        <source> min</source>
        <translation> Min.</translation>
    </message>
    <message>
        <source>No time limit</source>
        <translation>Keine Zeitbegrenzung</translation>
    </message>
    <message>
        <source>Lock time (cannot change it)</source>
        <translation>Zeit sperren (nicht änderbar)</translation>
    </message>
    <message>
        <source>Official Typing Test</source>
        <translation>Offizieller Schreibtest</translation>
    </message>
    <message>
        <source>Prevent backspace</source>
        <translation>Rücktaste sperren</translation>
    </message>
    <message>
        <source>Import File</source>
        <translation>Datei importieren</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Test name:</source>
        <translation>Name des Tests:</translation>
    </message>
    <message>
        <source>Author:</source>
        <translation>Autor:</translation>
    </message>
    <message>
        <source>Minimum speed (WPM):</source>
        <translation>Mindestgeschwindigkeit (W/min):</translation>
    </message>
    <message>
        <source>Minimum accuracy:</source>
        <translation>Mindestgenauigkeit:</translation>
    </message>
    <message>
        <source>Time limit:</source>
        <translation>Zeitbegrenzung:</translation>
    </message>
    <message>
        <source>Text of the test (type, paste or import it):</source>
        <translation>Text des Tests (tippen, einfügen oder importieren):</translation>
    </message>
    <message>
        <source>All supported formats (*.txt *.rtf *.doc *.docx *.htm *.html);;Text files (*.txt);;Rich text (*.rtf);;Word documents (*.doc *.docx);;Web pages (*.htm *.html);;All files (*)</source>
        <translation>Alle unterstützten Formate (*.txt *.rtf *.doc *.docx *.htm *.html);;Textdateien (*.txt);;Rich Text (*.rtf);;Word-Dokumente (*.doc *.docx);;Webseiten (*.htm *.html);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>%1 kpm</source>
        <comment>keys a minute</comment>
        <translation>%1 A/min</translation>
    </message>
</context>
<context>
    <name>kv::TEvent</name>
    <message>
        <source>Leave Exercise</source>
        <translation>Übung verlassen</translation>
    </message>
</context>
<context>
    <name>kv::TEventsStg</name>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>Do not interrupt exercise when goal is reached</source>
        <translation>Übung beim Erreichen des Ziels nicht unterbrechen</translation>
    </message>
    <message>
        <source>Continue</source>
        <translation>Fortsetzen</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Ergebnisse</translation>
    </message>
    <message>
        <source>Begin drill (Space)</source>
        <translation>Aufgabe beginnen (Leertaste)</translation>
    </message>
</context>
<context>
    <name>kv::TExercInfoView</name>
    <message>
        <source>Net speed in this session&apos;s attempts (%1)</source>
        <translation>Nettogeschwindigkeit der Versuche dieser Sitzung (%1)</translation>
    </message>
    <message>
        <source>Export results</source>
        <translation>Ergebnisse exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Export Results</source>
        <translation>Ergebnisse exportieren</translation>
    </message>
    <message>
        <source>The results could not be written to %1:
%2</source>
        <translation>Die Ergebnisse konnten nicht nach %1 geschrieben werden:
%2</translation>
    </message>
</context>
<context>
    <name>kv::TInterimResultView</name>
    <message>
        <source>Result: %1</source>
        <translation>Ergebnis: %1</translation>
    </message>
    <message>
        <source>%1: %2 points for %3</source>
        <translation>%1: %2 Punkte für %3</translation>
    </message>
    <message>
        <source>Speed: %1 gross, %2 net</source>
        <translation>Geschwindigkeit: %1 brutto, %2 netto</translation>
    </message>
    <message>
        <source>Accuracy: %1 %</source>
        <translation>Genauigkeit: %1 %</translation>
    </message>
    <message>
        <source>Efficiency: %1 %</source>
        <translation>Effizienz: %1 %</translation>
    </message>
    <message>
        <source>Rhythm: %1</source>
        <translation>Rhythmus: %1</translation>
    </message>
    <message>
        <source>Typing time: %1 s</source>
        <translation>Tippzeit: %1 s</translation>
    </message>
    <message>
        <source>Keys: %1, errors: %2</source>
        <translation>Anschläge: %1, Fehler: %2</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Ergebnis</translation>
    </message>
</context>
<context>
    <name>kv::TPipeGame</name>
    <message>
        <source>PIPE MASTER GAME!</source>
        <translation>ROHRMEISTER-SPIEL!</translation>
    </message>
    <message>
        <source>Water flows from left - connect all pipes together.</source>
        <translation>Das Wasser fließt von links – verbinden Sie alle Rohre.</translation>
    </message>
    <message>
        <source>Press keys to rotate pipes and connect the flow.</source>
        <translation>Drücken Sie Tasten, um die Rohre zu drehen und den Fluss zu verbinden.</translation>
    </message>
    <message>
        <source>Hit SPACE to speed up the water flow.</source>
        <translation>LEERTASTE beschleunigt das Wasser.</translation>
    </message>
    <message>
        <source>Hit BACKSPACE to slow it down.</source>
        <translation>RÜCKTASTE bremst es.</translation>
    </message>
    <message>
        <source>Be Super Fast!</source>
        <translation>Seien Sie superschnell!</translation>
    </message>
    <message>
        <source>Level %1 Complete!</source>
        <translation>Level %1 geschafft!</translation>
    </message>
    <message>
        <source>Press Enter for next level</source>
        <translation>Eingabetaste für das nächste Level</translation>
    </message>
    <message>
        <source>GAME OVER. Water Leak!</source>
        <translation>SPIEL VORBEI. Wasser läuft aus!</translation>
    </message>
    <message>
        <source>Click Next to Quit.</source>
        <translation>Klicken Sie auf Weiter, um aufzuhören.</translation>
    </message>
    <message>
        <source>Press Enter to retry</source>
        <translation>Eingabetaste für einen neuen Versuch</translation>
    </message>
    <message>
        <source>WATER FLOWING! Rotate pipes quickly! Level %1</source>
        <translation>WASSER FLIESST! Schnell die Rohre drehen! Level %1</translation>
    </message>
</context>
<context>
    <name>kv::TTextResultStg</name>
    <message>
        <source>Net speed in this session&apos;s attempts</source>
        <translation>Nettogeschwindigkeit der Versuche dieser Sitzung</translation>
    </message>
    <message>
        <source>Difficult keys</source>
        <translation>Schwierige Tasten</translation>
    </message>
    <message>
        <source>Tips</source>
        <translation>Tipps</translation>
    </message>
    <message>
        <source>Export results…</source>
        <translation>Exportieren …</translation>
    </message>
    <message>
        <source>Print results</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print diploma</source>
        <translation>Urkunde drucken</translation>
    </message>
    <message>
        <source>&amp;Review keys</source>
        <translation>Tasten &amp;wiederholen</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>&amp;Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Next</source>
        <translation>&amp;Weiter</translation>
    </message>
    <message>
        <source>Gross speed:</source>
        <translation>Bruttogeschw.:</translation>
    </message>
    <message>
        <source>Net speed:</source>
        <translation>Nettogeschw.:</translation>
    </message>
    <message>
        <source>Accuracy:</source>
        <translation>Genauigkeit:</translation>
    </message>
    <message>
        <source>Typing time:</source>
        <translation>Tippzeit:</translation>
    </message>
</context>
<context>
    <name>kv::TUnavailableDrillView</name>
    <message>
        <source>(no type)</source>
        <translation>(kein Typ)</translation>
    </message>
    <message>
        <source>This drill type cannot be previewed yet.</source>
        <translation>Für diese Art von Aufgabe gibt es noch keine Vorschau.</translation>
    </message>
</context>
<context>
    <name>kv::TWizResultView</name>
    <message>
        <source>Before the review: difficulty index %1</source>
        <translation>Vor der Wiederholung: Schwierigkeitsindex %1</translation>
    </message>
    <message>
        <source>After the review: difficulty index %1</source>
        <translation>Nach der Wiederholung: Schwierigkeitsindex %1</translation>
    </message>
</context>
<context>
    <name>kv::app::CoursePage</name>
    <message>
        <source>Course</source>
        <translation>Kurs</translation>
    </message>
    <message>
        <source>Allow Alternate keyboards (for tutors that offer them)</source>
        <translation>Andere Tastaturen zulassen (für Tutoren, die sie anbieten)</translation>
    </message>
    <message>
        <source>Course name:</source>
        <translation>Kursname:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Language:</source>
        <translation>Sprache:</translation>
    </message>
    <message>
        <source>Keyboard:</source>
        <translation>Tastatur:</translation>
    </message>
    <message>
        <source>Lesson time:</source>
        <translation>Lektionsdauer:</translation>
    </message>
    <message>
        <source>Drill repetitions</source>
        <translation>Wiederholungen der Aufgaben</translation>
    </message>
    <message>
        <source>New keys drills:</source>
        <translation>Aufgaben mit neuen Tasten:</translation>
    </message>
    <message>
        <source>Word drills:</source>
        <translation>Wortaufgaben:</translation>
    </message>
    <message>
        <source>Word drills at most:</source>
        <translation>Wortaufgaben höchstens:</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Informationen</translation>
    </message>
</context>
<context>
    <name>kv::app::CourseTreeModel</name>
    <message>
        <source>This course file read with errors:
</source>
        <translation>Diese Kursdatei wurde mit Fehlern gelesen:
</translation>
    </message>
    <message>
        <source>Not active for the current keyboard layout</source>
        <translation>Für die aktuelle Tastaturbelegung nicht aktiv</translation>
    </message>
</context>
<context>
    <name>kv::app::DrillPage</name>
    <message>
        <source>Drill</source>
        <translation>Aufgabe</translation>
    </message>
    <message>
        <source>By entering 0 (zero) this drill takes as long as required.</source>
        <translation>Mit 0 (null) dauert diese Aufgabe so lange wie nötig.</translation>
    </message>
    <message>
        <source>Type of Drill</source>
        <translation>Art der Aufgabe</translation>
    </message>
    <message>
        <source>Displayed</source>
        <translation>Angezeigt</translation>
    </message>
    <message>
        <source>Relative duration</source>
        <translation>Relative Dauer</translation>
    </message>
    <message>
        <source>Sufficiency of text for 30 WPM typist:</source>
        <translation>Textmenge reicht bei 30 Wörtern/Min. für:</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Titel:</translation>
    </message>
    <message>
        <source>Picture / page:</source>
        <translation>Bild / Seite:</translation>
    </message>
    <message>
        <source>Generate Drill</source>
        <translation>Aufgabe erzeugen</translation>
    </message>
    <message>
        <source>Repeate times:</source>
        <translation>Wiederholungen:</translation>
    </message>
    <message>
        <source>Max. repeates:</source>
        <translation>Max. Wiederholungen:</translation>
    </message>
    <message>
        <source>4 key series:</source>
        <translation>Serien mit 4 Tasten:</translation>
    </message>
    <message>
        <source>Make a drill editable</source>
        <translation>Aufgabe bearbeitbar machen</translation>
    </message>
    <message>
        <source>Update Review Data</source>
        <translation>Wiederholungsdaten aktualisieren</translation>
    </message>
    <message>
        <source>Highlighted keys</source>
        <translation>Hervorgehobene Tasten</translation>
    </message>
    <message>
        <source>Enter</source>
        <translation>Eingabe</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Leertaste</translation>
    </message>
    <message>
        <source>New Keys</source>
        <translation>Neue Tasten</translation>
    </message>
    <message>
        <source>Other keys:</source>
        <translation>Andere Tasten:</translation>
    </message>
    <message>
        <source>Interaction</source>
        <translation>Interaktion</translation>
    </message>
    <message>
        <source>User must press once each displayed key </source>
        <translation>Jede angezeigte Taste einmal drücken </translation>
    </message>
    <message>
        <source>User must press Space after reading message:</source>
        <translation>Nach dem Lesen der Nachricht die Leertaste drücken:</translation>
    </message>
    <message>
        <source>The new keys:</source>
        <translation>Die neuen Tasten:</translation>
    </message>
    <message>
        <source>Advanced Goal Settings</source>
        <translation>Erweiterte Zieleinstellungen</translation>
    </message>
    <message>
        <source>Accuracy adjustment:</source>
        <translation>Anpassung der Genauigkeit:</translation>
    </message>
    <message>
        <source>Speed: min, med,med2,max (CPM)</source>
        <translation>Tempo: min, mittel, mittel2, max (Anschläge/Min.)</translation>
    </message>
    <message>
        <source>Lesson Objective:</source>
        <translation>Lernziel:</translation>
    </message>
    <message>
        <source>Edit Drill</source>
        <translation>Aufgabe bearbeiten</translation>
    </message>
    <message>
        <source>This drill type cannot be edited by this KVEditor version!</source>
        <translation>Diese Art von Aufgabe kann mit dieser Version von KVEditor nicht bearbeitet werden!</translation>
    </message>
    <message>
        <source>Review Wizard allows students to revise their difficult keys.
Generated drills are based on text material of this course.
Please click Update Review Data to scan for new material!</source>
        <translation>Mit dem Wiederholungsassistenten üben Lernende ihre schwierigen Tasten.
Die erzeugten Aufgaben beruhen auf dem Textmaterial dieses Kurses.
Klicken Sie auf „Wiederholungsdaten aktualisieren“, um neues Material zu erfassen!</translation>
    </message>
    <message>
        <source>Do you want to update Review Database now?</source>
        <translation>Möchten Sie die Wiederholungsdatenbank jetzt aktualisieren?</translation>
    </message>
    <message>
        <source>This game drill will use the following studied keys:
</source>
        <translation>Dieses Spiel verwendet die folgenden gelernten Tasten:
</translation>
    </message>
    <message>
        <source>This drill will allow student to take a free typing test</source>
        <translation>Mit dieser Aufgabe schreiben Lernende einen freien Schreibtest</translation>
    </message>
    <message>
        <source>The key material is created dynamically for keys: 
</source>
        <translation>Das Tastenmaterial wird für diese Tasten laufend erzeugt: 
</translation>
    </message>
    <message>
        <source>Words for this drill are taken from Review Data for keys: 
</source>
        <translation>Die Wörter dieser Aufgabe stammen aus den Wiederholungsdaten für die Tasten: 
</translation>
    </message>
    <message>
        <source>The simple key material is created for keys
</source>
        <translation>Das einfache Tastenmaterial wird erzeugt für die Tasten
</translation>
    </message>
    <message>
        <source>This drill does not have an editable text currently, please click Make Editable button.</source>
        <translation>Diese Aufgabe hat zurzeit keinen bearbeitbaren Text; bitte klicken Sie auf „Aufgabe bearbeitbar machen“.</translation>
    </message>
    <message>
        <source>Also used by drills %1</source>
        <translation>Auch von den Aufgaben %1 verwendet</translation>
    </message>
    <message>
        <source>Text file %1 is not used.
</source>
        <translation>Die Textdatei %1 wird nicht verwendet.
</translation>
    </message>
    <message>
        <source>New Drill Text</source>
        <translation>Neuer Aufgabentext</translation>
    </message>
    <message>
        <source>Text file %1 does not exist yet.
Do you want to create a file for this drill now?</source>
        <translation>Die Textdatei %1 gibt es noch nicht.
Möchten Sie jetzt eine Datei für diese Aufgabe anlegen?</translation>
    </message>
    <message>
        <source>File %1 write error: %2</source>
        <translation>Fehler beim Schreiben der Datei %1: %2</translation>
    </message>
    <message>
        <source>Note: The pressed key cannot be entered into this drill because it does not belong to new/studied keys!</source>
        <translation>Hinweis: Die gedrückte Taste kann in diese Aufgabe nicht eingegeben werden, da sie nicht zu den neuen oder gelernten Tasten gehört!</translation>
    </message>
    <message>
        <source>Do you want to update Review Wizard Data now?</source>
        <translation>Möchten Sie die Daten des Wiederholungsassistenten jetzt aktualisieren?</translation>
    </message>
    <message>
        <source>The drill was closed meanwhile; nothing was changed.</source>
        <translation>Die Aufgabe wurde inzwischen geschlossen; nichts wurde geändert.</translation>
    </message>
    <message>
        <source>Another command is running</source>
        <translation>Ein anderer Befehl läuft gerade</translation>
    </message>
    <message>
        <source>Field 4 was &quot;%1&quot;; the text is now in %2. Save the course to keep it.</source>
        <translation>Feld 4 war „%1“; der Text steht jetzt in %2. Speichern Sie den Kurs, um das zu behalten.</translation>
    </message>
</context>
<context>
    <name>kv::app::ExercisePage</name>
    <message>
        <source>Exercise</source>
        <translation>Übung</translation>
    </message>
    <message>
        <source>Exercise title:</source>
        <translation>Titel der Übung:</translation>
    </message>
    <message>
        <source>Notes:</source>
        <translation>Notizen:</translation>
    </message>
    <message>
        <source>Keys introduced in this exercise</source>
        <translation>In dieser Übung eingeführte Tasten</translation>
    </message>
    <message>
        <source>Add Keys</source>
        <translation>Tasten hinzufügen</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Bearbeiten</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Please add more exercises into this lesson before adjusting the exercise durations.
The sum of exercise durations need to match the actual duration of this lesson.</source>
        <translation>Bitte fügen Sie dieser Lektion weitere Übungen hinzu, bevor Sie die Dauer der Übungen anpassen.
Die Summe der Übungsdauern muss der Dauer dieser Lektion entsprechen.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Exercise Duration</source>
        <translation>Dauer der Übung</translation>
    </message>
</context>
<context>
    <name>kv::app::LessonPage</name>
    <message>
        <source>Lesson</source>
        <translation>Lektion</translation>
    </message>
    <message>
        <source>Lesson name:</source>
        <translation>Name der Lektion:</translation>
    </message>
    <message>
        <source>Keys introduced in this lesson</source>
        <translation>In dieser Lektion eingeführte Tasten</translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid integer value</source>
        <translation>„%1“ ist keine gültige ganze Zahl</translation>
    </message>
    <message>
        <source>Lesson Duration</source>
        <translation>Dauer der Lektion</translation>
    </message>
</context>
<context>
    <name>kv::app::PreviewSession</name>
    <message>
        <source>%1 not found!</source>
        <translation>%1 nicht gefunden!</translation>
    </message>
    <message>
        <source>Preview: %1</source>
        <translation>Vorschau: %1</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Editor Preview</source>
        <translation>Vorschau im Editor</translation>
    </message>
    <message>
        <source>Type with the course&apos;s layout (%1)</source>
        <translation>Mit der Belegung des Kurses tippen (%1)</translation>
    </message>
    <message>
        <source>layout %1</source>
        <translation>Belegung %1</translation>
    </message>
    <message>
        <source>desktop layout %1</source>
        <translation>Belegung des Desktops %1</translation>
    </message>
    <message>
        <source>Switch Num Lock on: this course is typed on the number pad.</source>
        <translation>Schalten Sie die Num-Taste ein: Dieser Kurs wird auf dem Ziffernblock getippt.</translation>
    </message>
</context>
<context>
    <name>kv::app::ResultsFilterDialog</name>
    <message>
        <source>&amp;From:</source>
        <translation>&amp;Von:</translation>
    </message>
    <message>
        <source>&amp;To:</source>
        <translation>&amp;Bis:</translation>
    </message>
    <message>
        <source>All courses</source>
        <translation>Alle Kurse</translation>
    </message>
    <message>
        <source>&amp;Course:</source>
        <translation>&amp;Kurs:</translation>
    </message>
</context>
<context>
    <name>kv::app::ResultsReportMenu</name>
    <message>
        <source>Results Report</source>
        <translation>Ergebnisbericht</translation>
    </message>
    <message>
        <source>Profile:</source>
        <translation>Profil:</translation>
    </message>
    <message>
        <source>There are no profiles in %1.</source>
        <translation>In %1 gibt es keine Profile.</translation>
    </message>
    <message>
        <source>Cannot open the profile %1: %2</source>
        <translation>Das Profil %1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Printing and saving as PDF are switched off for this installation.</source>
        <translation>Drucken und Speichern als PDF sind für diese Installation abgeschaltet.</translation>
    </message>
    <message>
        <source>R&amp;esults Report...</source>
        <translation>&amp;Ergebnisbericht …</translation>
    </message>
</context>
<context>
    <name>kv::app::TAboutBox</name>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>About Qt</source>
        <translation>Über Qt</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>kv::app::TKeyboardWindow</name>
    <message>
        <source>Active Keyboard: </source>
        <translation>Aktive Tastatur: </translation>
    </message>
</context>
<context>
    <name>kv::app::TMyMsgForm</name>
    <message>
        <source>Processing database, please wait...</source>
        <translation>Datenbank wird verarbeitet, bitte warten …</translation>
    </message>
    <message>
        <source>Loading Courses</source>
        <translation>Kurse werden geladen</translation>
    </message>
</context>
<context>
    <name>kv::app::TNewKeysForm1</name>
    <message>
        <source>All Keyboards (recommended)</source>
        <translation>Alle Tastaturen (empfohlen)</translation>
    </message>
    <message>
        <source>QWERTY Keyboard</source>
        <translation>QWERTY-Tastatur</translation>
    </message>
    <message>
        <source>QWERTZ Keyboard</source>
        <translation>QWERTZ-Tastatur</translation>
    </message>
    <message>
        <source>AZERTY Keyboard</source>
        <translation>AZERTY-Tastatur</translation>
    </message>
    <message>
        <source>DVORAK Keyboard</source>
        <translation>Dvorak-Tastatur</translation>
    </message>
    <message>
        <source>Introduced Keys</source>
        <translation>Eingeführte Tasten</translation>
    </message>
    <message>
        <source>Please enter the keys to be taught in this exercise. There can be one or more keys (or Capital keys), however usually the key pairs are used. You can also choose whether keys are studied with all keyboards. </source>
        <translation>Geben Sie die Tasten ein, die in dieser Übung gelernt werden. Das können eine oder mehrere Tasten sein (auch Großbuchstaben), meist sind es aber Tastenpaare. Sie können auch wählen, ob die Tasten mit allen Tastaturen gelernt werden.</translation>
    </message>
    <message>
        <source>New Keys:</source>
        <translation>Neue Tasten:</translation>
    </message>
    <message>
        <source>Layout:</source>
        <translation>Belegung:</translation>
    </message>
    <message>
        <source>Note: Pressing OK causes a whole course to be saved!</source>
        <translation>Hinweis: Mit OK wird der ganze Kurs gespeichert!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>kv::app::TReviewGenerator</name>
    <message>
        <source>Verify Study Material</source>
        <translation>Lernmaterial prüfen</translation>
    </message>
    <message>
        <source>Course:</source>
        <translation>Kurs:</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Bitte warten …</translation>
    </message>
    <message>
        <source>Test Log </source>
        <translation>Prüfprotokoll </translation>
    </message>
    <message>
        <source>All lines</source>
        <translation>Alle Zeilen</translation>
    </message>
    <message>
        <source>Errors only</source>
        <translation>Nur Fehler</translation>
    </message>
    <message>
        <source>Words the course&apos;s layout cannot type</source>
        <translation>Wörter, die mit der Belegung des Kurses nicht tippbar sind</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Save Log</source>
        <translation>Protokoll speichern</translation>
    </message>
    <message>
        <source>Review Wizard Generator</source>
        <translation>Wiederholungsassistent erstellen</translation>
    </message>
    <message>
        <source>Verifying ...</source>
        <translation>Prüfung läuft …</translation>
    </message>
    <message>
        <source>Verifying %1</source>
        <translation>Prüfe %1</translation>
    </message>
    <message>
        <source>Completed. Click Close to Exit</source>
        <translation>Fertig. Klicken Sie auf „Schließen“, um das Fenster zu schließen</translation>
    </message>
    <message>
        <source>Cancelled</source>
        <translation>Abgebrochen</translation>
    </message>
    <message>
        <source>Save LOG File</source>
        <translation>Protokolldatei speichern</translation>
    </message>
    <message>
        <source>Text files (*.txt *.TXT)</source>
        <translation>Textdateien (*.txt *.TXT)</translation>
    </message>
    <message>
        <source>The log could not be saved to %1:
%2</source>
        <translation>Das Protokoll konnte nicht nach %1 gespeichert werden:
%2</translation>
    </message>
</context>
<context>
    <name>kv::app::TTheSettingsDlg</name>
    <message>
        <source>Keyboard Layout Settings</source>
        <translation>Einstellungen der Tastaturbelegung</translation>
    </message>
    <message>
        <source>Please choose the keyboard for which you are adjusting or creating the study material. Please note, that this selection affects how the certain courses will appear. For easy editing, it is recommended that your desktop&apos;s keyboard layout matches the selection.</source>
        <translation>Bitte wählen Sie die Tastatur, für die Sie das Lernmaterial anpassen oder erstellen. Beachten Sie, dass diese Wahl bestimmt, wie manche Kurse erscheinen. Am einfachsten bearbeiten Sie, wenn die Tastaturbelegung Ihres Desktops mit der Wahl übereinstimmt.</translation>
    </message>
    <message>
        <source>Keyboard Layout</source>
        <translation>Tastaturbelegung</translation>
    </message>
    <message>
        <source>Detect Keyboard automatically (recommended)</source>
        <translation>Tastatur automatisch erkennen (empfohlen)</translation>
    </message>
    <message>
        <source>Choose Keyboard Manually</source>
        <translation>Tastatur von Hand wählen</translation>
    </message>
    <message>
        <source>Locked settings are set by the installation&apos;s policy.</source>
        <translation>Gesperrte Einstellungen legt die Richtlinie der Installation fest.</translation>
    </message>
    <message>
        <source>Active Language</source>
        <translation>Aktive Sprache</translation>
    </message>
    <message>
        <source>Display all courses in Editor</source>
        <translation>Alle Kurse im Editor anzeigen</translation>
    </message>
    <message>
        <source>Display only courses in</source>
        <translation>Nur Kurse anzeigen in</translation>
    </message>
    <message>
        <source>This language is also used as a default for new courses.</source>
        <translation>Diese Sprache ist auch die Vorgabe für neue Kurse.</translation>
    </message>
    <message>
        <source>User interface language</source>
        <translation>Sprache der Oberfläche</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
</TS>
