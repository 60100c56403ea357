/*
 * Serves the office's board to the web server from a roster and a titles table held open in one
 * database. A QTimer calls check: it refreshes both tables, and when either changed it empties the
 * per-view cache of lobby JSON and emits changed. Every tenth check also looks for a repair
 * marker. Any failure, or a marker that is found, goes through letGo, which disconnects the
 * database and records the reason in m_problem. A later check, or a request for rows, opens the
 * tables again. lobby builds each view's JSON at most once between changes, and keeps serving
 * cached views while the tables are let go.
 */
#include "boardweb/BoardWatch.h"

#include "shared/BoardTables.h"
#include "shared/EventTitles.h"
#include "shared/RepairMarkers.h"
#include "widgets/BoardColors.h"
#include "widgets/BoardGrid.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tarnbeck::web {

using namespace board;

namespace {

// The repair marker is looked for at every this many checks.
constexpr int RepairCheckTicks = 10;

QString viewName(BoardView::Kind kind)
{
    switch (kind) {
    case BoardView::Kind::In:
        return QStringLiteral("in");
    case BoardView::Kind::Out:
        return QStringLiteral("out");
    case BoardView::Kind::Department:
        return QStringLiteral("dept");
    case BoardView::Kind::Everyone:
        // Everyone breaks out of the switch so that it, and any kind not listed, is named
        // "everyone".
        break;
    }
    return QStringLiteral("everyone");
}

// The receptionist's column titles; the notes open no dialog on a wall.
QJsonArray columnTitles()
{
    QJsonArray titles;
    for (const GridColumn& column : BoardGrid::columns(BoardGrid::Kind::Receptionist)) {
        // Keeps only the text before the first "(" with its spacing tidied. For example, "Back at
        // (time)" becomes "Back at".
        titles.append(column.title.section(QLatin1Char('('), 0, 0).simplified());
    }
    return titles;
}

QJsonObject colors(const QString& path)
{
    // A missing or unreadable settings file falls back to the default colours. name() gives each
    // colour as "#rrggbb".
    const BoardColors chosen = BoardColors::read(path, BoardColors());
    return {{QStringLiteral("in"), chosen.HighlightBackGroundColor.name()},
            {QStringLiteral("out"), chosen.HighlightBrushColor.name()},
            {QStringLiteral("text"), chosen.HighlightFontColor.name()}};
}

} // namespace

QString viewKey(const BoardView& view)
{
    // A department's key keeps the department's spelling, so "dept:Sales" and "dept:sales" are
    // cached separately.
    return view.kind == BoardView::Kind::Department ? QStringLiteral("dept:") + view.department : viewName(view.kind);
}

BoardWatch::BoardWatch(const QString& folder, QString colorsPath, QObject* parent)
    : QObject(parent), m_folder(folder), m_colorsPath(std::move(colorsPath)), m_database(folder),
      m_roster(m_database, InOutTable), m_choices(m_database, ChoicesTable)
{
    // The roster is read in name order, through the name index.
    m_roster.setIndexName(NamesIndex);
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
}

void BoardWatch::start(int intervalMs)
{
    m_timer.setInterval(intervalMs);
    m_timer.start();
    // The first check runs at once, so the tables are opened without waiting one interval.
    check();
}

void BoardWatch::check()
{
    // The tick is counted on every check, including the ones that go on to fail.
    if (m_ticks++ % RepairCheckTicks == 0) {
        if (const QString marker = repairUnderWay(m_folder); !marker.isEmpty()) {
            letGo(QStringLiteral("A repair or upgrade of the office folder is under way (%1 is present).").arg(marker));
            return;
        }
    }
    try {
        if (!m_roster.isOpen()) {
            open();
            // A successful open empties the cache and emits changed itself, so no refresh is
            // needed on this check.
            return;
        }
        // Both refreshes are made before the test, so each table's change stamp is taken up even
        // when the other table changed.
        const bool rosterChanged = m_roster.refresh();
        const bool titlesChanged = m_choices.refresh();
        if (rosterChanged || titlesChanged) {
            // The cache is emptied before the signal, so a listener that asks for the lobby at
            // once gets rows built afresh.
            m_lobby.clear();
            emit changed();
        }
    } catch (const std::exception& failure) {
        letGo(QString::fromUtf8(failure.what()).simplified());
    }
}

