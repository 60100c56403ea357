/*
 * Compiles a filter text such as "Status = 'Out' AND NOT (Notes <> '')" into an SQL fragment, with
 * its values as separate parameters. Each field name is checked against a table's schema. A
 * recursive-descent parser reads one token ahead: advance fills m_token, and parseOr, parseAnd,
 * parseFactor and parseComparison call down in turn, giving OR the lowest precedence and NOT the
 * highest. Every mistake throws EngineError. quoted and equals instead build SQL text with the
 * value written in, its quotes doubled.
 */
#include "engine/Condition.h"

#include "engine/EngineError.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace tarnbeck::Condition {

namespace {

// A token keeps where it starts in the text, so errors can point at it.
struct Token
{
    enum class Kind
    {
        End,
        Name,
        Text,
        Number,
        Operator,
        Open,
        Close
    };
    Kind kind = Kind::End;
    QString text;
    qsizetype position = 0;
};

class Parser
{
public:
    // The first token is read at once, so m_token always holds the next unread token. The parser
    // keeps references to the text and the schema, which must outlive it.
    Parser(const QString& text, const TableSchema& schema) : m_text(text), m_schema(schema) { advance(); }

    SqlText::Fragment parse()
    {
        if (m_token.kind == Token::Kind::End) {
            // Both an empty text and one of spaces only end here.
            fail(QStringLiteral("the condition is empty"));
        }
        SqlText::Fragment result = parseOr();
        if (m_token.kind != Token::Kind::End) {
            // Leftover tokens are refused, such as the second part of "A = 1 B".
            fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
        }
        return result;
    }

private:
    [[noreturn]] void fail(const QString& problem) const
    {
        // Positions in messages count from 1.
        throw EngineError(QStringLiteral("Syntax error in the filter \"%1\" at position %2: %3.")
                              .arg(m_text)
                              .arg(m_token.position + 1)
                              .arg(problem),
                          EngineError::Kind::Syntax);
    }

    bool isKeyword(const char* keyword) const
    {
        // Keywords are names compared ignoring case, so "and" acts as AND, and a field called AND
        // or OR cannot be named.
        return m_token.kind == Token::Kind::Name &&
               m_token.text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
    }

