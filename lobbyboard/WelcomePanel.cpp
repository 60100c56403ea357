/*
 * Builds the cream welcome panel: a large "Welcome !" heading, then one wrapping rich-text label
 * per instruction line inside a scroll area, and a fixed-size Close button below it. Each line's
 * plain text passes through lineHtml, which colours it by whether it is a heading and turns
 * bracketed words into blue underlined labels, with [Logs] alone becoming a link. Activating that
 * link calls the panel's logsClicked callback when one is set. The Close button is only created
 * and placed here, so whoever shows the panel connects it.
 */
#include "lobbyboard/WelcomePanel.h"

#include "shared/BoardTexts.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tarnbeck {

namespace {

// Headings are red, the other lines purple; [words] are blue underlined labels, and only
// [Logs] is a link.
QString lineHtml(const QString& text, bool heading)
{
    // Escaping comes first so texts such as <Enter> show literally; escaping leaves square
    // brackets alone, so the replacements below still find them.
    QString html = text.toHtmlEscaped();
    // [Logs] is replaced before the general pattern runs: once it is an anchor it has no brackets
    // left, so the label pattern cannot wrap it in a span as well.
    html.replace(QStringLiteral("[Logs]"),
                 QStringLiteral("<a href='logs' style='color:blue;text-decoration:underline'>Logs</a>"));
    // Matches a bracketed run of one or more characters other than ']', so "[]" stays as it is;
    // static, so it is compiled once. Example: "Click [Tools] and [Logs]" ends as "Click <span
    // …>Tools</span> and <a href='logs' …>Logs</a>".
    static const QRegularExpression label(QStringLiteral("\\[([^\\]]+)\\]"));
    html.replace(label, QStringLiteral("<span style='color:blue;text-decoration:underline'>\\1</span>"));
    return QStringLiteral("<span style='color:%1'>%2</span>")
        .arg(heading ? QStringLiteral("red") : QStringLiteral("purple"), html);
}

// One instruction as a UTF-8 literal; heading picks red over purple in lineHtml.
struct Line
{
    const char* text;
    bool heading;
};

// The first line points at the maker's online demo, or at the manual page when the build names no site.
QString firstLine()
{
    return board::hasMakerAddress()
               ? QStringLiteral("( We highly recommend viewing our short animated online demo first )")
               : QStringLiteral("( For more help see the manual page:  man lobbyboard )");
}

// Shown in this order after firstLine; the heading flag alone sets the colour, while the numbering
// and lettering are part of each text.
const Line lines[] = {
    {"1.  First, add each employee to the program !", true},
    {"a)  Click [Add / Remove Names] and [Add Names] on the menu bar", false},
    {"1.  Enter the name that will be displayed in the list (example: Mary Smith)", false},
    {"2.  Enter their network login name  (example: MSMITH)", false},
    {"3.  Enter a department or group for this employee (optional)", false},
    {"2.  Let's check an individual \"out\" (normally users will change their own status)", true},
    {"a)  Click your RIGHT mouse button on any individual's name.  Now select an event.", false},
    {"3.  Let's customize the event titles (Lunch, Vacation, etc.)", true},
    {"a)  Click  [Tools] and [Event Titles] on the menu bar  (be sure to leave the first event as \"In\").", false},
    {"4.  Let's view all of the users in a single department", true},
    {"a)  Click twice on any [department] (in the last column) and it will display only individuals in that "
     "department !",
     false},
    {"b)  Double click in the 'Department' column again to  [show everyone!]", false},
    {"5.  Let's try some other features", true},
    {"a)  Click  [Views] on the menu bar.  Try clicking on the different selections", false},
    {"b)  Let's click [Tools] and [Logs] .  As the program is used you will see entries accumulate here.   I recommend "
     "emptying this every month.  It can grow to be enormous!",
     false},
    {"c)  Try clicking [Search] or press your [F4] key.  Enter a few letters of the name to move to  that name "
     "quickly.   Press your <Enter> key when a match is found.",
     false},
    {"6.  Let's print a \"Quick Report\".", true},
    {"You can print a \"daily\" report with this feature !", false},
    {"a)  Click [Tools] and  [Quick List Report] on the menu bar at the top.", false},
    {"7.  Change the way the columns are displayed !", true},
    {"Hold down the left mouse button on the column title at the top of the column you wish to move.  Drag it to the "
     "the desired location!",
     false},
};

} // namespace

WelcomePanel::WelcomePanel(QWidget* parent) : QWidget(parent), m_close(new QPushButton(QStringLiteral("Close"), this))
{
    setObjectName(QStringLiteral("pnlInstructions"));
    // Without auto-fill, the palette's Window colour would not be painted behind the panel.
    setAutoFillBackground(true);
    QPalette cream = palette();
    cream.setColor(QPalette::Window, QColor(255, 251, 240));
    setPalette(cream);

    QFont font(QStringLiteral("Arial"), 8);
    font.setBold(true);
    // The texts scroll on a screen too small for all of them; the Close button stays in view.
    auto* scroller = new QScrollArea(this);
    scroller->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, so the word-wrapped labels wrap to it; with
    // the horizontal bar off, long lines wrap instead of scrolling sideways.
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* texts = new QWidget(scroller);
    // Neither the texts widget nor the viewport paints its own background, so the panel's cream
    // shows through behind the labels.
    texts->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(texts);
    auto* welcome = new QLabel(QStringLiteral("Welcome !"), texts);
    QFont large = font;
    large.setPointSize(14);
    welcome->setFont(large);
    welcome->setStyleSheet(QStringLiteral("color: purple"));
    layout->addWidget(welcome);
    // The first line is kept out of lines because its text depends on board::hasMakerAddress; it
    // is never a heading.
    QList<std::pair<QString, bool>> shown = {{firstLine(), false}};
    for (const Line& line : lines) {
        shown.append({QString::fromUtf8(line.text), line.heading});
    }
    for (const auto& [text, heading] : shown) {
        auto* label = new QLabel(lineHtml(text, heading), texts);
        label->setFont(font);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        // Every label is connected, but only the one holding [Logs] has an anchor to activate; the
        // href is ignored, and an unset logsClicked does nothing.
        connect(label, &QLabel::linkActivated, this, [this] {
            if (logsClicked) {
                logsClicked();
            }
        });
        layout->addWidget(label);
    }
    // The stretch keeps the labels packed at the top when the viewport is taller than they are.
    layout->addStretch();
    scroller->setWidget(texts);
    auto* panel = new QVBoxLayout(this);
    // Stretch 1 gives the scroll area all spare height, so the Close button keeps its fixed 120 by
    // 28 size, centred beneath it.
    panel->addWidget(scroller, 1);
    m_close->setFixedSize(120, 28);
    panel->addWidget(m_close, 0, Qt::AlignHCenter);
}

} // namespace tarnbeck
