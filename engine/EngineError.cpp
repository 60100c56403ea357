/*
 * Builds the engine error with its kind and tells a server-unreachable error apart; any other
 * exception type answers false.
 */
#include "engine/EngineError.h"

namespace tarnbeck {

EngineError::EngineError(const QString& message, Kind kind) : std::runtime_error(message.toStdString()), m_kind(kind) {}

bool isServerUnreachable(const std::exception& error)
{
    const auto* engineError = dynamic_cast<const EngineError*>(&error);
    return engineError != nullptr && engineError->kind() == EngineError::Kind::ServerUnreachable;
}

} // namespace tarnbeck
