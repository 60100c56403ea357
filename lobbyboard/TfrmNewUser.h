#pragma once

#include "shared/RosterRules.h"

#include <QDialog>
#include <array>

class QLineEdit;
class QPushButton;
class QWidget;

namespace tarnbeck {

class Prompter;
class Table;

// The "Adding New Name ..." window: one person on the first page, then as many batches of five as
// the receptionist likes on the second. Each person becomes a roster row of their own, stored at
// once; a row that the roster refuses ends the window, leaving the rows stored before it.
class TfrmNewUser final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int BatchRows = 5;
    static constexpr int NameLength = RosterRules::NameLength;
    static constexpr int LoginLength = RosterRules::LoginLength;
    static constexpr int DeptLength = RosterRules::DepartmentLength;

    TfrmNewUser(Table& roster, Prompter& prompter, QWidget* parent = nullptr);

    // The size of the window at the screen's logical resolution.
    static QSize sizeFor(qreal logicalDotsPerInch);

    void AddTheEmployee();
    void AddMoreNames();
    // Stores one person from a row of boxes; false (the window then closes) when the roster refused it.
    bool ProcessTheUser(QLineEdit* name, QLineEdit* login, QLineEdit* dept);
    // Row `row` (0 to 4) of the five-row page: stored, skipped silently, or skipped with its message.
    // False when storing failed and the rest of the batch is dropped.
    bool DoUser(int row);
    bool DoUser1() { return DoUser(0); }
    bool DoUser2() { return DoUser(1); }
    bool DoUser3() { return DoUser(2); }
    bool DoUser4() { return DoUser(3); }
    bool DoUser5() { return DoUser(4); }
    void ClearTheBoxes();
    void BitBtn1Click() { AddTheEmployee(); }
    void BitBtn2Click() { close(); }
    void BitBtn3Click();
    void BitBtn4Click() { close(); }

    QLineEdit* empname() const { return m_empname; }
    QLineEdit* emplogon() const { return m_emplogon; }
    QLineEdit* empDept() const { return m_empDept; }
    QLineEdit* empPhone() const { return m_empPhone; }
    // Edit1 ... Edit15 in reading order: Edit(1) is the first row's name box.
    QLineEdit* Edit(int number) const { return m_edits.at(std::size_t(number - 1)); }
    QWidget* Panel1() const { return m_Panel1; }
    QPushButton* BitBtn1() const { return m_BitBtn1; }
    QPushButton* BitBtn2() const { return m_BitBtn2; }
    QPushButton* BitBtn3() const { return m_BitBtn3; }
    QPushButton* BitBtn4() const { return m_BitBtn4; }
    bool IgnoreNextEnter = false;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSinglePage();
    QWidget* buildBatchPage();
    QLineEdit* makeBox(QWidget* parent, int maxLength, bool login);
    // Where Enter (and Tab) go from `box`; nullptr: nowhere.
    QWidget* nextInChain(QObject* box) const;
    void keyReleased(QLineEdit* box, int key);
    // A new roster row from the texts typed; false, with nothing stored, when the roster refused it.
    bool storePerson(const QString& name, const QString& login, const QString& dept, const QString& phone = {});

    Table& m_roster;
    Prompter& m_prompter;
    QWidget* m_singlePage = nullptr;
    QWidget* m_Panel1 = nullptr;
    QLineEdit* m_empname = nullptr;
    QLineEdit* m_emplogon = nullptr;
    QLineEdit* m_empDept = nullptr;
    QLineEdit* m_empPhone = nullptr;
    std::array<QLineEdit*, 3 * BatchRows> m_edits{};
    QPushButton* m_BitBtn1 = nullptr;
    QPushButton* m_BitBtn2 = nullptr;
    QPushButton* m_BitBtn3 = nullptr;
    QPushButton* m_BitBtn4 = nullptr;
};

} // namespace tarnbeck
