#!/usr/bin/python3
"""Photographs the two pages of the web board, on a sample office, in headless chromium: the
lobby on a 1920x1080 wall screen (web-lobby.png) and a person's own status on a phone
(web-me.png). Usage: web_screens.py OUTDIR (the programs named by the TARNBECK_* variables)."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import webboard  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402


def main(outdir):
    webboard.local_only()
    programs = webboard.Programs()
    office = webboard.Office(programs)
    server = webboard.Server(programs, office)
    try:
        lobby = webboard.browser(1920, 1080)
        try:
            lobby.get(server.base + "/?kiosk=1")
            WebDriverWait(lobby, 20).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#rows tr"))
            WebDriverWait(lobby, 20).until(
                lambda d: d.find_element(By.ID, "updated").get_attribute("data-state") == "live")
            lobby.save_screenshot(os.path.join(outdir, "web-lobby.png"))
        finally:
            lobby.quit()
        phone = webboard.browser(390, 844)
        try:
            phone.get(office.link("Brennan, Tomas", server.base))
            WebDriverWait(phone, 20).until(lambda d: d.find_elements(By.CSS_SELECTOR, "#events button"))
            phone.save_screenshot(os.path.join(outdir, "web-me.png"))
        finally:
            phone.quit()
    finally:
        server.stop()
        office.close()


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: web_screens.py OUTDIR")
    why_not = webboard.missing_browser()
    if why_not:
        print("web pages not photographed: " + why_not)
        sys.exit(0)
    os.makedirs(sys.argv[1], exist_ok=True)
    main(sys.argv[1])
