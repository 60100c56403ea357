/*
 * Checks, character for character, the failure texts and two switches of the receptionist and
 * individual-user status-change profiles, then the shared repair advice and long-log warning. Each
 * expected text is written out in full, including its "\r" line breaks and trailing spaces. The
 * advice test rebuilds its expectation from hasMakerAddress and makerAddress, so it holds for
 * builds with and without a maker address.
 */
#include "shared/StatusChangeProfile.h"

#include "shared/BoardTexts.h"

#include <gtest/gtest.h>

using namespace tarnbeck;

// The failure texts are put together from a program's names; these are the texts the boxes must show.
TEST(StatusChangeProfile, FailureTextsReadExactlyAsEachProgramShowsThem)
{
    // The closing sentence of most failure boxes. The individual user's post-new text uses the
    // same words after "If error persists please", with a lower-case "please", so that text spells
    // the sentence out instead of appending this string.
    const QString rights = "Please make sure your computer person has given you full rights and permissions to ALL of "
                           "the files in the in/out program folder!";
    const StatusChangeProfile receptionist = StatusChangeProfile::receptionist();
    const StatusChangeProfile individual = StatusChangeProfile::individualUser();
    // Each pair holds the text the profile carries and the text expected. Spellings, spacing and
    // the trailing ".. " after "Please try again" are compared exactly as written.
    const QList<std::pair<QString, QString>> cases = {
        {receptionist.collectFailed,
         "In the \"Receptionist\" program an error occurred collecting info from the EventLog database !\r\r" + rights},
        {receptionist.postNewFailed, "In the \"Receptionist\" program an error occurred in appending new record in the "
                                     "EventLog database in the PostNewRecord routine !\r\r" +
                                         rights},
        {receptionist.updateInOutFailed, "In the \"Receptionist\" program an error occurred posting the record in the "
                                         "\"UpDate InOut Table\" routine.  Please try again .. "},
        {receptionist.checkInLogFailed,
         "An error occurred in the \"Receptionist\" module in the Check_IN routine !\r\r" + rights},
        {receptionist.checkInRosterFailed, "An error occurred in the \"Receptionist\" module posting to the \"InOut\" "
                                           "database table while checking an individual back \"In\".\r\r" +
                                               rights},
        {individual.collectFailed,
         "In the \"individual user\" program an error occurred collecting info from the EventLog database !\r\r" +
             rights},
        {individual.postNewFailed,
         "In the \"individual user\" program an error occurred in appending new record in the EventLog database in the "
         "PostNewRecord routine !\r\rIf error persists please make sure your computer person has given you full rights "
         "and permissions to ALL of the files in the in/out program folder!"},
        {individual.updateInOutFailed, "In the \"individual user\" program an error occurred posting the record in the "
                                       "\"UpDate InOut Table\" routine.  Please try again .. "},
        {individual.checkInLogFailed,
         "An error occurred in the \"indvidual user\" module in the Check_IN routine !\r\r" + rights},
        {individual.checkInRosterFailed, "An error occurred in the \"indvidual user\" module posting to the \"InOut\" "
                                         "database table while checking an individual back \"In\".\r\r" +
                                             rights},
    };
    for (const auto& [actual, expected] : cases) {
        // Comparing std::string copies lets gtest print both texts readably when they differ.
        EXPECT_EQ(actual.toStdString(), expected.toStdString());
    }
    // The receptionist both warns of a long log and adds repair advice after a failed append. The
    // individual user has neither switch, and its own post-new text ends with its own "If error
    // persists" sentence.
    EXPECT_TRUE(receptionist.warnWhenLogIsLong && receptionist.repairAdviceAfterPostNewFailure);
    EXPECT_FALSE(individual.warnWhenLogIsLong || individual.repairAdviceAfterPostNewFailure);
}

// On either branch the address or manual page is indented by 26 spaces and followed by " \r ".
TEST(StatusChangeProfile, AdviceAndWarningReadAsShown)
{
    // A build that names no web address of the maker points at the repair steps of the manual page.
    EXPECT_EQ(board::repairAdvice().toStdString(),
              (board::hasMakerAddress()
                   ? "If error persists please have your computer person download our unique repair / update file "
                     "\rby visiting:\r\r" +
                         QString(26, QLatin1Char(' ')) + board::makerAddress() + "/repair \r "
                   : "If error persists please have your computer person follow the repair steps \rin the manual "
                     "page:\r\r" +
                         QString(26, QLatin1Char(' ')) + "man boardmend \r ")
                  .toStdString());
    // The figure in the text matches the limit crossed in the status-change tests, where the box
    // first shows on the 15,001st log row.
    EXPECT_EQ(
        logTooLongWarning().toStdString(),
        "Warning!  There are more than 15,000 records in the \"History Logs\" !   This can significantly slow "
        "down\r your in/out program!\r\r1. Please click  TOOLS  and  HISTORY LOGS  on the menu bar\r\r2. When the "
        "logs open click  TOOLS  and  EMPTY LOGS");
}
