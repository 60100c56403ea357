#include "engine/EngineError.h"

namespace tarnbeck {

EngineError::EngineError(const QString& message, Kind kind) : std::runtime_error(message.toStdString()), m_kind(kind) {}

} // namespace tarnbeck
