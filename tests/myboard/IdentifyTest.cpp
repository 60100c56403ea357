/*
 * Checks how the individual user's program finds its person at start: from the command-line
 * argument, then from the logon name, then from an answer typed into an input box. Each case sets
 * logOnName and loginArgument on the fixture, scripts the boxes it expects, and compares the table
 * bytes before and after start to show nothing was written. When a case has no shown name, start
 * must fail after the not-found box, naming the case's login key, and leave no table held.
 */
#include "myboard/MyFixture.h"
#include "myboard/MyTexts.h"
#include "shared/ProgramMustEnd.h"

using namespace tarnbeck;
using namespace tarnbeck::test;

namespace {

// The text the input box must show prefilled, and the answer typed into it.
struct InputBox
{
    QString prefilled;
    std::optional<QString> answer; // none: Cancel
};

struct IdentifyCase
{
    const char* name;
    QString logOnName;
    std::optional<QString> argument;
    std::optional<InputBox> input;
    // An empty shownName also means the not-found box is expected.
    QString shownName; // empty: not found, the program ends
    QString loginKey;  // the login key afterwards, or the login named in the not-found box
};

// GoogleTest prints each case by its name.
void PrintTo(const IdentifyCase& c, std::ostream* out)
{
    *out << c.name;
}

// In the LogOnNameOf25Characters case the box opens prefilled empty, and typing this name finds
// Long Name under its upper-cased login.
const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxy"); // 25 characters

class IdentifyTest : public MyFixture, public ::testing::WithParamInterface<IdentifyCase>
{};

TEST_P(IdentifyTest, FindsThePersonOrEndsWritingNothing)
{
    const IdentifyCase& c = GetParam();
    office.addPerson(QStringLiteral("Mary O'Hara"), QStringLiteral("MOHARA"));
    office.addPerson(QStringLiteral("Bob Smith"), QStringLiteral("BOB"));
    office.addPerson(QStringLiteral("Ann Lower"), QStringLiteral("ann"));
    office.addPerson(QStringLiteral("Long Name"), LoginNames::upperCased(longName));
    logOnName = c.logOnName;
    loginArgument = c.argument;
    if (c.input) {
        prompter.expectText("Network UserName Not Recognized !",
                            "Please enter your login UserName.   Click OK if correct:", c.input->prefilled,
                            c.input->answer);
    }
    const QString notFound = QStringLiteral("Cannot find this individual's name yet !\r\rPlease make sure  \" ") +
                             c.loginKey + QStringLiteral(" \"  has been added to the receptionist's program !");
    // The not-found box is expected only when no name should be shown.
    if (c.shownName.isEmpty()) {
        prompter.expect(ScriptedPrompter::Kind::Information, notFound);
    }
    // Snapshot of every table file, compared after start.
    const QMap<QString, QByteArray> before = tableBytes();

    board = my::MyBoard::start(services());

    EXPECT_EQ(tableBytes(), before) << "a table file was written";
    // A board exists exactly when a name is expected.
    ASSERT_EQ(bool(board), !c.shownName.isEmpty());
    if (board) {
        EXPECT_EQ(board.dm->mainTblInOut1.text(board::field::EmpName), c.shownName);
        EXPECT_EQ(board.session->identity().loginKey(), c.loginKey);
        EXPECT_TRUE(board.session->identity().identified());
    } else {
        EXPECT_FALSE(anyTableHeld());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Myboard, IdentifyTest,
    ::testing::Values(
        IdentifyCase{"ArgumentFound", "bob", "mohara", {}, "Mary O'Hara", "MOHARA"},
        IdentifyCase{"ArgumentWithTrailingBlanksTriesTheLogOnName", "bob", "mohara  ", {}, "Bob Smith", "BOB"},
        IdentifyCase{"ArgumentNotFoundTriesTheLogOnName", "bob", "nobody", {}, "Bob Smith", "BOB"},
        IdentifyCase{"LowerCaseLogOnName", "mohara", {}, {}, "Mary O'Hara", "MOHARA"},
        IdentifyCase{"LogOnNameWithBlanks", " bob ", {}, {}, "Bob Smith", " BOB "},
        IdentifyCase{"StoredLowerCaseLogonNeverFound", "ann", {}, InputBox{"ANN", "ann"}, {}, "ANN"},
        IdentifyCase{"InputTypedInLowerCase", "stranger", {}, InputBox{"STRANGER", "mohara"}, "Mary O'Hara", "MOHARA"},
        IdentifyCase{"InputCancelled", "stranger", {}, InputBox{"STRANGER", std::nullopt}, {}, "STRANGER"},
        IdentifyCase{"InputNotFound", "stranger ", {}, InputBox{"STRANGER ", "nobody"}, {}, "STRANGER"},
        IdentifyCase{"LogOnNameOf25Characters",
                     longName,
                     {},
                     InputBox{"", longName},
                     "Long Name",
                     LoginNames::upperCased(longName)},
        IdentifyCase{"NoLogOnNameNoAnswer", longName, {}, InputBox{"", ""}, {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MyTexts, NotFoundTextIsBuiltFromItsPieces)
{
    EXPECT_EQ(my::cannotFind("BOB").toStdString(), "Cannot find this individual's name yet !\r\rPlease make sure  "
                                                   "\" BOB \"  has been added to the receptionist's program !");
}

} // namespace
