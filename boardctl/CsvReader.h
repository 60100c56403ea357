#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tarnbeck::ctl {

// One record of a CSV text and the line of the text it begins on (the first line is 1).
struct CsvRecord
{
    int line = 0;
    QStringList fields;
};

// What is wrong in a CSV text, by line.
struct CsvProblem
{
    int line = 0;
    QString text;
};

struct CsvText
{
    QList<CsvRecord> records; // blank lines left out
    QList<CsvProblem> problems;
};

// Reads comma-separated values as spreadsheets write them (RFC 4180): fields between double quotes
// may hold commas, line breaks and doubled quotes; lines end in CR LF or LF; a byte-order mark at the
// start is skipped. A quote that is never closed, or text after a closing quote, is a problem of
// the line its record begins on.
CsvText readCsv(const QString& text);

} // namespace tarnbeck::ctl
