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

    def marks(self, key):
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, f"#field-{key}-entries .stored")]

    def eight_typed(self, key):
        """The example opened, then Add and eight callsigns typed into the
        path's boxes with Enter between them; the eight."""
        self.open_image("example.img", example())
        self.add_button(key).click()
        self.keys("K1A")
        for n in range(2, 9):
            self.keys(Keys.ENTER, f"K{n}A")
        return [f"K{n}A" for n in range(1, 9)]

    def test_a_path_at_its_limit_says_so_and_shows_every_callsign(self):
        eight = self.eight_typed("Beacon3Path")
        self.assertEqual(self.boxes("Beacon3Path"), eight)
        self.assertFalse(self.by_id("field-Beacon3Path-entries-limit").is_displayed())
        # A comma starts a ninth all the same, which is marked as pergolt ignores it.
        self.keys(",K9A")
        self.assertEqual(self.boxes("Beacon3Path"), eight + ["K9A"])
        self.assertEqual(self.active(), "field-Beacon3Path-entry-9")
        self.assertEqual(self.value("field-Beacon3Path"), ",".join(eight + ["K9A"]))
        marks = self.marks("Beacon3Path")
        self.assertEqual(marks[:8], [""] * 8)
        self.assertIn("ignored", marks[8])
        self.assertEqual(self.by_id("field-Beacon3Path-entry-9").get_attribute("aria-invalid"), "true")
        config = self.config().encode()
        self.assertIn(b"Beacon3Path = " + ",".join(eight + ["K9A"]).encode(), config)
        self.assertEqual(self.save("save-image", "example-configured.img"), self.pergolt(example(), config)[1])
        # Pasted into a box, the ninth and after get boxes of their own.
        self.add_button("Beacon1Path").click()
        self.driver.execute_cdp_cmd("Input.insertText", {"text": ",".join(f"A{n}" for n in range(1, 9))})
        self.assertEqual(self.boxes("Beacon1Path"), ["WIDE1-1"] + [f"A{n}" for n in range(1, 9)])
        self.assertEqual(self.active(), "field-Beacon1Path-entry-9")
        self.assertIn("ignored", self.marks("Beacon1Path")[8])
        # Add, too, gives a box past the most, which is marked once typed in, and says why.
        self.assertFalse(self.by_id("field-Beacon1Path-entries-limit").is_displayed())
        self.add_button("Beacon1Path").click()
        self.assertEqual(self.boxes("Beacon1Path"), ["WIDE1-1"] + [f"A{n}" for n in range(1, 9)] + [""])
        self.assertEqual(self.active(), "field-Beacon1Path-entry-10")
        self.assertTrue(self.by_id("field-Beacon1Path-entries-limit").is_displayed())
        self.keys("A9")
        self.assertEqual(self.value("field-Beacon1Path"), ",".join(["WIDE1-1"] + [f"A{n}" for n in range(1, 10)]))
        self.assertIn("ignored", self.marks("Beacon1Path")[9])
        self.assertEqual(self.boxes("Beacon1Path")[8], "A8")
        # And so do those that a line of the pane holds.
        self.paste_config("Beacon2Path = B1,B2,B3,B4,B5,B6,B7,B8,,B9, b10\n")
        self.assertEqual(self.boxes("Beacon2Path"), [f"B{n}" for n in range(1, 10)] + [" b10"])
        self.assertEqual([bool(m) for m in self.marks("Beacon2Path")], [False] * 8 + [True] * 2)
        config = self.config().encode()
        self.assertEqual(self.save("save-image", "example-configured.img"), self.pergolt(example(), config)[1])

    def test_enter_at_a_paths_limit_gives_a_ninth_box_and_never_joins_two_callsigns(self):
        eight = self.eight_typed("Beacon3Path")
        limit = self.by_id("field-Beacon3Path-entries-limit")
        self.assertFalse(limit.is_displayed())
        # Enter at the most gives a ninth box, as a comma does, and says why it is ignored.
        self.keys(Keys.ENTER)
        self.assertEqual(self.boxes("Beacon3Path"), eight + [""])
        self.assertEqual(self.active(), "field-Beacon3Path-entry-9")
        self.assertEqual(self.value("field-Beacon3Path"), ",".join(eight))
        self.assertTrue(limit.is_displayed())
        self.assertIn("8 callsigns", limit.text)
        self.assertIn("field-Beacon3Path-entries-limit",
                      self.by_id("field-Beacon3Path-entry-9").get_attribute("aria-describedby"))
        self.keys("K9A")
        self.assertEqual(self.boxes("Beacon3Path"), eight + ["K9A"])
        self.assertEqual(self.value("field-Beacon3Path"), ",".join(eight + ["K9A"]))
        marks = self.marks("Beacon3Path")
        self.assertEqual(marks[:8], [""] * 8)
        self.assertIn("ignored: pergolt keeps the first 8", marks[8])
        self.assertEqual(self.by_id("field-Beacon3Path-entry-9").get_attribute("aria-invalid"), "true")
        # Enter within the list, too: the box after it is pushed past the most and marked.
        self.click("field-Beacon3Path-entry-3")
        self.keys(Keys.END, Keys.ENTER, "K3B")
        self.assertEqual(self.boxes("Beacon3Path"), eight[:3] + ["K3B"] + eight[3:] + ["K9A"])
        self.assertEqual([bool(m) for m in self.marks("Beacon3Path")], [False] * 8 + [True] * 2)
        config = self.config().encode()
        self.assertIn(b"Beacon3Path = " + ",".join(eight[:3] + ["K3B"] + eight[3:] + ["K9A"]).encode() + b"\n",
                      config)
        self.assertEqual(self.save("save-image", "example-configured.img"), self.pergolt(example(), config)[1])

    def test_a_history_button_that_disables_itself_hands_the_focus_on(self):
        self.open_image("example.img", example())
        self.click("field-TxDelay")
        self.by_id("field-TxDelay").send_keys(Keys.CONTROL, "a")
        self.keys("7")
        self.assertIn(b"TxDelay = 7\n", self.config().encode())
        # Undo back to the start: Redo takes the focus, and the step back.
        self.by_id("undo").click()
        self.assertEqual(self.active(), "redo")
        self.assertNotIn(b"TxDelay = 7", self.config().encode())
        # Redo by the keyboard, to the end: Undo takes it.
        self.keys(Keys.SPACE)
        self.assertTrue(self.by_id("redo").get_attribute("disabled"))
        self.assertEqual(self.active(), "undo")
        self.assertIn(b"TxDelay = 7\n", self.config().encode())
        # Revert all: Undo, which brings the edit back.
        self.by_id("revert-all").click()
        self.assertTrue(self.by_id("revert-all").get_attribute("disabled"))
        self.assertEqual(self.active(), "undo")
        self.keys(Keys.ENTER)
        self.assertIn(b"TxDelay = 7\n", self.config().encode())
        self.assertEqual(self.active(), "undo")

    def test_a_blank_typed_into_a_path_box_lands_with_every_key_after_it(self):
        self.open_image("example.img", example())
        self.click("field-Beacon1Path-entry-1")
        self.by_id("field-Beacon1Path-entry-1").send_keys(Keys.CONTROL, "a")
        self.keys(" K1A")
        self.assertEqual(self.boxes("Beacon1Path"), [" K1A"])
        self.assertEqual(self.active(), "field-Beacon1Path-entry-1")
        self.add_button("Beacon3Path").click()
        self.keys(" ", "K2B", Keys.ENTER, " ", " K3C")
        self.assertEqual(self.boxes("Beacon3Path"), [" K2B", "  K3C"])
        self.assertEqual(self.active(), "field-Beacon3Path-entry-2")
        self.assertEqual(self.marks("Beacon3Path"), ["", ""])
        config = self.config().encode()
        self.assertIn(b"Beacon1Path =  K1A\n", config)
        self.assertIn(b"Beacon3Path =  K2B,  K3C\n", config)
        saved = self.save("save-image", "example-configured.img")
        self.assertEqual(saved, self.pergolt(example(), config)[1])
        # Once the boxes are left, they show what the line holds.
        self.type_into("TxDelay", "31")
        self.assertEqual(self.boxes("Beacon3Path"), [" K2B", "  K3C"])
        # The same from the pane: what follows the "= " is what the line says.
        self.paste_config(self.config().replace("K3C", "K4D"))
        self.assertEqual(self.boxes("Beacon3Path"), [" K2B", "  K4D"])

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

    def link_click(self, element):
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", element)
        ActionChains(self.driver).move_to_element(element).click().perform()

    def shown_and_focused(self, key):
        self.assertEqual(self.active(), f"field-{key}")
        self.assertTrue(self.by_id(f"field-{key}").is_displayed(), key)

    def search(self, text):
        box = self.by_id("field-search")
        box.send_keys(Keys.CONTROL, "a")
        box.send_keys(Keys.BACKSPACE)
        if text:
            box.send_keys(text)

    def test_links_show_a_field_that_the_search_or_the_filter_hides(self):
        odd = bytearray(example())
        shown = page_test.run("pergolt-tool", "show", os.path.join(page_test.EXAMPLES, "example.img"),
                              "--json", cwd=self.dir)
        info = page_test.BLOCK + next(
            f["offset"] for f in json.loads(shown.stdout)["fields"] if f["key"] == "InfoText")
        odd[info:info + 81] = b"A" * 81
        for compact in (False, True):
            self.browser.open_page(page_test.PAGE)
            self.open_image("odd.img", bytes(odd))
            if compact:
                self.click("view-table")
            self.type_into("TxDelay", "300")
            self.search("ssid")
            self.assertFalse(self.by_id("field-TxDelay").is_displayed())
            self.link_click(self.driver.find_element(By.XPATH, "//ul[@id='error-list']//button[text()='TX delay']"))
            self.shown_and_focused("TxDelay")
            self.keys(Keys.END, "1")
            self.assertEqual(self.value("field-TxDelay"), "3001")
            # Searching again hides it again; check's message is a link to it too.
            self.search("ssid")
            self.assertFalse(self.by_id("field-TxDelay").is_displayed())
            self.link_click(self.driver.find_element(
                By.XPATH, "//ul[@id='diagnostics']//button[contains(text(), '3001')]"))
            self.shown_and_focused("TxDelay")
            line = self.driver.find_element(By.XPATH, "//ul[@id='diagnostics']//button[text()='line 1']")
            self.link_click(line)
            self.assertEqual(self.active(), "config-text")
            # Only the changed fields: the image's oddity is a link to a field left alone,
            # and Revert leaves its field in view, though no longer changed.
            self.search("")
            self.click("filter-changed")
            self.assertFalse(self.by_id("field-InfoText").is_displayed())
            self.link_click(self.driver.find_element(By.CSS_SELECTOR, "#image-oddities button.link"))
            self.shown_and_focused("InfoText")
            self.click("field-TxDelay-revert")
            self.shown_and_focused("TxDelay")
            self.assertEqual(self.value("field-TxDelay"), "30")
            self.keys(Keys.END, "5")
            self.shown_and_focused("TxDelay")
            self.assertEqual(self.value("field-TxDelay"), "305")

    def test_the_search_reads_each_fields_limits_too(self):
        table = self.field_table()
        self.open_image("example.img", example())
        self.search("hyphen")
        hyphen = [f["key"] for f in table["fields"] if "hyphen" in f["limits"].lower()]
        self.assertGreater(len(hyphen), 1)
        self.assertEqual(self.visible_keys("#field-groups .field"), hyphen)
        self.click("view-table")
        self.assertEqual(self.visible_keys("#field-table tr[data-key]"), hyphen)
        self.assertEqual(self.by_id("search-status").text, f"{len(hyphen)} of 51 fields")

    def test_runs_of_blanks_show_as_they_are(self):
        image = self.pergolt(example(), b"InfoText = a   b  \n")[1]
        self.open_image("blanks.img", image)
        inner = lambda e: self.driver.execute_script("return arguments[0].innerText", e)
        self.assertEqual(inner(self.by_id("field-InfoText-current")), "in the image: a   b  ")
        self.click("view-table")
        self.type_into("InfoText", "c   d  ")
        row = self.driver.find_element(By.CSS_SELECTOR, "#field-table tr[data-key='InfoText']")
        self.assertEqual(inner(row.find_element(By.CSS_SELECTOR, "td.image")), "a   b  ")
        self.assertEqual(inner(row.find_element(By.CSS_SELECTOR, "td.stored")), '"c   d  "')
        # Beside a field that will not get it, too.
        self.type_into("InfoText", "e  /* f")
        self.assertIn('pergolt stores: "e  "', inner(row.find_element(By.CSS_SELECTOR, "td.stored")))
        self.click("view-table")
        self.assertIn('pergolt stores: "e  "', inner(self.by_id("field-InfoText-feedback")))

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

    def feedback(self, key):
        return [(p.get_attribute("class"), p.text) for p in self.driver.find_elements(
            By.CSS_SELECTOR, f"#field-{key}-feedback p")]

    def box_shows(self):
        """What the configuration box itself shows, not the bytes it holds."""
        return self.driver.execute_script(
            "return Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')"
            ".get.call(document.getElementById('config-text'))")

    def test_a_finding_has_one_severity_everywhere_and_plain_words(self):
        self.open_image("example.img", example())
        self.type_into("DigipeaterCallsign", "AB1CD-16")
        listed = {e.text.split(": ", 2)[2]: e.get_attribute("class") for e in
                  self.driver.find_elements(By.CSS_SELECTOR, "#diagnostics li")}
        shown = self.feedback("DigipeaterCallsign")
        at_line = [(c, t.split(": ", 1)[1]) for c, t in shown if t.startswith("line ")]
        self.assertTrue(at_line)
        for severity, message in at_line:
            self.assertEqual(severity, listed[message], message)
        stored = [(c, t) for c, t in shown if "stored" in c.split()]
        self.assertEqual([c.split()[0] for c, _ in stored], ["warning"], shown)
        self.assertTrue(stored[0][1].startswith("warning: "), stored)
        self.assertIn("warning: ", self.by_id("error-list").text)
        # Listed once: the preview's report leaves check's findings to check's list.
        self.assertNotIn("SSID 16", self.by_id("preview-report").text)
        # A text too long has its line: no word says that none sets it.
        self.type_into("InfoText", "y" * 90)
        text = " ".join(t for _, t in self.feedback("InfoText"))
        self.assertIn("the image keeps its", text)
        self.assertNotIn("no line", text)
        # Texts that no line sets are left alone, said so plainly.
        diagnostics = self.by_id("diagnostics").text
        self.assertIn("Beacon2Text is not set: the image keeps its Beacon 2 text", diagnostics)
        self.assertNotIn("Error:", diagnostics)
        preview = self.by_id("preview").text
        self.assertIn("note: Beacon2Text is not set: the image keeps its Beacon 2 text", preview)
        self.assertNotIn("Error:", preview)

    def test_an_edit_keeps_the_lines_comment_and_marks_nothing_stored_as_typed(self):
        self.open_image("example.img", example())
        self.paste_config("InfoText = hi // note\nTxDelay = 5 /* off\nRetry = 9\n*/\n")
        self.type_into("InfoText", "x")
        self.type_into("TxDelay", "+42")
        self.assertEqual(self.config(),
                         "InfoText = x\n// note\nTxDelay = +42 /* off\nRetry = 9\n*/\n")
        for key in ("InfoText", "TxDelay"):
            self.assertEqual(self.by_id(f"field-{key}").get_attribute("aria-invalid"), "false", key)
        self.assertFalse(self.by_id("error-summary").is_displayed())
        config = self.config().encode()
        self.assertEqual(self.save("save-image", "example-configured.img"),
                         self.pergolt(example(), config)[1])

    def test_a_run_that_stops_says_that_pergolt_writes_nothing(self):
        self.open_image("example.img", example())
        self.paste_config("TxDelay = 40\nBeacon2Path = ,,\n")
        for key, kept in (("Beacon2Path", "WIDE2-2"), ("TxDelay", "30")):
            said = " ".join(t for _, t in self.feedback(key))
            self.assertIn(f"pergolt writes nothing, the image keeps {kept}", said)
            self.assertNotIn("pergolt stores", said)
        self.assertFalse(self.by_id("save-image").is_enabled())
        self.assertIn("write nothing", self.by_id("save-status").text)

    def test_a_value_stored_as_typed_is_no_error(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", " 42")
        self.assertEqual(self.by_id("field-TxDelay").get_attribute("aria-invalid"), "false")
        self.assertFalse(self.by_id("error-summary").is_displayed())
        config = self.config().encode()
        saved = self.save("save-image", "example-configured.img")
        self.assertEqual(saved, self.pergolt(example(), config)[1])
        # Blanks around a path's entries are passed over, as around one callsign.
        self.type_into("Beacon1Path", " K2B-3 , K3C")
        self.assertEqual(self.by_id("field-Beacon1Path").get_attribute("aria-invalid"), "false")
        self.assertFalse(self.by_id("error-summary").is_displayed())
        config = self.config().encode()
        self.assertEqual(self.save("save-image", "example-configured.img"),
                         self.pergolt(example(), config)[1])
        # A text's blanks are its own: the one the reader drops is missed.
        self.type_into("InfoText", " hi")
        self.assertEqual(self.by_id("field-InfoText").get_attribute("aria-invalid"), "true")

    def shown(self, key):
        """What the page shows of a field: its box, its mark, what it says
        below, the list above the fields and the save status."""
        return (self.value("field-" + key), self.by_id("field-" + key).get_attribute("aria-invalid"),
                self.by_id(f"field-{key}-feedback").text, self.by_id("error-list").text,
                self.by_id("save-status").text)

    def test_a_field_shows_the_same_after_another_edit_and_from_the_pane(self):
        cases = [("InfoText", "x" * 90, "true"), ("InfoText", " hi", "true"),
                 ("Beacon1Path", " K2B-3 , K3C", "false")]
        for key, typed, invalid in cases:
            self.browser.open_page(page_test.PAGE)
            self.open_image("example.img", example())
            self.type_into(key, typed)
            shown = self.shown(key)
            self.assertEqual(shown[:2], (typed, invalid), key)
            # Another field typed in: this one stays as it was, mark and list too.
            self.type_into("Retry", "7")
            self.assertEqual(self.shown(key), shown, f"{key} = '{typed}' after an edit of Retry")
            self.assertEqual(self.by_id("error-summary").is_displayed(), invalid == "true")
            # The same lines typed into the pane: the same field.
            config = self.config()
            self.browser.open_page(page_test.PAGE)
            self.open_image("example.img", example())
            self.paste_config(config)
            self.assertEqual(self.shown(key), shown, f"{key} = '{typed}' from the pane")
            saved = self.save("save-image", "example-configured.img")
            self.assertEqual(saved, self.pergolt(example(), config.encode())[1])

    def test_what_is_typed_is_utf8_in_the_field_and_in_the_pane(self):
        self.open_image("example.img", example())
        self.type_into("InfoText", "T\u00ebst \u263a")
        config = self.config().encode("latin-1")
        self.assertIn(b"InfoText = T\xc3\xabst \xe2\x98\xba", config)
        self.assertIn("InfoText = T\u00ebst \u263a", self.box_shows())
        self.assertEqual(self.by_id("field-InfoText").get_attribute("aria-invalid"), "false")
        self.assertIn("as it is, every byte", self.by_id("field-InfoText-feedback").text)
        self.assertEqual(self.by_id("field-InfoText-count").text, "9 of 80 bytes")
        box = self.by_id("config-text")
        box.send_keys(Keys.CONTROL, Keys.END)
        box.send_keys(Keys.ENTER, "Beacon2Text = \u00e9\u263a")
        self.assertTrue(self.config().encode("latin-1").endswith(b"\nBeacon2Text = \xc3\xa9\xe2\x98\xba"))
        self.assertEqual(self.value("field-Beacon2Text"), "\u00e9\u263a")
        self.assertEqual(self.save("save-config", "example-configured.cfg"), self.config().encode("latin-1"))
        # A file's UTF-8 shows as its characters, any other byte as it is.
        path = os.path.join(self.dir, "utf8.cfg")
        with open(path, "wb") as file:
            file.write(b"InfoText = Gr\xc3\xbc\xc3\x9fe\nBeacon1Text = x\xe9y\n")
        self.by_id("config-file").send_keys(path)
        self.browser.wait(lambda: "InfoText" in self.config())
        self.assertEqual(self.value("field-InfoText"), "Gr\u00fc\u00dfe")
        self.assertEqual(self.box_shows(), "InfoText = Gr\u00fc\u00dfe\nBeacon1Text = x\u00e9y\n")
        box.send_keys(Keys.CONTROL, Keys.END)
        box.send_keys("Retry = 3")
        self.assertEqual(self.config().encode("latin-1"),
                         b"InfoText = Gr\xc3\xbc\xc3\x9fe\nBeacon1Text = x\xe9y\nRetry = 3")

    def visible_keys(self, selector):
        return [e.get_attribute("data-key") for e in self.driver.find_elements(By.CSS_SELECTOR, selector)
                if e.is_displayed()]

    def test_a_compact_view_a_filter_a_search_and_a_save_key_find_the_way(self):
        self.open_image("example.img", example())
        tall = self.driver.execute_script("return document.documentElement.scrollHeight")
        self.click("view-table")
        self.assertEqual(self.by_id("view-table").get_attribute("aria-pressed"), "true")
        rows = self.driver.find_elements(By.CSS_SELECTOR, "#field-table tr[data-key]")
        self.assertEqual(len(rows), 51)
        self.assertLess(self.driver.execute_script("return document.documentElement.scrollHeight"), tall / 2)
        # Each row: the label, the field's own box, what pergolt stores, the image's value.
        row = self.driver.find_element(By.CSS_SELECTOR, "#field-table tr[data-key='TxDelay']")
        self.assertEqual([c.text for c in row.find_elements(By.CSS_SELECTOR, "th, td.stored, td.image")],
                         ["TX delay TxDelay", "30", "30"])
        box = row.find_element(By.CSS_SELECTOR, "td input")
        self.assertEqual(box.get_attribute("id"), "field-TxDelay")
        self.type_into("TxDelay", "300")
        self.assertIn("44", row.find_element(By.CSS_SELECTOR, "td.stored").text)
        self.type_into("Retry", "3")
        self.assertIn("TxDelay = 300\nRetry = 3\n", self.config())
        # Only the changed fields, in both views.
        self.click("filter-changed")
        self.assertEqual(self.visible_keys("#field-table tr[data-key]"), ["TxDelay", "Retry"])
        self.click("view-table")
        self.assertEqual(self.visible_keys("#field-groups .field"), ["TxDelay", "Retry"])
        self.click("filter-changed")
        # The search reads the fields' sentences too.
        self.by_id("field-search").send_keys("ssid")
        self.assertGreater(len(self.visible_keys("#field-groups .field")), 1)
        self.by_id("field-search").send_keys(Keys.CONTROL, "a")
        self.by_id("field-search").send_keys(Keys.BACKSPACE)
        # Ctrl+S saves the image, from any field.
        self.by_id("field-Retry").send_keys(Keys.CONTROL, "s")
        alert = self.driver.switch_to.alert
        alert.accept()
        config = self.config().encode()
        self.assertEqual(self.browser.downloaded("example-configured.img"), self.pergolt(example(), config)[1])

    def tabs_to_save(self, key):
        """The keys from field `key` to "Save the image": Tab until the focus
        is on it or on the way to it, which Enter takes."""
        self.driver.execute_script("arguments[0].focus()", self.by_id("field-" + key))
        presses = 0
        while self.active() not in ("save-image", "to-save") and presses < 80:
            self.keys(Keys.TAB)
            presses += 1
        if self.active() == "to-save":
            self.keys(Keys.ENTER)
            presses += 1
        return presses, self.active()

    def test_save_is_a_few_keys_from_the_forms_end(self):
        self.open_image("example.img", example())
        # The last field changed, so that its own Revert is on the way too.
        last = self.driver.execute_script(
            "return [...document.querySelectorAll('#field-groups .field')].pop().dataset.key")
        self.type_into(last, "QRV 144.800")
        for view in ("cards", "compact", "cards again"):
            presses, where = self.tabs_to_save(last)
            self.assertEqual(where, "save-image", view)
            self.assertLessEqual(presses, 3, view)
            if view != "cards again":
                self.click("view-table")
        # And the save is the user's: Enter saves what pergolt makes.
        self.keys(Keys.ENTER)
        self.assertEqual(self.browser.downloaded("example-configured.img"),
                         self.pergolt(example(), self.config().encode())[1])
        # With nothing to save yet, the way ends on the bar, whose status
        # says why.
        self.browser.open_page(page_test.PAGE)
        self.click("to-save")
        self.assertEqual(self.active(), "bar")

    def test_at_wide_widths_the_pane_stays_in_view(self):
        self.open_image("example.img", example())
        self.browser.resize(1400, 900)
        self.driver.execute_script("document.getElementById('field-PreemptedDigipeat').scrollIntoView()")
        top, bottom, height = self.driver.execute_script(
            "const r = document.getElementById('config-text').getBoundingClientRect();"
            "return [r.top, r.bottom, window.innerHeight]")
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(bottom, height)

    def field_table(self):
        return json.loads(self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            PergoltCore().then((m) => { m.ccall('pergolt_web_fields', 'number', [], []);
              done(new TextDecoder().decode(m.FS.readFile('/web/stdout'))); });"""))

    def test_the_script_names_no_key_group_kind_or_limit(self):
        table = self.field_table()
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