    void advance()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace()) {
            ++m_pos;
        }
        m_token = Token{};
        m_token.position = m_pos;
        if (m_pos >= m_text.size()) {
            return;
        }
        const QChar c = m_text.at(m_pos);
        if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = m_pos;
            while (m_pos < m_text.size() &&
                   (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_'))) {
                ++m_pos;
            }
            m_token = {Token::Kind::Name, m_text.mid(start, m_pos - start), start};
        } else if (c == QLatin1Char('\'')) {
            readText();
        } else if (c.isDigit() ||
                   (c == QLatin1Char('-') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1).isDigit())) {
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.'))) {
                ++m_pos;
            }
            m_token = {Token::Kind::Number, m_text.mid(start, m_pos - start), start};
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_token = {c == QLatin1Char('(') ? Token::Kind::Open : Token::Kind::Close, QString(c), m_pos++};
        } else {
            // Two-character operators are tried before one-character ones, so "<=" is not read as
            // "<" followed by "=".
            static const QStringList operators = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                                  QStringLiteral(">="), QStringLiteral("="),  QStringLiteral("<"),
                                                  QStringLiteral(">")};
            for (const QString& op : operators) {
                if (QStringView(m_text).mid(m_pos).startsWith(op)) {
                    m_token = {Token::Kind::Operator, op, m_pos};
                    m_pos += op.size();
                    return;
                }
            }
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
    }

    void readText()
    {
        const qsizetype start = m_pos++;
        QString value;
        while (true) {
            if (m_pos >= m_text.size()) {
                // An unclosed quote is reported at its opening quote, not at the end of the text.
                m_token.position = start;
                fail(QStringLiteral("a quoted text is not closed"));
            }
            const QChar c = m_text.at(m_pos++);
            if (c != QLatin1Char('\'')) {
                value += c;
            } else if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\'')) {
                value += c;
                ++m_pos;
            } else {
                break;
            }
        }
        m_token = {Token::Kind::Text, value, start};
    }

    SqlText::Fragment parseOr()
    {
        return parseJoined("OR", [this] { return parseAnd(); });
    }
    SqlText::Fragment parseAnd()
    {
        return parseJoined("AND", [this] { return parseFactor(); });
    }

    template <typename Next> SqlText::Fragment parseJoined(const char* keyword, Next next)
    {
        SqlText::Fragment result = next();
        while (isKeyword(keyword)) {
            advance();
            const SqlText::Fragment right = next();
            // Each join is put in parentheses, so "a OR b OR c" gives "((a OR b) OR c)".
            // Parameters are appended in the order their placeholders appear.
            result.sql = QStringLiteral("(%1 %2 %3)").arg(result.sql, QLatin1String(keyword), right.sql);
            result.params += right.params;
        }
        return result;
    }

    SqlText::Fragment parseFactor()
    {
        if (isKeyword("NOT")) {
            advance();
            // NOT applies to one factor only: "NOT a = 1 AND b = 2" negates just the first
            // comparison.
            SqlText::Fragment inner = parseFactor();
            inner.sql = QStringLiteral("(NOT %1)").arg(inner.sql);
            return inner;
        }
        if (m_token.kind == Token::Kind::Open) {
            advance();
            SqlText::Fragment inner = parseOr();
            if (m_token.kind != Token::Kind::Close) {
                fail(QStringLiteral("\")\" expected"));
            }
            advance();
            return inner;
        }
        return parseComparison();
    }

    SqlText::Fragment parseComparison()
    {
        // A keyword cannot stand as a field name here.
        if (m_token.kind != Token::Kind::Name || isKeyword("AND") || isKeyword("OR")) {
            fail(QStringLiteral("a field name expected"));
        }
        const int index = m_schema.indexOf(m_token.text);
        if (index < 0) {
            throw EngineError(
                QStringLiteral("The filter \"%1\" names the field \"%2\", which the table \"%3\" does not have.")
                    .arg(m_text, m_token.text, m_schema.fileName()),
                EngineError::Kind::UnknownField);
        }
        const FieldDef& field = m_schema.field(index);
        advance();
        if (m_token.kind != Token::Kind::Operator) {
            fail(QStringLiteral("a comparison (=, <>, <, >, <=, >=) expected"));
        }
        // "!=" is turned into "<>" so that the comparison step handles a single spelling.
        const QString op = m_token.text == QLatin1String("!=") ? QStringLiteral("<>") : m_token.text;
        advance();
        if (m_token.kind != Token::Kind::Text && m_token.kind != Token::Kind::Number) {
            fail(QStringLiteral("a quoted text or a number expected"));
        }
        // Quoted texts and numbers are both accepted for any field type; literalFor decides
        // whether the literal fits the field.
        const QVariant value = literalFor(field, m_token.text);
        advance();
        return comparison(field, op, value);
    }

    QVariant literalFor(const FieldDef& field, const QString& literal) const
    {
        switch (field.type) {
        case FieldType::Text:
        case FieldType::Memo:
            // An empty quoted text becomes a null value, which the comparisons treat as "nothing".
            return literal.isEmpty() ? QVariant() : QVariant(literal);
        case FieldType::Integer:
        case FieldType::AutoInc: {
            bool ok = false;
            // For whole-number fields, "1.5" fails here, while a quoted '42' is accepted.
            const qlonglong number = literal.toLongLong(&ok);
            if (!ok) {
                fail(QStringLiteral("\"%1\" is not a whole number").arg(literal));
            }
            return number;
        }
        case FieldType::Date:
        case FieldType::DateTime: {
            if (literal.isEmpty()) {
                return {};
            }
            const QDateTime moment = parseMoment(literal);
            if (!moment.isValid()) {
                fail(QStringLiteral("\"%1\" is not a date").arg(literal));
            }
            // A Date field keeps only the day, and a DateTime field keeps the time down to
            // seconds.
            return field.type == FieldType::Date ? moment.date().toString(QStringLiteral("yyyy-MM-dd"))
                                                 : moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        }
        }
        return {};
    }

    static QDateTime parseMoment(const QString& literal)
    {
        // Date-time formats are tried before date-only ones, and a bare date means the start of
        // that day. "M/d/yyyy" puts the month first.
        static const QStringList dateTimeFormats = {
            QStringLiteral("yyyy-MM-ddTHH:mm:ss"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
            QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("M/d/yyyy H:mm:ss"), QStringLiteral("M/d/yyyy H:mm")};
        static const QStringList dateFormats = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("M/d/yyyy"),
                                                QStringLiteral("M/d/yy")};
        const QString text = literal.trimmed();
        for (const QString& format : dateTimeFormats) {
            if (QDateTime moment = QDateTime::fromString(text, format); moment.isValid()) {
                return moment;
            }
        }
        for (const QString& format : dateFormats) {
            if (const QDate date = QDate::fromString(text, format); date.isValid()) {
                return date.startOfDay();
            }
        }
        return {};
    }

    static SqlText::Fragment comparison(const FieldDef& field, const QString& op, const QVariant& value)
    {
        const QString name = SqlText::identifier(field.name);
        const bool textual = isTextual(field.type);
        if (op == QLatin1String("=")) {
            return SqlText::equals(field, value);
        }
        if (op == QLatin1String("<>")) {
            if (value.isNull()) {
                // "<> ''" keeps only the rows that are not empty.
                const SqlText::Fragment empty = SqlText::isEmpty(field);
                return {QStringLiteral("(NOT %1)").arg(empty.sql), {}};
            }
            // A row whose field is null also passes "<> value", since in SQL NULL <> x is never
            // true.
            return {QStringLiteral("(%1 IS NULL OR %1 <> ?)").arg(name), {value}};
        }
        if (textual) {
            // For text fields, a null field orders as empty text, and so does an empty literal.
            return {QStringLiteral("IFNULL(%1, '') %2 ?").arg(name, op),
                    {value.isNull() ? QVariant(QString()) : value}};
        }
        if (value.isNull()) {
            // A non-text field ordered against an empty literal matches no row.
            return {QStringLiteral("1 = 0"), {}}; // an ordering against nothing lets no row through
        }
        return {QStringLiteral("%1 %2 ?").arg(name, op), {value}};
    }

    const QString& m_text;
    const TableSchema& m_schema;
    qsizetype m_pos = 0;
    Token m_token;
};

} // namespace

SqlText::Fragment compile(const QString& text, const TableSchema& schema)
{
    // The parser is a temporary that lives only for this call, so its references to the text and
    // schema stay valid throughout.
    return Parser(text, schema).parse();
}

QString quoted(const QString& value)
{
    QString escaped = value;
    // Quotes are doubled, so O'Neil becomes 'O''Neil'.
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString equals(const QString& field, const QString& value)
{
    // The value is written into the SQL text rather than passed as a parameter, and the field name
    // is used exactly as given.
    return field + QLatin1String(" = ") + quoted(value);
}

} // namespace tarnbeck::Condition
