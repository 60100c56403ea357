#pragma once

#include <QImage>
#include <QJsonObject>
#include <QRectF>
#include <QString>

namespace tarnbeck::test {

// Reads the files the programs write with independent tools, as a user's other programs would.

// The text of a PDF file, laid out as on the page (pdftotext -layout); pages split by '\f'.
QString pdfText(const QString& pdfFile);
// What pdfinfo says of a PDF file: "Pages", "Page size" ...
QString pdfInfo(const QString& pdfFile, const QString& key);

// The first page of a PDF as pdftoppm draws it, in grey, at `dotsPerInch`; a null image when it cannot.
QImage pdfPageImage(const QString& pdfFile, int dotsPerInch);
// Where the first line of text holding `text` lies on the first page of a PDF, in points from the
// page's top left (pdftotext -bbox-layout); an empty rectangle when no line holds it.
QRectF pdfLineBox(const QString& pdfFile, const QString& text);

// A workbook as a spreadsheet reader (openpyxl) sees it: {"sheets": [names], "dimensions": "A1:G5",
// "rows": [[cell, ...], ...], "formats": [[number format, ...], ...]}; dates and times as ISO text,
// empty cells as null. An empty object when the file cannot be read.
QJsonObject readWorkbook(const QString& xlsxFile);

} // namespace tarnbeck::test
