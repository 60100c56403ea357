/*
 * Builds the fixed-size About dialog: an icon, the program name and version, a help address, a
 * rule, and two memory figures read as text from the given SystemMemory once, at construction. The
 * labels that tests or callers may read are kept as members for the header's accessors, and OK
 * accepts the dialog.
 */
#include "lobbyboard/TfrmAboutBox.h"

#include "shared/BoardTexts.h"
#include "shared/Version.h"
#include "widgets/ApplicationIdentity.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnbeck {

TfrmAboutBox::TfrmAboutBox(const SystemMemory& memory, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TfrmAboutBox"));
    setWindowTitle(QStringLiteral("About 'Tarnbeck'"));
    // A fixed box without the title bar's buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto* icon = new QLabel(this);
    icon->setPixmap(applicationIcon().pixmap(48, 48));
    auto* program = new QLabel(QStringLiteral("Program:   Tarnbeck"), this);
    m_version = new QLabel(QString::fromLatin1(TarnbeckVersion), this);
    auto* address = new QLabel(board::helpAddress(QStringLiteral("man lobbyboard")), this);
    // The address is drawn like a link only when hasMakerAddress says there is one; either way it
    // is selectable text and not clickable.
    if (board::hasMakerAddress()) {
        address->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline"));
    }
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    m_memory = new QLabel(memory.totalText(), this);
    m_resources = new QLabel(memory.freeText(), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setDefault(true); // Enter and Escape both close the box
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* grid = new QGridLayout;
    // The icon spans rows 0 to 2 in column 0, the texts sit in columns 1 and 2, and the rule spans
    // all three columns on row 3.
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(program, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 1, 1);
    grid->addWidget(m_version, 1, 2);
    grid->addWidget(address, 2, 1, 1, 2);
    grid->addWidget(rule, 3, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Available Memory:"), this), 4, 1);
    grid->addWidget(m_memory, 4, 2);
    grid->addWidget(new QLabel(QStringLiteral("Resources:"), this), 5, 1);
    grid->addWidget(m_resources, 5, 2);
    grid->setHorizontalSpacing(12);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_ok, 0, Qt::AlignHCenter);
    // SetFixedSize pins the dialog to its layout's size hint, so it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace tarnbeck
