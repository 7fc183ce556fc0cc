#pragma once
// The text file of a text, word or key drill as the editing area shows it and as the drill
// engine reads it. Pure functions, shared by the drill page, Save All Changes and the making of
// an editable drill (kvtool too, so they live below the windows).
#include "TextCodec.h"

#include <QString>
#include <QStringList>

namespace kv::app {

// A source notice: in the file the line starts with the marker, in the editing area with the
// display prefix.
inline const QString kSourceMarker = QStringLiteral("\"\u00A4|w\"");
inline const QString kSourcePrefix = QStringLiteral("(C) ");

// A drill text as read from its file.
struct DrillTextFile {
    bool exists = false;
    // Leading lines that begin with "$": not shown, written back in front unchanged.
    QStringList head;
    // The rest, one entry per line, as stored (markers included).
    QStringList lines;
    TextEncoding encoding = TextEncoding::CodePage;
    bool hadBom = false;
};

// Reads path; a missing file answers exists = false and true. False with *error when the file
// is there but cannot be read.
bool ReadDrillText(const QString &path, DrillTextFile *out, QString *error = nullptr);

// File lines -> editing area lines (marker -> display prefix), and back without normalising.
QStringList ShowDrillLines(const QStringList &fileLines);

// The lines that go to the file, from the lines of the editing area: single blanks between
// words; one trailing blank that joins a wrapped line to the next, except after a hyphen,
// before a line that begins with one, and (KEY2) after "$loop$"; none at all in a text that
// does not wrap; lines left empty at the end dropped; "(empty file)" for a text with nothing
// left; the display prefix turned into the marker.
QStringList NormaliseDrillLines(const QStringList &shown, bool key2, bool wraps);

// Writes head + lines with CR LF through the atomic writer, in the encoding the file was read
// in (a new file: the code page, else UTF-8 with a mark when a character does not fit).
bool WriteDrillText(const QString &path, const QStringList &lines, const DrillTextFile &read,
                    QString *error = nullptr);

} // namespace kv::app
