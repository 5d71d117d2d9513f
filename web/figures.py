#!/usr/bin/python3
"""Prints the page's figures, measured in headless Chromium: its size, the
time from opening it to a usable form on the example image, one keystroke
(in a field and in the configuration text) on the example's configuration
and on a 1 MiB one, and the refusal of a configuration over the limit. The
median of a few runs, each keystroke timed to the end of the layout it
causes; set against the goals, nothing asserted.

usage: figures.py PAGE EXAMPLE_IMAGE EXAMPLE_CONFIG"""
import os
import statistics
import sys
import time

from browser import Browser
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

RUNS = 5
KEYSTROKES = 20
GOALS = {"example": 16, "1 MiB": 50}  # milliseconds per keystroke

# One keystroke in a field as the browser hands it to the page: the box's
# text changes and "input" follows; the time runs until the layout is done.
FIELD_KEYSTROKE = """
const box = document.getElementById(arguments[0]);
const native = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value');
const times = [];
for (let n = 0; n < %d; ++n) {
  const start = performance.now();
  native.set.call(box, String(n %% 200));
  box.dispatchEvent(new Event('input'));
  void document.body.offsetHeight;
  times.push(performance.now() - start);
}
times.sort((a, b) => a - b);
return times[times.length >> 1];
""" % KEYSTROKES

# Real keys typed into the configuration text, each timed from its keydown
# to the end of the layout after the page has handled its "input".
WATCH_KEYS = """
window.keyTimes = [];
let start = 0;
document.addEventListener('keydown', () => { start = performance.now(); }, true);
document.getElementById('config-text').addEventListener('input', () => {
  void document.body.offsetHeight;
  window.keyTimes.push(performance.now() - start);
});
"""

PASTE = """
const t = document.getElementById('config-text');
const start = performance.now();
t.value = arguments[0];
t.dispatchEvent(new Event('input'));
void document.body.offsetHeight;
return performance.now() - start;
"""


def median_ms(values):
    return statistics.median(values) * 1000


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    page, image, config = sys.argv[1:]
    with open(config, encoding="latin-1") as file:
        example = file.read()
    large = (example * (1 + (1 << 20) // len(example)))[:1 << 20]
    browser = Browser()
    to_form, strokes, pastes = [], {}, {}
    try:
        driver = browser.driver
        for _ in range(RUNS):
            start = time.perf_counter()
            browser.open_page(page)
            driver.find_element(By.ID, "image-file").send_keys(os.path.abspath(image))
            browser.wait(lambda: driver.find_element(By.ID, "field-TxDelay").is_enabled())
            to_form.append(time.perf_counter() - start)
            for name, text in (("example", example), ("1 MiB", large)):
                pastes.setdefault(name, []).append(driver.execute_script(PASTE, text) / 1000)
                ms = driver.execute_script(FIELD_KEYSTROKE, "field-TxDelay")
                strokes.setdefault((name, "field"), []).append(ms / 1000)
                driver.execute_script(WATCH_KEYS)
                box = driver.find_element(By.ID, "config-text")
                box.send_keys(Keys.CONTROL, Keys.END)
                driver.execute_script("window.keyTimes = []")
                box.send_keys("x" * KEYSTROKES)
                ms = statistics.median(driver.execute_script("return window.keyTimes"))
                strokes.setdefault((name, "text"), []).append(ms / 1000)
        driver.execute_script(PASTE, example)
        start = time.perf_counter()
        driver.execute_script(
            "const t = document.getElementById('config-text');"
            "t.value = 'x'.repeat(64 * 1024 * 1024 + 1); t.dispatchEvent(new Event('input'));")
        refused = time.perf_counter() - start
        refusal = driver.find_element(By.ID, "config-status").text
    finally:
        browser.quit()
    size = os.path.getsize(page)
    print(f"pergolt.html: {size} bytes ({size / 1024:.0f} KiB; at most 400 KiB)")
    print(f"opening the page to a usable form on {os.path.basename(image)}: "
          f"{median_ms(to_form):.0f} ms (median of {RUNS})")
    for name, goal in GOALS.items():
        text = example if name == "example" else large
        print(f"{name} configuration ({len(text)} bytes, {text.count(chr(10))} lines): pasted in "
              f"{median_ms(pastes[name]):.0f} ms; one keystroke in a field, the core's whole "
              f"answer included, {median_ms(strokes[(name, 'field')]):.1f} ms, in the text "
              f"{median_ms(strokes[(name, 'text')]):.1f} ms (goal {goal} ms)")
    print("(in a text over 256 KiB the core is asked once the keys pause, and the text box is "
          "drawn again once field edits pause)")
    print(f"a configuration of 64 MiB and one byte: refused in {refused * 1000:.0f} ms: {refusal}")


if __name__ == "__main__":
    main()
