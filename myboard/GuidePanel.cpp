/*
 * Lays out the quick start guide on a cream background as one horizontal row per QuickStartGuide
 * entry, styling each piece of text by the entry's kind. The Return button is created with the
 * panel, placed on the Footer row and reached through Button1().
 */
#include "myboard/GuidePanel.h"

#include "myboard/MyTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarnbeck::my {

namespace {

// Creates a parentless label; it becomes a child of the panel once its row is added to the panel's
// layout. Plain-text format keeps the guide's quotes and apostrophes from being read as markup.
QLabel* piece(const QString& text, const QString& style)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(style);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

GuidePanel::GuidePanel(QWidget* parent) : QFrame(parent), m_button1(new QPushButton(GuideReturn))
{
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);
    auto* lines = new QVBoxLayout(this);
    for (const GuideLine& line : QuickStartGuide) {
        auto* row = new QHBoxLayout;
        // Empty highlighted and after pieces are skipped, so a Step holding only before shows as
        // one purple bold piece; each trailing stretch keeps the pieces left-aligned.
        switch (line.kind) {
        case GuideLineKind::Title:
            row->addStretch();
            row->addWidget(piece(line.before, QStringLiteral("color: purple; font: bold 19px Arial")));
            row->addStretch();
            break;
        case GuideLineKind::Heading:
            row->addWidget(piece(line.before, QStringLiteral("color: red; font-weight: bold")));
            if (!line.after.isEmpty()) {
                row->addWidget(piece(line.after, QStringLiteral("color: black; font-style: italic")));
            }
            row->addStretch();
            break;
        case GuideLineKind::Step:
            row->addWidget(piece(line.before, QStringLiteral("color: purple; font-weight: bold")));
            if (!line.highlighted.isEmpty()) {
                row->addWidget(piece(line.highlighted,
                                     QStringLiteral("color: blue; font-weight: bold; text-decoration: underline")));
            }
            if (!line.after.isEmpty()) {
                row->addWidget(piece(line.after, QStringLiteral("color: purple; font-weight: bold")));
            }
            row->addStretch();
            break;
        case GuideLineKind::Footer:
            row->addWidget(piece(line.before, QString()));
            row->addStretch();
            // The stretch pushes the Return button to the right end of the footer row.
            row->addWidget(m_button1);
            break;
        }
        lines->addLayout(row);
    }
}

} // namespace tarnbeck::my
