#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QVariant>

namespace tarnbeck {

// A value exactly as a table file holds it: its storage class and its bytes. A row's place in an
// order is compared as stored with other stored values, never after passing through the field's
// type, so text longer than its field, bytes that are not UTF-8, a NUL or a blob keep their place.
struct StoredValue
{
    enum class Kind
    {
        Null,
        Integer,
        Real,
        Text,
        Blob
    };

    Kind kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // Text (as stored, not necessarily UTF-8) and Blob

    bool isNull() const { return kind == Kind::Null; }
    // The stored form of a value that this program writes (text as UTF-8).
    static StoredValue fromVariant(const QVariant& value);
    // A parameter that binds exactly this stored value.
    QVariant toParameter() const { return QVariant::fromValue(*this); }
};

} // namespace tarnbeck

Q_DECLARE_METATYPE(tarnbeck::StoredValue)
