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
        self.paste_config("TxDelay = 300\nDigipeaterCallsign = AB1CD-16\nFoo = 1\nInfoText = " + "x" * 90 + "\n")
        self.type_into("Retry", "70000")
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
            self.driver.set_window_size(width, 900)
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


if __name__ == "__main__":
    page_test.main()
