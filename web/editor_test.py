#!/usr/bin/python3
"""The form as an editor, in headless Chromium: the list of a path's
callsigns by keystrokes, links that work at the first click, Revert that
gives a key's lines back, and a script that holds no word of the field
table. Run like page_test.py."""
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import PageCase, example  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

WEB = os.path.dirname(os.path.abspath(__file__))


class EditorTest(PageCase):
    def active(self):
        return self.driver.switch_to.active_element.get_attribute("id")

    def value(self, id_):
        return self.by_id(id_).get_attribute("value")

    def boxes(self, key):
        return [e.get_attribute("value") for e in self.driver.find_elements(
            By.CSS_SELECTOR, f"#field-{key}-entries input")]

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def config(self):
        return self.value("config-text")

    def click(self, id_):
        """A click on a control that the bar at the top may cover where it is."""
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", self.by_id(id_))
        self.by_id(id_).click()

    def add_button(self, key):
        button = self.driver.find_element(By.CSS_SELECTOR, f"#field-{key}-entries ~ button")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", button)
        return button

    def test_a_path_list_takes_callsigns_as_they_are_typed(self):
        self.open_image("example.img", example())
        # Add on an empty path gives a box with the caret in it.
        self.add_button("Beacon3Path").click()
        self.assertEqual(self.active(), "field-Beacon3Path-entry-1")
        self.keys("AB1CD")
        self.assertEqual(self.value("field-Beacon3Path"), "AB1CD")
        # And on a path that has one: no comma is written for the empty box.
        self.add_button("Beacon1Path").click()
        self.assertEqual(self.boxes("Beacon1Path"), ["WIDE1-1", ""])
        self.assertEqual(self.active(), "field-Beacon1Path-entry-2")
        self.assertEqual(self.value("field-Beacon1Path"), "WIDE1-1")
        self.keys("WIDE2-1")
        self.assertEqual(self.value("field-Beacon1Path"), "WIDE1-1,WIDE2-1")
        # Enter inserts a box after the one it is pressed in; what is typed
        # there is a callsign of its own.
        self.type_into("NorthPath", "AB1CD-1,WIDE2-2")
        self.by_id("field-NorthPath-entry-1").click()
        self.keys(Keys.END, Keys.ENTER)
        self.assertEqual(self.active(), "field-NorthPath-entry-2")
        self.assertEqual(self.boxes("NorthPath"), ["AB1CD-1", "", "WIDE2-2"])
        self.keys("AB5EF")
        self.assertEqual(self.value("field-NorthPath"), "AB1CD-1,AB5EF,WIDE2-2")
        # Backspace empties the box, once more removes it.
        self.keys(*[Keys.BACKSPACE] * 6)
        self.assertEqual(self.boxes("NorthPath"), ["AB1CD-1", "WIDE2-2"])
        self.assertEqual(self.active(), "field-NorthPath-entry-1")
        self.assertEqual(self.value("field-NorthPath"), "AB1CD-1,WIDE2-2")
        # A comma typed starts the next box; a list pasted becomes boxes.
        self.by_id("field-NorthPath-entry-2").click()
        self.keys(Keys.END, ",X1Y")
        self.assertEqual(self.boxes("NorthPath"), ["AB1CD-1", "WIDE2-2", "X1Y"])
        self.assertEqual(self.active(), "field-NorthPath-entry-3")
        self.keys(Keys.ENTER)
        self.driver.execute_cdp_cmd("Input.insertText", {"text": "K1A,K2B-3"})
        self.assertEqual(self.boxes("NorthPath"), ["AB1CD-1", "WIDE2-2", "X1Y", "K1A", "K2B-3"])
        self.assertEqual(self.value("field-NorthPath"), "AB1CD-1,WIDE2-2,X1Y,K1A,K2B-3")
        self.assertEqual(self.active(), "field-NorthPath-entry-5")
        config = self.config().encode()
        self.assertIn(b"NorthPath = AB1CD-1,WIDE2-2,X1Y,K1A,K2B-3", config)
        self.assertEqual(self.save("save-image", "example-configured.img"), self.pergolt(example(), config)[1])

    def test_links_work_at_the_first_click_whatever_had_the_focus(self):
        self.open_image("example.img", example())
        field = self.by_id("field-TxDelay")
        field.clear()
        field.send_keys("300")
        self.assertEqual(self.active(), "field-TxDelay")
        self.click("field-Retry")
        self.keys(Keys.END, "1")
        link = self.driver.find_element(By.CSS_SELECTOR, "#error-list button.link")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", link)
        ActionChains(self.driver).move_to_element(link).click().perform()
        self.assertEqual(self.active(), "field-TxDelay")
        self.keys(Keys.END, "1")
        line = self.driver.find_element(By.XPATH, "//ul[@id='diagnostics']//button[text()='line 1']")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", line)
        self.assertEqual(self.active(), "field-TxDelay")
        ActionChains(self.driver).move_to_element(line).click().perform()
        self.assertEqual(self.active(), "config-text")

    def test_revert_gives_the_keys_lines_back_as_they_were_opened(self):
        self.open_image("example.img", example())
        # A text too long leaves the image's: its line is there all the same.
        self.type_into("InfoText", "x" * 90)
        self.assertTrue(self.by_id("field-InfoText-revert").is_enabled())
        self.click("field-InfoText-revert")
        self.assertEqual(self.config(), "")
        self.assertFalse(self.by_id("field-InfoText-revert").is_enabled())
        # The line an edit added is taken out, not set to the image's value.
        self.type_into("TxDelay", "12")
        self.type_into("Retry", "3")
        self.click("field-TxDelay-revert")
        self.assertEqual(self.config(), "Retry = 3\n")
        self.assertEqual(self.value("field-TxDelay"), "30")
        path = os.path.join(self.dir, "site.cfg")
        with open(path, "wb") as file:
            file.write(b"Retry = 2\r\n  txdelay=5 // five\r\n")
        self.by_id("config-file").send_keys(path)
        self.browser.wait(lambda: "txdelay" in self.config())
        self.assertFalse(self.by_id("field-TxDelay-revert").is_enabled())
        self.type_into("TxDelay", "7")
        self.type_into("Retry", "4")
        self.assertTrue(self.by_id("field-TxDelay-revert").is_enabled())
        self.click("field-TxDelay-revert")
        self.assertEqual(self.config(), "Retry = 4\r\n  txdelay=5 // five\r\n")
        self.assertFalse(self.by_id("field-TxDelay-revert").is_enabled())
        self.assertEqual(self.value("field-TxDelay"), "5 ")  # as the reader takes it, up to the comment

    def test_the_script_names_no_key_group_kind_or_limit(self):
        table = json.loads(self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            PergoltCore().then((m) => { m.ccall('pergolt_web_fields', 'number', [], []);
              done(new TextDecoder().decode(m.FS.readFile('/web/stdout'))); });"""))
        words = {f["key"] for f in table["fields"]}
        strings = set(table["groups"])
        # A kind's name is HTML's word for a box too: only a test of it counts.
        kinds = {k for _, k in page_test.FIELD_KINDS}
        numbers = {str(table["max_config_bytes"])}
        for control in table["controls"].values():
            numbers |= {str(v) for v in control.values() if v >= 10}
        for f in table["fields"]:
            strings.add(f["limits"])
        for name in sorted(os.listdir(WEB)):
            if not name.endswith(".js"):
                continue
            with open(os.path.join(WEB, name), encoding="utf-8") as file:
                script = file.read()
            found = [w for w in words if re.search(rf"\b{re.escape(w)}\b", script)]
            found += [s for s in strings if s in script]
            found += [n for n in numbers if re.search(rf"\b{n}\b", script)]
            found += [k for k in kinds if re.search(rf"(===?|!==?|case)\s*[\"']{k}[\"']|[\"']{k}[\"']\s*[!=]==?", script)]
            self.assertEqual(found, [], name)


if __name__ == "__main__":
    page_test.main()
