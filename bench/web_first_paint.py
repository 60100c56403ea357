#!/usr/bin/python3
"""The lobby page's first paint and its first drawn board, in headless chromium, on the sample
office: the median and worst of a number of fresh page loads. Run by hand:

    TARNBECK_BOARDWEB=build/boardweb/boardweb TARNBECK_BOARDCTL=build/boardctl/boardctl \\
    TARNBECK_BOARDSETUP=build/boardsetup/boardsetup TARNBECK_TEST_WORKER=build/tests/tarnbeck_test_worker \\
    /usr/bin/python3 bench/web_first_paint.py [LOADS]
"""

import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import webboard  # noqa: E402

from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

MEASURE = """
    const paint = performance.getEntriesByName('first-contentful-paint')[0]
        || performance.getEntriesByName('first-paint')[0];
    const rows = performance.getEntriesByName('board-drawn')[0];
    return paint && rows ? [paint.startTime, rows.startTime] : null;
"""


def main(loads):
    webboard.local_only()
    programs = webboard.Programs()
    office = webboard.Office(programs)
    server = webboard.Server(programs, office)
    driver = webboard.browser(1920, 1080)
    paints, boards = [], []
    try:
        for _ in range(loads):
            driver.get("about:blank")
            driver.get(server.base + "/?kiosk=1")
            WebDriverWait(driver, 20, poll_frequency=0.02).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, "#rows tr"))
            paint, board = WebDriverWait(driver, 20, poll_frequency=0.05).until(
                lambda d: d.execute_script(MEASURE))
            paints.append(paint)
            boards.append(board)
    finally:
        driver.quit()
        server.stop()
        office.close()
    print("loads: %d" % loads)
    print("first contentful paint: median %.0f ms, worst %.0f ms" % (statistics.median(paints), max(paints)))
    print("board drawn:            median %.0f ms, worst %.0f ms" % (statistics.median(boards), max(boards)))


if __name__ == "__main__":
    why_not = webboard.missing_browser()
    if why_not:
        sys.exit("cannot measure: " + why_not)
    main(int(sys.argv[1]) if len(sys.argv) > 1 else 20)
