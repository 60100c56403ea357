#pragma once

#include "engine/SqlText.h"
#include "engine/TableSchema.h"

#include <QString>

namespace tarnbeck::Condition {

// Compiles a filter condition to SQL with bound values. The language:
//   condition := term { OR term }        term := factor { AND factor }
//   factor    := NOT factor | ( condition ) | field op literal
//   op        := = | <> | != | < | > | <= | >=
//   literal   := 'text with '' for a quote' | number
// Field names are matched without regard to case; a date or date-time field takes its literal
// as a date ("2026-12-13", "12/13/2026") or a date and time ("2026-12-13 08:30:00").
// Throws an engine error for a syntax error or an unknown field.
SqlText::Fragment compile(const QString& text, const TableSchema& schema);

// A value as a literal of the language: between single quotes, each quote inside doubled.
QString quoted(const QString& value);

// "field = 'value'", the value quoted.
QString equals(const QString& field, const QString& value);

} // namespace tarnbeck::Condition
