/*
 * Maps a value that the program writes onto the storage class and bytes a table file holds for it.
 * Integers and bools become Integer, doubles Real, byte arrays Blob, and everything else UTF-8
 * Text.
 */
#include "engine/StoredValue.h"

namespace tarnbeck {

StoredValue StoredValue::fromVariant(const QVariant& value)
{
    StoredValue stored;
    // Null and invalid variants keep Kind::Null with no bytes.
    if (value.isNull() || !value.isValid()) {
        return stored;
    }
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    // A bool is stored as the integer 0 or 1.
    case QMetaType::Bool:
        stored.kind = Kind::Integer;
        stored.integer = value.toLongLong();
        break;
    case QMetaType::Double:
        stored.kind = Kind::Real;
        stored.real = value.toDouble();
        break;
    case QMetaType::QByteArray:
        stored.kind = Kind::Blob;
        stored.bytes = value.toByteArray();
        break;
    // Any other type, such as a date, is stored as its string form in UTF-8.
    default:
        stored.kind = Kind::Text;
        stored.bytes = value.toString().toUtf8();
        break;
    }
    return stored;
}

} // namespace tarnbeck
