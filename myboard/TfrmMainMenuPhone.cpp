// The status window's phone link: made for the person at the keyboard, shown to them alone.
#include "myboard/PhoneLink.h"
#include "myboard/PhoneLinkWindow.h"
#include "myboard/StatusSession.h"
#include "myboard/Tdm1.h"
#include "myboard/TfrmMainMenu.h"
#include "shared/Clock.h"
#include "shared/Prompter.h"

namespace tarnbeck::my {

void TfrmMainMenu::UsePhoneClick()
{
    m_session.TimerMain().stop();
    // The person's row, found again by their log-on name: the link is theirs and nobody else's.
    if (!reconnect()) {
        return;
    }
    if (!rosterOpen()) {
        m_session.TimerMain().start(); // the reconnect failed and said so
        return;
    }
    const PhoneLink::Outcome outcome = PhoneLink::make(m_dm.mainTblInOut1, m_dm.TdbDatabase1.folder(), m_clock.now());
    if (outcome.link.isEmpty()) {
        m_prompter.information(outcome.refusal);
    } else {
        (new PhoneLinkWindow(outcome.link, this))->open();
    }
    m_session.TimerMain().start();
}

} // namespace tarnbeck::my
