#!/usr/bin/python3
"""Makes the README's pictures of the page: the real page in headless
Chromium with the example image open and two edits made, one of them a value
that pergolt stores otherwise, in the compact view; 1400 pixels wide and 400
pixels wide.

usage: screenshot.py PAGE EXAMPLE_IMAGE WIDE.png NARROW.png"""
import os
import sys

from browser import Browser
from selenium.webdriver.common.by import By


def picture(page, image, output, width, height):
    browser = Browser(width=width, height=height)
    try:
        driver = browser.driver
        browser.resize(width, height)
        browser.open_page(page)
        driver.find_element(By.ID, "image-file").send_keys(os.path.abspath(image))
        browser.wait(lambda: "TALVEN 1.9 image" in driver.find_element(By.ID, "image-status").text)
        for key, value in (("DigipeaterCallsign", "AB1CD-7"), ("TxDelay", "300")):
            field = driver.find_element(By.ID, "field-" + key)
            field.clear()
            field.send_keys(value)
        driver.execute_script("document.getElementById('view-table').click();"
                              "document.activeElement.blur(); window.scrollTo(0, 0)")
        driver.save_screenshot(output)
    finally:
        browser.quit()


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    page, image, wide, narrow = sys.argv[1:]
    picture(page, image, wide, 1400, 1250)
    picture(page, image, narrow, 400, 1400)


if __name__ == "__main__":
    main()
