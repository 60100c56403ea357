/*
 * Holds the individual user's program's fixed texts and the tables built from them. They cover the
 * window class names and captions used to detect another running copy, the start-up and network
 * boxes, and the status window's labels with its 24 preset return times. The message and menu
 * texts and the quick start guide's lines are here too. Texts that take a value are only declared
 * here and are built in MyTexts.cpp; box texts separate their lines with \r.
 */
#pragma once

#include "shared/BoardTexts.h"

#include <QString>

// The individual user's program's own texts, each in one place.
namespace tarnbeck::my {

inline const QString ProgramTitle = QStringLiteral("  Tarnbeck");
// The class and caption pairs identify this program's status window and the receptionist's summary
// window; MyBoard::start looks for either one to detect a copy that is already running.
inline const QString StatusWindowClass = QStringLiteral("TfrmMainMenu");
inline const QString StatusWindowCaption = QStringLiteral("  Tarnbeck");
inline const QString BoardWindowClass = QStringLiteral("TfrmSummary");
inline const QString BoardWindowCaption = QStringLiteral("  Summary");

// Start-up.
inline const QString AlreadyRunning = QStringLiteral(
    "Your Tarnbeck program may already be running!\r\rPlease check your task bar at the bottom of the screen.");
// How to end the other copy; `keys` names the three keys to press together.
QString alreadyRunningHelp(const QString& keys);
// The two spellings are kept as they stand: the status window's box uses the first, and the board
// window's box the second.
inline const QString StatusWindowKeys = QStringLiteral("CTRL + ALT + DEL");
inline const QString BoardWindowKeys = QStringLiteral("Ctrl  Alt  Del");
// Passed with NamesIndexMissing, tableMissing and notAnOfficeFolder to the folder checks in
// MyBoard::start.
inline const QString RepairRunning = QStringLiteral(
    "It appears a repair / update procedure is currently running !\r\rPlease try again in a few minutes !");
// The index file name is written into this text, unlike tableMissing, which takes the file name as
// a value.
inline const QString NamesIndexMissing = QStringLiteral(
    "In the \"individual user\" program, the index file  \"Namesidx.ind\"  is missing\r or has become corrupt!");
QString tableMissing(const QString& fileName);
QString notAnOfficeFolder(const QString& folder);
QString networkRefused();
inline const QString TablesCannotOpen = QStringLiteral(
    "In the \"individual user\" program, I cannot open the program's database tables ... please have your network "
    "administrator or consultant make absolute sure:\r\r1.  That this individual has  F-U-L-L  network rights and "
    "permissions to  ALL  of the files  in the in/out program folder!\r\r2.  That  NONE  of the files in the in/out "
    "program folder are  \"Read-Only\"!");

// Identifying the user.
inline const QString UserNameCaption = QStringLiteral("Network UserName Not Recognized !");
inline const QString UserNamePrompt = QStringLiteral("Please enter your login UserName.   Click OK if correct:");
// The person under this login is not on the roster.
QString cannotFind(const QString& login);

// Reconnecting.
inline const QString ReconnectFailed = QStringLiteral("Error in the \"Reconnect\" procedure ... please try again!");

} // namespace tarnbeck::my

// The status window.
namespace tarnbeck::my {
inline const QString BusyNotice =
    QStringLiteral("Database is busy .....  please try again  .... if error persists have Receptionist click \"Fix My "
                   "Program\" !");
inline const QString ReturnTimeHint = QStringLiteral(" Select  or type in  a return time !");
inline const QString ReturnTimeGroup = QStringLiteral(" Return Time ");
inline const QString ReturnDateGroup = QStringLiteral(" Return Date ");
inline const QString TodayLabel = QStringLiteral("Today : ");
inline const QString PostGroup = QStringLiteral("  Post A Message ");
inline const QString PostButton = QStringLiteral(" Create or View");
inline const QString RemoveButton = QStringLiteral(" Remove It ");
// The & marks the next letter as the command's keyboard mnemonic, so this shows "Exit" with x as
// its shortcut letter.
inline const QString ExitCommand = QStringLiteral("E&xit");
inline const QString EveryoneCommand = QStringLiteral("     E&veryone");
inline const QString GuideCommand = QStringLiteral("   Instructions");
inline const QString GuideReturn = QStringLiteral("Return");
inline const QString NoReturnTime = QStringLiteral("?");

// A preset return time: its button's caption and the text it stores.
struct PresetTime
{
    // The button's text: no am or pm, padded with leading spaces for some times.
    QString caption;
    // stored ends in am before noon and pm from 12:00 on. Entries run every half hour from 7:00
    // am, so entry i holds 7:00 plus 30·i minutes and belongs to RadioButton(11 + i): entry 11 is
    // 12:30 pm on RadioButton22, and entry 23 is 6:30 pm on RadioButton34.
    QString stored;
};
// RadioButton11 ... RadioButton34, in that order.
inline const PresetTime PresetTimes[24] = {
    {QStringLiteral(" 7:00"), QStringLiteral("7:00 am")},  {QStringLiteral("  7:30"), QStringLiteral("7:30 am")},
    {QStringLiteral(" 8:00"), QStringLiteral("8:00 am")},  {QStringLiteral("  8:30"), QStringLiteral("8:30 am")},
    {QStringLiteral(" 9:00"), QStringLiteral("9:00 am")},  {QStringLiteral("  9:30"), QStringLiteral("9:30 am")},
    {QStringLiteral("10:00"), QStringLiteral("10:00 am")}, {QStringLiteral("10:30"), QStringLiteral("10:30 am")},
    {QStringLiteral("11:00"), QStringLiteral("11:00 am")}, {QStringLiteral("11:30"), QStringLiteral("11:30 am")},
    {QStringLiteral("12:00"), QStringLiteral("12:00 pm")}, {QStringLiteral("12:30"), QStringLiteral("12:30 pm")},
    {QStringLiteral("1:00"), QStringLiteral("1:00 pm")},   {QStringLiteral("1:30"), QStringLiteral("1:30 pm")},
    {QStringLiteral("2:00"), QStringLiteral("2:00 pm")},   {QStringLiteral("2:30"), QStringLiteral("2:30 pm")},
    {QStringLiteral("3:00"), QStringLiteral("3:00 pm")},   {QStringLiteral("3:30"), QStringLiteral("3:30 pm")},
    {QStringLiteral("4:00"), QStringLiteral("4:00 pm")},   {QStringLiteral("4:30"), QStringLiteral("4:30 pm")},
    {QStringLiteral("5:00"), QStringLiteral("5:00 pm")},   {QStringLiteral("5:30"), QStringLiteral("5:30 pm")},
    {QStringLiteral("6:00"), QStringLiteral("6:00 pm")},   {QStringLiteral("6:30"), QStringLiteral("6:30 pm")},
};
} // namespace tarnbeck::my

