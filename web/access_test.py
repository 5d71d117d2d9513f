#!/usr/bin/python3
"""The page for everyone, in headless Chromium: axe-core finds no violation
on the empty page nor with an image open and fields in error, in the light
scheme and the dark one; every control is at least 24 by 24 CSS pixels; a
disabled field looks disabled; the picture of a carriage return needs no
font. Run like page_test.py, with PERGOLT_AXE naming axe-core's axe.min.js
(.ci/run's wasm stage installs it from npm)."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import PageCase, example  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

AXE = os.environ.get("PERGOLT_AXE", "")
SCHEMES = ("light", "dark")


class AccessTest(PageCase):
    def scheme(self, name):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
            "features": [{"name": "prefers-color-scheme", "value": name}]})

    def click(self, id_):
        """A click on a control that the bar at the top may cover where it is."""
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", self.by_id(id_))
        self.by_id(id_).click()

    def tearDown(self):
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        super().tearDown()

    def violations(self):
        """axe-core's violations on the page as it is: each rule and the elements."""
        with open(AXE, encoding="utf-8") as file:
            self.driver.execute_script(file.read())
        return self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']}).then((r) => done(r.violations.map(
              (v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));""")

    def in_error(self):
        self.open_image("example.img", example())
        self.paste_config("TxDelay = 300\nDigipeaterCallsign = AB1CD-16\nFoo = 1\nInfoText = " + "x" * 90 + "\n"
                          "Beacon2Path = " + ",".join(f"B{n}" for n in range(1, 11)) + "\n")
        self.type_into("Retry", "70000")
        # A path past its most: its boxes marked, and Enter's word why a box past it is ignored.
        self.click("field-Beacon2Path-entry-1")
        self.by_id("field-Beacon2Path-entry-1").send_keys(Keys.ENTER)
        self.assertTrue(self.by_id("field-Beacon2Path-entries-limit").is_displayed())
        self.assertTrue(self.by_id("error-summary").is_displayed())

    def test_axe_finds_no_violation_empty_and_in_error_in_both_schemes(self):
        self.assertTrue(AXE and os.path.exists(AXE), "set PERGOLT_AXE to axe-core's axe.min.js")
        for name in SCHEMES:
            self.scheme(name)
            self.assertEqual(self.violations(), [], f"the empty page, {name}")
        self.in_error()
        for name in SCHEMES:
            self.scheme(name)
            self.assertEqual(self.violations(), [], f"an image with fields in error, {name}")
        self.click("view-table")
        self.assertEqual(self.violations(), [], "the compact view")

    def test_axe_finds_no_violation_at_400_pixels_with_saving_off(self):
        self.assertTrue(AXE and os.path.exists(AXE), "set PERGOLT_AXE to axe-core's axe.min.js")
        self.browser.resize(400, 900)
        try:
            self.open_image("example.img", example())
            self.paste_config("Beacon2Path = ,,\n")
            self.assertIn("Saving is off", self.by_id("save-status").text)
            for name in SCHEMES:
                self.scheme(name)
                self.assertEqual(self.violations(), [], f"400 px, a field in error, {name}")
        finally:
            self.browser.resize(1400, 1000)

    def look(self, selector):
        return self.driver.execute_script(
            "const s = getComputedStyle(document.querySelector(arguments[0]));"
            "return [s.borderTopColor, s.borderTopStyle, s.borderTopWidth, s.color];", selector)

    def test_a_warning_and_an_error_each_have_their_own_look(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", "300")
        self.assertIn("warning: ", self.by_id("field-TxDelay-feedback").text)
        for name in SCHEMES:
            self.scheme(name)
            warn = self.look("#field-TxDelay-feedback p.stored")[3]
            warned, summary = self.look("#field-TxDelay"), self.look("#error-summary")
            # Only warnings: the field and the box in the warning's colour.
            self.assertEqual((warned[0], summary[0], self.look("#error-title")[3]), (warn, warn, warn), name)
        # The callsign comes before the path that stops pergolt: still a warning.
        self.paste_config("DigipeaterCallsign = AB1CD-16\nBeacon2Path = ,,\n")
        self.assertIn("warning: ", self.by_id("field-DigipeaterCallsign-feedback").text)
        self.assertIn("error: ", self.by_id("field-Beacon2Path-feedback").text)
        for name in SCHEMES:
            self.scheme(name)
            warn = self.look("#field-DigipeaterCallsign-feedback p.stored")[3]
            error = self.look("#field-Beacon2Path-feedback p.stored")[3]
            self.assertNotEqual(warn, error, name)
            warned, failed = self.look("#field-DigipeaterCallsign"), self.look("#field-Beacon2Path")
            self.assertEqual((warned[0], failed[0]), (warn, error), name)
            # Told apart by more than colour.
            self.assertNotEqual(warned[1:3], failed[1:3], name)
            # One error makes the box an error's.
            self.assertEqual(self.look("#error-summary")[0], error, name)

    def small_controls(self):
        return self.driver.execute_script("""
            return [...document.querySelectorAll('button, input, select, textarea, summary')]
              .filter((e) => e.checkVisibility())
              .map((e) => [e.id || e.getAttribute('aria-label') || e.textContent, e.getBoundingClientRect()])
              .filter(([, r]) => r.width < 24 || r.height < 24)
              .map(([name, r]) => `${name}: ${r.width} x ${r.height}`);""")

    def test_every_control_is_at_least_24_pixels_square(self):
        self.assertEqual(self.small_controls(), [])
        self.in_error()
        self.type_into("NorthPath", "AB1CD-1,WIDE2-2")
        for width in (400, 1400):
            self.browser.resize(width, 900)
            self.assertEqual(self.driver.execute_script("return window.innerWidth"), width)
            self.assertEqual(self.small_controls(), [], f"{width} px wide")
            self.click("view-table")
            self.assertEqual(self.small_controls(), [], f"{width} px wide, the compact view")
            self.click("view-table")

    def test_disabled_fields_look_disabled_and_the_carriage_return_needs_no_font(self):
        look = ("const s = getComputedStyle(document.getElementById('field-TxDelay'));"
                "return [s.backgroundColor, s.borderStyle, s.color]")
        for name in SCHEMES:
            self.scheme(name)
            self.browser.open_page(page_test.PAGE)
            self.assertFalse(self.by_id("field-TxDelay").is_enabled())
            disabled = self.driver.execute_script(look)
            self.open_image("example.img", example())
            self.assertNotEqual(disabled, self.driver.execute_script(look), name)
        # The hint draws its picture: no character that a font must have.
        hint = self.by_id("config-hint")
        self.assertNotIn("\u240d", hint.text)
        self.assertTrue(hint.find_elements("css selector", "svg[role='img'][aria-label]"))
        self.assertEqual(hint.find_elements("css selector", "svg text"), [])

    def box_pixels(self, text):
        """What the configuration box shows with `text` in it, and how it
        draws the text's third character, once the fonts it asked for have
        come: a picture of the cell, clear of the box's edges."""
        self.paste_config(text)
        self.driver.execute_script("document.activeElement.blur()")
        self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            requestAnimationFrame(() => requestAnimationFrame(() => document.fonts.ready.then(done)));""")
        shown, cell = self.driver.execute_script("""
            const box = document.getElementById('config-text');
            box.scrollIntoView({block: 'center'});
            box.scrollLeft = 0;
            const s = getComputedStyle(box), r = box.getBoundingClientRect();
            const canvas = document.createElement('canvas').getContext('2d');
            canvas.font = s.font;
            const width = canvas.measureText('x').width;
            const left = r.left + parseFloat(s.paddingLeft) + 2 * width;
            const top = r.top + parseFloat(s.paddingTop);
            return [Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').get.call(box),
                    {x: left + scrollX - 1, y: top + scrollY, width: width + 2,
                     height: parseFloat(s.lineHeight), scale: 1}];""")
        picture = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"clip": cell})["data"]
        return shown, picture

    def test_the_box_draws_a_carriage_return_that_no_installed_font_has(self):
        # No font has U+E000: the box shows it as the missing glyph's box,
        # which is what a picture no font draws would look like.
        drawn = {name: self.box_pixels(text) for name, text in
                 (("carriage return", "ab\rcd\n"), ("missing", "ab\ue000cd\n"), ("space", "ab cd\n"))}
        self.assertEqual([shown for shown, _ in drawn.values()], ["ab\u240dcd\n", "ab\ue000cd\n", "ab cd\n"])
        drawn = {name: pixels for name, (_, pixels) in drawn.items()}
        self.assertTrue(drawn["carriage return"] != drawn["missing"], "a box where the picture should be")
        self.assertTrue(drawn["carriage return"] != drawn["space"], "nothing where the picture should be")
        # The page's own face draws it, and it takes one monospace cell.
        faces, widths = self.driver.execute_script("""
            const box = document.getElementById('config-text');
            const faces = [...document.fonts].filter((f) => f.status === 'loaded' &&
              /U\+2400-2408|U\+240D/i.test(f.unicodeRange)).map((f) => f.family.replace(/"/g, ''));
            const canvas = document.createElement('canvas').getContext('2d');
            canvas.font = getComputedStyle(box).font;
            return [faces, ['\u240d', 'x'].map((c) => canvas.measureText(c).width)];""")
        self.assertEqual(faces, ["PERGOLT pictures"])
        self.assertAlmostEqual(widths[0], widths[1], delta=0.01)

    def test_the_pages_font_has_every_picture_the_box_shows(self):
        controls = "".join(chr(b) for b in [*range(0x20), 0x7F] if chr(b) not in "\t\n")
        self.paste_config(controls)
        shown, ranges = self.driver.execute_script("""
            const box = document.getElementById('config-text');
            return [Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').get.call(box),
                    [...document.fonts].map((f) => f.unicodeRange)];""")
        self.assertEqual(len(shown), len(controls))
        self.assertEqual(len(ranges), 1)
        covered = set()
        for run in ranges[0].split(","):
            first, _, last = run.strip()[2:].partition("-")
            covered.update(range(int(first, 16), int(last or first, 16) + 1))
        self.assertEqual([f"U+{ord(c):04X}" for c in shown if ord(c) not in covered], [])


if __name__ == "__main__":
    page_test.main()
