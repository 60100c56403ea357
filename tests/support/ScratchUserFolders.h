#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace tarnbeck::test {

// The user's own folders, made afresh for one test program and every program it starts: a
// configuration folder ($XDG_CONFIG_HOME) and a runtime folder ($XDG_RUNTIME_DIR). A test run
// never writes the real user's ~/.config, and windows of tests running side by side never find
// each other. Made first thing in a test program's main; gone when it ends.
class ScratchUserFolders
{
public:
    ScratchUserFolders()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
    }
    ScratchUserFolders(const ScratchUserFolders&) = delete;
    ScratchUserFolders& operator=(const ScratchUserFolders&) = delete;

private:
    QTemporaryDir m_config;
    QTemporaryDir m_runtime;
};

} // namespace tarnbeck::test
