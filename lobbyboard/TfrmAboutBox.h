#pragma once

#include "shared/SystemMemory.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tarnbeck {

// "About 'Tarnbeck'": the icon, the program and its version, the maker's address, and the
// computer's physical memory with the share of it not in use.
class TfrmAboutBox final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAboutBox(const SystemMemory& memory, QWidget* parent = nullptr);

    QLabel& version() { return *m_version; }
    QLabel& availableMemory() { return *m_memory; }
    QLabel& resources() { return *m_resources; }
    QPushButton& okButton() { return *m_ok; }

private:
    QLabel* m_version = nullptr;
    QLabel* m_memory = nullptr;
    QLabel* m_resources = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace tarnbeck