void BoardWatch::open()
{
    // While let go and the marker is still there, the tables stay closed. Without a recorded
    // problem the marker is not looked for here, since check looks for it.
    if (!m_problem.isEmpty() && !repairUnderWay(m_folder).isEmpty()) {
        return;
    }
    m_roster.open();
    m_choices.open();
    // The problem is cleared only after both tables opened. If either open throws, the old reason
    // stays.
    m_problem.clear();
    m_lobby.clear();
    emit changed();
}

void BoardWatch::letGo(const QString& why)
{
    m_database.disconnect();
    // The signal is sent only when the reason changes, so a failure that repeats on every check
    // signals once.
    if (m_problem != why) {
        m_problem = why;
        emit changed();
    }
}

Rows BoardWatch::rows(const BoardView& view)
{
    if (!m_roster.isOpen()) {
        open();
    }
    // The view filters the shared roster only for this read. The plain view is put back
    // afterwards, so later refreshes and reads see every row.
    BoardListing::applyView(m_roster, view);
    Rows rows = BoardListing::read(m_roster);
    BoardListing::applyView(m_roster, BoardView());
    return rows;
}

QByteArray BoardWatch::lobby(const BoardView& view)
{
    const QString key = viewKey(view);
    if (const auto found = m_lobby.find(key); found != m_lobby.end()) {
        // A cached view is returned even while the tables are let go, which is how the last rows
        // read stay on show.
        return found->second;
    }
    try {
        const QByteArray built = buildLobby(view);
        m_lobby[key] = built;
        return built;
    } catch (const std::exception& failure) {
        letGo(QString::fromUtf8(failure.what()).simplified());
        // The fallback has no rows and is not cached, so the next request tries to build the view
        // again.
        QJsonObject empty{{QStringLiteral("view"), viewName(view.kind)},
                          {QStringLiteral("rows"), QJsonArray()},
                          {QStringLiteral("columns"), columnTitles()},
                          {QStringLiteral("colors"), colors(m_colorsPath)}};
        return QJsonDocument(empty).toJson(QJsonDocument::Compact);
    }
}

QByteArray BoardWatch::buildLobby(const BoardView& view)
{
    // The first event title is the one that means "in". Row column 1 is compared with it below.
    const QString inTitle = EventTitles::read(m_choices).constFirst();
    QStringList departments;
    for (const QStringList& row : rows(BoardView()).values) {
        // Departments come from column 5 of every row, whatever the view. Case is ignored when
        // matching, and the first spelling met is kept. For example, "Sales", "sales", "Accounts"
        // gives "Accounts", "Sales" after sorting.
        if (const QString department = row.value(5).trimmed();
            !department.isEmpty() && !departments.contains(department, Qt::CaseInsensitive)) {
            departments << department;
        }
    }
    departments.sort(Qt::CaseInsensitive);
    const Rows shown = rows(view);
    QJsonArray people;
    for (const QStringList& row : shown.values) {
        QJsonObject person;
        for (int i = 0; i < shown.keys.size(); ++i) {
            // Each value is keyed by the listing's own key for its column, and a row shorter than
            // the keys gives empty strings.
            person.insert(shown.keys.at(i), row.value(i));
        }
        person.insert(QStringLiteral("in"), row.value(1) == inTitle);
        people.append(person);
    }
    const QJsonObject lobby{
        {QStringLiteral("view"), viewName(view.kind)},
        {QStringLiteral("department"), view.department},
        {QStringLiteral("outView"), view.kind == BoardView::Kind::Out},
        {QStringLiteral("columns"), columnTitles()},
        {QStringLiteral("colors"), colors(m_colorsPath)},
        {QStringLiteral("departments"), QJsonArray::fromStringList(departments)},
        {QStringLiteral("rows"), people},
    };
    return QJsonDocument(lobby).toJson(QJsonDocument::Compact);
}

} // namespace tarnbeck::web
