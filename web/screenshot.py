#!/usr/bin/python3
"""Makes web/screenshot.png for the README: the real page in headless
Chromium, 1400 pixels wide, with the example image open and one edit made.

usage: screenshot.py PAGE EXAMPLE_IMAGE OUTPUT.png"""
import sys

from browser import Browser
from selenium.webdriver.common.by import By


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, image, output = sys.argv[1:]
    browser = Browser(width=1400, height=1250)
    try:
        browser.open_page(page)
        driver = browser.driver
        driver.find_element(By.ID, "image-file").send_keys(image)
        browser.wait(lambda: "TALVEN 1.9 image" in driver.find_element(By.ID, "image-status").text)
        field = driver.find_element(By.ID, "field-DigipeaterCallsign")
        field.clear()
        field.send_keys("AB1CD-17")
        driver.execute_script("document.activeElement.blur(); window.scrollTo(0, 0)")
        driver.save_screenshot(output)
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
