#!/usr/bin/python3
"""boardweb in a real browser: the lobby follows a change made by boardctl, a phone-sized window
signs in with a person's link and sets its status, nothing changes another person's row, and the
office's texts always show as typed."""

import json
import sys
import time
import unittest

import webboard

why_not = webboard.missing_browser()
if why_not:
    print("skipped: " + why_not)
    sys.exit(webboard.SKIP)

from selenium.common.exceptions import TimeoutException  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

webboard.local_only()
PROGRAMS = webboard.Programs()
AWKWARD_NAME = '<script>Zoë "Q" O\'Hara'
AWKWARD_NOTES = '<img src=x onerror=alert(1)> «Grüße» & </td>'


def names_on(driver):
    return [cell.text for cell in driver.find_elements(By.CSS_SELECTOR, "#rows tr td.name")]


class BrowserTest(unittest.TestCase):
    def setUp(self):
        self.office = webboard.Office(PROGRAMS)
        self.addCleanup(self.office.close)
        self.server = webboard.Server(PROGRAMS, self.office)
        self.addCleanup(lambda: self.server.process.poll() is None and self.server.stop())

    def open_browser(self, width, height):
        driver = webboard.browser(width, height)
        self.addCleanup(driver.quit)
        return driver

    def wait_for(self, driver, condition, seconds=20, message=""):
        return WebDriverWait(driver, seconds, poll_frequency=0.05).until(condition, message)

    def cell(self, driver, name, column):
        """The text of one cell of the person's row, as the lobby shows it now; None without the row."""
        return driver.execute_script("""
            for (const row of document.querySelectorAll('#rows tr')) {
                if (row.querySelector('td.name').textContent === arguments[0]) {
                    return arguments[1] === 'background'
                        ? getComputedStyle(row).backgroundColor
                        : row.querySelector('td.' + arguments[1]).textContent;
                }
            }
            return null;""", name, column)

    def go_to_lunch_until_half_past_one(self, driver):
        """On a signed-in /me page: In, then Lunch, then the preset return time 1:30 pm."""
        driver.find_element(By.CSS_SELECTOR, "#events button[data-title='In']").click()
        self.wait_for(driver, lambda d: d.find_element(By.ID, "current").text == "In")
        driver.find_element(By.CSS_SELECTOR, "#events button[data-title='Lunch']").click()
        self.wait_for(driver, lambda d: d.find_element(By.ID, "current").text.startswith("Lunch"))
        driver.find_element(By.CSS_SELECTOR, "#times button[data-time='1:30 pm']").click()
        self.wait_for(driver, lambda d: "back 1:30 pm" in d.find_element(By.ID, "current").text)

    def test_the_lobby_shows_a_change_made_by_boardctl_within_two_seconds(self):
        driver = self.open_browser(1920, 1080)
        driver.get(self.server.base + "/?kiosk=1")
        self.wait_for(driver, lambda d: "Abbott, Rosalind" in names_on(d))
        self.assertFalse(driver.find_element(By.ID, "controls").is_displayed(), "kiosk mode hides the controls")
        status = driver.find_element(By.ID, "updated")
        self.wait_for(driver, lambda d: status.get_attribute("data-state") == "live")
        self.assertTrue(status.text.startswith("Updated "))

        changed = self.office.boardctl("set", "Abbott, Rosalind", "In Meeting", "--back", "3:00 pm")
        self.assertEqual(changed.returncode, 0, changed.stderr)
        done = time.monotonic()
        self.wait_for(driver, lambda d: self.cell(d, "Abbott, Rosalind", "status") == "In Meeting", seconds=5)
        self.assertLessEqual(time.monotonic() - done, 2.0, "the lobby took more than 2 s to show the change")
        self.assertEqual(self.cell(driver, "Abbott, Rosalind", "time"), "3:00 pm")
        self.assertEqual(self.cell(driver, "Abbott, Rosalind", "background"), "rgb(0, 255, 255)")  # not In
        self.assertEqual(self.cell(driver, "Dunmore, Patrick", "background"), "rgb(192, 192, 192)")  # In

    def test_dates_are_written_in_the_readers_language_whatever_the_browser_speaks(self):
        changed = self.office.boardctl("set", "Abbott, Rosalind", "Vacation", "--date", "2026-12-24")
        self.assertEqual(changed.returncode, 0, changed.stderr)
        for languages, date in (("de-DE,de", "24.12.2026"), ("en-GB,en", "24/12/2026"), ("en-US,en", "12/24/2026")):
            with self.subTest(languages=languages):
                driver = webboard.browser(1280, 800, languages=languages, interface="en-US")
                try:
                    driver.get(self.server.base + "/")
                    self.wait_for(driver, lambda d: self.cell(d, "Abbott, Rosalind", "status") == "Vacation")
                    self.assertEqual(self.cell(driver, "Abbott, Rosalind", "date"), date)
                finally:
                    driver.quit()
        link = self.office.link("Abbott, Rosalind", self.server.base)
        phone = webboard.browser(390, 844, languages="de-DE,de", interface="en-US")
        try:
            phone.get(link)
            self.wait_for(phone, lambda d: d.find_element(By.ID, "current").text.startswith("Vacation"))
            self.assertTrue(phone.find_element(By.ID, "current").text.endswith(" on 24.12.2026"),
                            phone.find_element(By.ID, "current").text)
        finally:
            phone.quit()

    def test_the_lobby_survives_a_server_restart(self):
        driver = self.open_browser(1280, 800)
        driver.get(self.server.base + "/")
        self.wait_for(driver, lambda d: "Abbott, Rosalind" in names_on(d))
        port = self.server.port
        self.server.stop()
        status = driver.find_element(By.ID, "updated")
        self.wait_for(driver, lambda d: status.get_attribute("data-state") == "lost", seconds=30)
        self.assertIn("reconnecting", status.text)
        changed = self.office.boardctl("set", "Abbott, Rosalind", "Vacation")
        self.assertEqual(changed.returncode, 0, changed.stderr)
        self.server = webboard.Server(PROGRAMS, self.office, port)
        self.wait_for(driver, lambda d: self.cell(d, "Abbott, Rosalind", "status") == "Vacation", seconds=30)
        self.assertEqual(status.get_attribute("data-state"), "live")

    def test_the_views_of_the_receptionists_board(self):
        driver = self.open_browser(1280, 800)
        driver.get(self.server.base + "/?view=out")
        self.wait_for(driver, lambda d: len(names_on(d)) > 0)
        every = self.office.rows()
        away = sorted(name for name, row in every.items() if row["status"] not in ("In", "IN"))
        self.assertEqual(sorted(names_on(driver)), away)
        driver.get(self.server.base + "/?view=dept&dept=Sales")
        self.wait_for(driver, lambda d: len(names_on(d)) > 0)
        self.assertEqual(sorted(names_on(driver)),
                         sorted(name for name, row in every.items() if row["department"] == "Sales"))

    def test_a_phone_signs_in_with_its_link_and_sets_lunch_and_a_return_time(self):
        driver = self.open_browser(390, 844)
        link = self.office.link("Brennan, Tomas", self.server.base)
        driver.get(link)
        self.wait_for(driver, lambda d: d.current_url == self.server.base + "/me")
        self.wait_for(driver, lambda d: d.find_element(By.ID, "name").text == "Brennan, Tomas")
        buttons = [b.text for b in driver.find_elements(By.CSS_SELECTOR, "#events button")]
        self.assertIn("Lunch", buttons)
        self.assertNotIn(link.split("#")[1], driver.current_url, "the secret leaves the address bar")

        self.go_to_lunch_until_half_past_one(driver)

        row = self.office.rows()["Brennan, Tomas"]
        self.assertEqual((row["status"], row["return_time"]), ("Lunch", "1:30 pm"))
        self.assertEqual(self.office.rows()["Abbott, Rosalind"]["status"], "In")

        # The typed return time and the notes, as typed.
        typed = driver.find_element(By.ID, "back")
        typed.clear()
        typed.send_keys("2:45 pm")
        driver.find_element(By.CSS_SELECTOR, "#typedTime button").click()
        self.wait_for(driver, lambda d: "back 2:45 pm" in d.find_element(By.ID, "current").text)
        notes = driver.find_element(By.ID, "notes")
        notes.clear()
        notes.send_keys(AWKWARD_NOTES)
        driver.find_element(By.CSS_SELECTOR, "#notesForm button").click()
        self.wait_for(driver, lambda d: d.find_element(By.ID, "message").text == "Saved.")
        row = self.office.rows()["Brennan, Tomas"]
        self.assertEqual((row["return_time"], row["notes"]), ("2:45 pm", AWKWARD_NOTES))

    def test_a_phone_and_the_receptionists_board_change_one_office_and_nothing_is_lost(self):
        board = webboard.Receptionist(PROGRAMS, self.office)
        try:
            driver = self.open_browser(390, 844)
            driver.get(self.office.link("Brennan, Tomas", self.server.base))
            self.wait_for(driver, lambda d: d.find_element(By.ID, "name").text == "Brennan, Tomas")
            self.go_to_lunch_until_half_past_one(driver)

            # The receptionist's board shows it at its next refresh, and changes someone else meanwhile.
            self.assertEqual(board.rows()["Brennan, Tomas"][:2], ("Lunch", "1:30 pm"))
            lunch = "1"  # the position of Lunch in the board's status menu
            board.ask("status", "Abbott, Rosalind", lunch)
            board.ask("post")
            self.assertEqual(board.rows()["Abbott, Rosalind"][0], "Lunch")

            # The phone's person goes back in; both changes stand, each with its one absence.
            driver.find_element(By.CSS_SELECTOR, "#events button[data-title='In']").click()
            self.wait_for(driver, lambda d: d.find_element(By.ID, "current").text == "In")
            self.assertEqual(board.rows()["Brennan, Tomas"][0], "In")
            rows = self.office.rows()
            self.assertEqual((rows["Brennan, Tomas"]["status"], rows["Abbott, Rosalind"]["status"]), ("In", "Lunch"))
            log = self.office.boardctl("log", "--person", "Abbott, Rosalind", "--format", "json")
            self.assertEqual(log.returncode, 0, log.stderr)
            self.assertEqual(sum(1 for row in json.loads(log.stdout) if not row["time_in"]), 1)
        finally:
            board.end()

    def test_no_page_can_change_another_row_or_a_row_without_its_token(self):
        driver = self.open_browser(390, 844)
        driver.get(self.office.link("Brennan, Tomas", self.server.base))
        self.wait_for(driver, lambda d: d.find_element(By.ID, "name").text == "Brennan, Tomas")
        before = self.office.rows()
        forged = """
            const done = arguments[arguments.length - 1];
            const post = (headers) => fetch('/api/me', {method: 'POST', credentials: 'same-origin',
                headers: Object.assign({'Content-Type': 'application/json'}, headers),
                body: JSON.stringify({status: 'Vacation'})}).then(r => r.status);
            Promise.all([post({}), post({'X-CSRF-Token': 'guessed'}),
                         fetch('/api/status', {method: 'POST', headers: {'Content-Type': 'application/json'},
                               body: JSON.stringify({status: 'Vacation'})}).then(r => r.status)])
                .then(done);
        """
        self.assertEqual(driver.execute_async_script(forged), [403, 403, 401])
        # A page of another site (localhost is another site than 127.0.0.1) posting to the board:
        # the browser sends no session with it.
        driver.get("http://localhost:%d/signin" % self.server.port)
        driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            fetch('%s/api/me', {method: 'POST', mode: 'no-cors', credentials: 'include',
                  headers: {'Content-Type': 'text/plain'}, body: '{"status": "Vacation"}'})
                .then(() => done(), () => done());
        """ % self.server.base)
        self.assertEqual(self.office.rows(), before)
        # A revoked link ends the session at once.
        self.assertEqual(self.office.boardctl("web-link", "--revoke", "Brennan, Tomas").returncode, 0)
        driver.get(self.server.base + "/me")
        self.wait_for(driver, lambda d: d.find_element(By.ID, "message").is_displayed())
        self.assertFalse(driver.find_element(By.ID, "ownRow").is_displayed())

    def test_names_and_notes_show_as_typed(self):
        self.office.add_person(AWKWARD_NAME, "Lunch", AWKWARD_NOTES, logon="ZOE")
        driver = self.open_browser(1920, 1080)
        driver.get(self.server.base + "/")
        self.wait_for(driver, lambda d: AWKWARD_NAME in names_on(d))
        self.assertEqual(self.cell(driver, AWKWARD_NAME, "notes"), AWKWARD_NOTES)
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#rows script, #rows img"), [])
        phone = self.open_browser(390, 844)
        phone.get(self.office.link(AWKWARD_NAME, self.server.base))
        self.wait_for(phone, lambda d: d.find_element(By.ID, "name").text == AWKWARD_NAME)
        self.assertEqual(phone.find_element(By.ID, "notes").get_attribute("value"), AWKWARD_NOTES)
        self.assertEqual(phone.find_elements(By.CSS_SELECTOR, "#me script, #me img"), [])

    def test_forty_people_fit_a_wall_screen(self):
        for i in range(40 - len(self.office.rows())):
            self.office.add_person("Person %02d" % i)
        driver = self.open_browser(1920, 1080)
        driver.get(self.server.base + "/?kiosk=1")
        self.wait_for(driver, lambda d: len(names_on(d)) == 40)
        visible = [r for r in driver.find_elements(By.CSS_SELECTOR, "#rows tr") if r.is_displayed()]
        self.assertEqual(len(visible), 40)
        height = driver.execute_script("return document.documentElement.scrollHeight")
        self.assertLessEqual(height, driver.execute_script("return window.innerHeight"))
        self.assertEqual(driver.find_element(By.ID, "page").text, "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
