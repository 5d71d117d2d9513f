#!/usr/bin/python3
"""Prints the page's figures, measured in headless Chromium: its size, the
time from opening it to a usable form on the example image, and one apply
(the save of the image). The median of a few runs; nothing is asserted.

usage: figures.py PAGE EXAMPLE_IMAGE"""
import os
import statistics
import sys
import time

from browser import Browser
from selenium.webdriver.common.by import By

RUNS = 5


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    page, image = sys.argv[1:]
    browser = Browser()
    to_form, applies = [], []
    try:
        driver = browser.driver
        for _ in range(RUNS):
            start = time.perf_counter()
            browser.open_page(page)
            driver.find_element(By.ID, "image-file").send_keys(os.path.abspath(image))
            browser.wait(lambda: driver.find_element(By.ID, "field-TxDelay").is_enabled())
            to_form.append(time.perf_counter() - start)
            driver.find_element(By.ID, "field-TxDelay").send_keys("1")
            # One apply in the page: pergolt's run on a copy of the bytes.
            applies.append(driver.execute_script("""
                const start = performance.now();
                document.getElementById('save-image').click();
                return performance.now() - start;""") / 1000)
            browser.downloaded(os.path.basename(image).replace(".img", "-configured.img"))
    finally:
        browser.quit()
    print(f"pergolt.html: {os.path.getsize(page)} bytes ({os.path.getsize(page) / 1024:.0f} KiB)")
    print(f"opening the page to a usable form on {os.path.basename(image)}: "
          f"{statistics.median(to_form) * 1000:.0f} ms (median of {RUNS})")
    print(f"one apply and the image handed to the download: "
          f"{statistics.median(applies) * 1000:.1f} ms (median of {RUNS})")


if __name__ == "__main__":
    main()
