/*
 * Chooses the prompter from the environment alone: StreamPrompter when TARNBECK_UNATTENDED is set
 * to any value, else QtPrompter.
 */
#include "widgets/ProgramPrompter.h"

#include "widgets/QtPrompter.h"
#include "widgets/StreamPrompter.h"

namespace tarnbeck {

std::unique_ptr<Prompter> makeProgramPrompter(const QString& caption)
{
    if (qEnvironmentVariableIsSet("TARNBECK_UNATTENDED")) {
        return std::make_unique<StreamPrompter>();
    }
    return std::make_unique<QtPrompter>(nullptr, caption);
}

} // namespace tarnbeck
