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
        <translation>Ergebnisse exportieren …</translation>
    </message>
    <message>
        <source>Print results</source>
        <translation>Ergebnisse drucken</translation>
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