// The status window's message and menu commands.
namespace tarnbeck::my {
inline const QString MemoCaption = QStringLiteral("   Enter Your Notes and Comments Here !");
inline const QString MessageSaveFailed = QStringLiteral("An error has occurred ... possibly the receptionist was "
                                                        "posting a comment at the same time!\r\rPlease try again in a "
                                                        "minute!");
// The message is on the board; only its copy in the history log of the absence failed.
inline const QString MessageSavedNotInLog =
    QStringLiteral("Your message is saved on the board.\r\rIt could not be copied into the history log of your "
                   "absence, so the log keeps the message it had.  There is no need to post it again.");
inline const QString NoCommentsToRemove = QStringLiteral("There are no comments to remove!");
inline const QString RemoveMessageQuestion = QStringLiteral(
    "Clicking back  \"In\"  will also let you remove your message.  Delete your message from the program?");
inline const QString SummaryFailed = QStringLiteral(
    "In the \"individual user\" program an error ocurred .. cannot create your Summary screen!\r\rIf error continues "
    "please have receptionist run the  \"Fix My Program\"  utility under TOOLS on the menu bar!");
} // namespace tarnbeck::my

// The quick start guide: each line's pieces, the middle one (if any) highlighted.
namespace tarnbeck::my {
// How GuidePanel lays out a line: Title centred, Heading red with an optional italic remark, Step
// purple with a blue underlined middle piece, and Footer as plain text with the Return button at
// the right.
enum class GuideLineKind
{
    Title,
    Heading,
    Step,
    Footer
};
// before, highlighted and after are shown left to right and empty pieces are left out; Title and
// Footer show only before, and Heading shows before and after.
struct GuideLine
{
    GuideLineKind kind;
    QString before;
    QString highlighted;
    QString after;
};
// Lines appear top to bottom in this order, one row each. A Step holding only before continues the
// wording of the row above, as "department in the list." does. The last line, the Footer, holds
// the Return button, and its text comes from board::helpAddress given the manual command.
inline const GuideLine QuickStartGuide[] = {
    {GuideLineKind::Title, QStringLiteral("Quick Start Guide"), {}, {}},
    {GuideLineKind::Heading, QStringLiteral("Checking  'Out'  Of  The  Office"), {}, {}},
    {GuideLineKind::Step, QStringLiteral("1.  Click an "), QStringLiteral("Event"),
     QStringLiteral("(lunch, vacation, etc.)  BEFORE  you enter any comments")},
    {GuideLineKind::Step, QStringLiteral("2.  Click one of the preset "), QStringLiteral("return times"),
     QStringLiteral("or simply type a return time into the blue box")},
    {GuideLineKind::Step, QStringLiteral("3.  Select a"), QStringLiteral("Return Date"),
     QStringLiteral("if you are not returning today")},
    {GuideLineKind::Heading, QStringLiteral("Checking  Back 'In'"), {}, {}},
    {GuideLineKind::Step, QStringLiteral("1.  Click the"), QStringLiteral("'In'"),
     QStringLiteral("event.  That's all there is to it!")},
    {GuideLineKind::Heading, QStringLiteral("Posting Comments"), {}, QStringLiteral("(optional)")},
    {GuideLineKind::Step, QStringLiteral("1.  Click the "), QStringLiteral("Create / View"),
     QStringLiteral("button to create a comment.")},
    {GuideLineKind::Step, QStringLiteral("Comments show up next to your name in the summary list."), {}, {}},
    {GuideLineKind::Step,
     QStringLiteral("2.  Double click on anyone's comment in the \"Everyone\" list to see their full comment."),
     {},
     {}},
    {GuideLineKind::Heading, QStringLiteral("Viewing Everyone's In-Out Status"), {}, {}},
    {GuideLineKind::Step, QStringLiteral("1.  Click "), QStringLiteral("Everyone"),
     QStringLiteral("on the menu bar at the top")},
    {GuideLineKind::Step, QStringLiteral("2.  You can view everyone in a particular"), QStringLiteral("department"),
     QStringLiteral("by clicking twice on any")},
    {GuideLineKind::Step, QStringLiteral("department in the list."), {}, {}},
    {GuideLineKind::Step,
     QStringLiteral("3.  Double click in the \"Department\" column again to"),
     QStringLiteral("Show Everyone"),
     {}},
    {GuideLineKind::Footer, board::helpAddress(QStringLiteral("man myboard")), {}, {}},
};
} // namespace tarnbeck::my

// Rebuilding the log's indexes.
namespace tarnbeck::my {
inline const QString RepairingIndexes = QStringLiteral("Repairing Program Indexes . . .");
} // namespace tarnbeck::my
