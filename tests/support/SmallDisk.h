#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace tarnbeck::test {

// A small disk of its own for a test that needs a full one: a tmpfs of a few megabytes mounted on
// a temporary folder (only root may mount; tests skip otherwise), unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(int megabytes = 8);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_whyNot.isEmpty(); }
    const QString& whyNot() const { return m_whyNot; }
    QString path() const { return m_mountPoint.path(); }

    // Takes every byte left on the disk; false when it could not.
    bool fill();

private:
    QTemporaryDir m_mountPoint;
    QString m_whyNot;
};

// Makes the temporary folders of the objects made while it lives (a TempOffice, say) on a small
// disk; the test's own temporary folder again afterwards.
class TemporaryFoldersOn
{
public:
    explicit TemporaryFoldersOn(const SmallDisk& disk);
    ~TemporaryFoldersOn();
    TemporaryFoldersOn(const TemporaryFoldersOn&) = delete;
    TemporaryFoldersOn& operator=(const TemporaryFoldersOn&) = delete;

private:
    bool m_had;
    QByteArray m_old;
};

} // namespace tarnbeck::test
