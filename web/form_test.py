#!/usr/bin/python3
"""The page as a settings form, in headless Chromium: what a field shows is
what the image gets, every byte of a configuration stays as it was, and the
form is made from the core's field table. Run like page_test.py."""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_test  # noqa: E402
from page_test import BLOCK, DIFFERENTIAL_CASES, PageCase, example, generated_config, run  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402


class FormTest(PageCase):
    def click(self, id_):
        """A click on a control that the bar at the top may cover where it is."""
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", self.by_id(id_))
        self.by_id(id_).click()

    def invalid(self, key):
        return self.by_id("field-" + key).get_attribute("aria-invalid") == "true"

    def box_shows(self):
        """What the configuration box itself shows, not the bytes it holds."""
        return self.driver.execute_script(
            "return Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value')"
            ".get.call(document.getElementById('config-text'))")

    def field_offset(self, key):
        return next(f for f in self.show_json(example())["fields"] if f["key"] == key)["offset"]

    def show_json(self, image):
        with open(os.path.join(self.dir, "shown.img"), "wb") as file:
            file.write(image)
        return json.loads(run("pergolt-tool", "show", "shown.img", "--json", "--reveal-secrets",
                              cwd=self.dir).stdout)

    def check_lines(self, config):
        """pergolt-tool check's findings on `config`, as the page lists them."""
        with open(os.path.join(self.dir, "mine.cfg"), "wb") as file:
            file.write(config)
        out = run("pergolt-tool", "check", "mine.cfg", cwd=self.dir).stdout.decode("latin-1")
        lines = []
        for line in out.splitlines():
            rest = line[len("mine.cfg:"):]
            number, _, message = rest.partition(": ")
            lines.append(f"line {number}: {message}" if number.isdigit() else f"the file: {rest.strip()}")
        return lines

    def listed(self):
        return [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, "#diagnostics li")]

    def test_an_edit_after_an_unclosed_comment_lands_where_pergolt_reads_it(self):
        self.open_image("example.img", example())
        self.type_into("InfoText", "QRV 145.025 /* 9k6")
        self.type_into("TxDelay", "50")
        self.assertFalse(self.invalid("TxDelay"))
        self.assertIn("TxDelay: 30 -> 50", self.by_id("preview").text)
        config = self.by_id("config-text").get_attribute("value")
        self.assertEqual([l for l in config.splitlines() if l.startswith("TxDelay")], ["TxDelay = 50"])
        # The comment cuts the text: that field does not get what it shows.
        self.assertTrue(self.invalid("InfoText"))
        self.assertIn('pergolt stores: "QRV 145.025 "', self.by_id("field-InfoText-feedback").text)
        saved = self.save("save-image", "example-configured.img")
        self.assertEqual(saved[BLOCK + self.field_offset("TxDelay")], 50)
        self.assertEqual(self.pergolt(example(), config.encode("latin-1")), (0, saved))

    def test_a_value_stored_otherwise_is_an_error_at_its_field_and_saving_asks(self):
        cases = [("TxDelay", "300", "44"), ("TxDelay", "4o", "4"), ("SlotTime", "70000", "4464"),
                 ("DigipeaterCallsign", "AB1CD-16", "AB1CD-1")]
        for key, typed, stored in cases:
            self.browser.open_page(page_test.PAGE)
            self.open_image("example.img", example())
            self.type_into(key, typed)
            self.assertTrue(self.invalid(key), key)
            self.assertIn(f"pergolt stores: {stored}", self.by_id(f"field-{key}-feedback").text)
            self.assertTrue(self.by_id("error-summary").is_displayed())
            self.assertIn(key, self.by_id("error-list").text)
            self.by_id("save-image").click()
            alert = self.driver.switch_to.alert
            self.assertIn("Save the image all the same?", alert.text)
            alert.dismiss()
            self.assertFalse(os.path.exists(os.path.join(self.browser.downloads, "example-configured.img")))
            config = self.by_id("config-text").get_attribute("value").encode("latin-1")
            self.assertEqual(self.save("save-image", "example-configured.img"),
                             self.pergolt(example(), config)[1])
        # The status and the question count the fields in plain words.
        self.type_into("TxDelay", "300")
        self.assertEqual(self.by_id("save-status").text,
                         "2 fields store something other than they show: see the list above the fields.")
        self.by_id("save-image").click()
        alert = self.driver.switch_to.alert
        self.assertEqual(alert.text, "2 fields store something other than they show (see the list above "
                         "the fields). Save the image all the same?")
        alert.dismiss()
        self.type_into("TxDelay", "30")
        self.assertFalse(self.invalid("TxDelay"))
        self.assertEqual(self.by_id("save-status").text,
                         "1 field stores something other than it shows: see the list above the fields.")

    def test_every_byte_of_a_configuration_stays_and_check_says_what_the_command_says(self):
        every = bytes(b for b in range(256) if b not in (0x0A, 0x1A))
        configs = [b"InfoText = ab\rcd\nTxDelay = 12\n",
                   b"TxDelay = 5\r\nInfoText = x\r\nRetry = 2\r\n" + b"Beacon1Text = " + b"y" * 9 + b"\r\n",
                   b"TxDelay = 5\nInfoText = " + every[:60] + b"\n// " + every + b"\r\n\r\rz\r",
                   b"TxDelay = 5\r\n" + every + b"\n" + every[::-1] + b"\r\n"]
        for config in configs:
            path = os.path.join(self.dir, "all.cfg")
            with open(path, "wb") as file:
                file.write(config)
            self.browser.open_page(page_test.PAGE)
            self.open_image("example.img", example())
            self.by_id("config-file").send_keys(path)
            self.browser.wait(lambda: self.by_id("config-text").get_attribute("value"))
            self.assertEqual(self.by_id("config-text").get_attribute("value").encode("latin-1"), config)
            self.assertEqual(self.listed(), self.check_lines(config))
            # A form edit changes its line only; typing in the box adds what is typed.
            self.type_into("TxDelay", "7")
            edited = config.replace(b"TxDelay = 5", b"TxDelay = 7").replace(b"TxDelay = 12", b"TxDelay = 7")
            self.assertEqual(self.by_id("config-text").get_attribute("value").encode("latin-1"), edited)
            box = self.by_id("config-text")
            box.send_keys(Keys.CONTROL, Keys.END)
            box.send_keys(Keys.ENTER, "Retry = 4")
            line_end = b"\r\n" if b"\n" in config and b"\n" not in config.replace(b"\r\n", b"") else b"\n"
            typed = edited + line_end + b"Retry = 4"
            self.assertEqual(self.by_id("config-text").get_attribute("value").encode("latin-1"), typed)
            self.assertEqual(self.listed(), self.check_lines(typed))
            self.assertEqual(self.save("save-config", "example-configured.cfg"), typed)
            self.assertEqual(self.save("save-image", "example-configured.img"),
                             self.pergolt(example(), typed)[1])
            self.assertNotIn("\r", self.box_shows())

    def test_pasted_carriage_returns_stay_bytes(self):
        self.open_image("example.img", example())
        self.paste_config("InfoText = ab\rcd\r\nFrack = 9\n")
        self.assertEqual(self.by_id("config-text").get_attribute("value"), "InfoText = ab\rcd\r\nFrack = 9\n")
        self.assertEqual(self.box_shows(), "InfoText = ab\u240dcd\u240d\nFrack = 9\n")
        # A one-line box cannot hold the carriage return: the field says so.
        self.assertEqual(self.by_id("field-InfoText").get_attribute("value"), "abcd")
        self.assertTrue(self.invalid("InfoText"))
        self.assertIn("'ab\\x0Dcd'", self.by_id("field-InfoText-feedback").text)

    def test_opening_an_image_keeps_the_configuration_and_closing_warns(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", "44")
        config = self.by_id("config-text").get_attribute("value")
        other = bytearray(example())
        other[BLOCK + self.field_offset("TxDelay")] = 7
        self.open_image("other.img", bytes(other))
        self.assertIn("other.img", self.by_id("image-status").text)
        self.assertEqual(self.by_id("config-text").get_attribute("value"), config)
        self.assertEqual(self.by_id("field-TxDelay").get_attribute("value"), "44")
        self.assertIn("TxDelay: 7 -> 44", self.by_id("preview").text)
        self.driver.find_element(By.TAG_NAME, "h1").click()
        warned = self.driver.execute_script(
            "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
            "return [navigator.userActivation.hasBeenActive, e.defaultPrevented]")
        self.assertEqual(warned, [True, True])
        self.save("save-config", "other-configured.cfg")
        kept = self.driver.execute_script(
            "const e = new Event('beforeunload', {cancelable: true}); window.dispatchEvent(e);"
            "return e.defaultPrevented")
        self.assertFalse(kept)

    def test_the_gutter_follows_the_text_and_draws_only_what_is_in_view(self):
        self.open_image("example.img", example())
        lines = [f"Unknown{n} = {n}" for n in range(1, 8001)]
        self.paste_config("\n".join(lines) + "\n")
        self.assertLess(len(self.driver.find_elements(By.CSS_SELECTOR, "#gutter span")), 100)
        for line in (1, 69, 4000, 7990):
            self.assertEqual(self.gutter_mark(line), "warning")
            tops = self.driver.execute_script("""
                const t = document.getElementById('config-text');
                const n = [...document.querySelectorAll('#gutter span')]
                  .find((e) => e.textContent === String(arguments[0]));
                const h = parseFloat(getComputedStyle(t).lineHeight);
                const pad = parseFloat(getComputedStyle(t).paddingTop);
                return [n.getBoundingClientRect().top,
                        t.getBoundingClientRect().top + pad + (arguments[0] - 1) * h - t.scrollTop];""", line)
            self.assertAlmostEqual(tops[0], tops[1], delta=1.5, msg=f"line {line}")
        # One live region for the whole form, none per field.
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "#field-groups [aria-live]"), [])

    def test_long_words_fit_both_widths_and_the_gutter_is_readable(self):
        self.open_image("example.img", example())
        word = "W" * 300
        self.paste_config(f"InfoText = {word}\n{word} = 1\nTxDelay = {word}\n")
        for width in (400, 1400):
            self.browser.resize(width, 900)
            overflow = self.driver.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, f"{width} px wide")
        ratios = self.contrasts("#gutter span")
        self.assertTrue(ratios)
        self.assertGreaterEqual(min(ratios), 4.5)

    def contrasts(self, selector):
        """The contrast of each matching element's text with what lies under it."""
        return self.driver.execute_script("""
            const rgb = (c) => c.match(/[\\d.]+/g).slice(0, 3).map(Number);
            const lum = (c) => { const [r, g, b] = rgb(c).map((v) => { v /= 255;
              return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; });
              return 0.2126 * r + 0.7152 * g + 0.0722 * b; };
            const ground = (e) => { for (; e; e = e.parentElement) {
              const c = getComputedStyle(e).backgroundColor;
              if (!c.startsWith('rgba(0, 0, 0, 0') && c !== 'transparent') return c; }
              return 'rgb(255, 255, 255)'; };
            return [...document.querySelectorAll(arguments[0])].map((e) => {
              const a = lum(getComputedStyle(e).color), b = lum(ground(e));
              return (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05); });""", selector)

    def test_light_and_dark_schemes_keep_text_readable(self):
        self.open_image("example.img", example())
        self.paste_config("TxDelay = 300\nFoo = 1\nNorthPath = ,,\n")
        readable = ("body, label, .sentence, .limits, .current, #gutter span, #diagnostics li, "
                    ".feedback p, #save-status span, button:not(.link)")
        grounds = []
        for scheme in ("light", "dark"):
            self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {
                "features": [{"name": "prefers-color-scheme", "value": scheme}]})
            grounds.append(self.driver.execute_script(
                "return getComputedStyle(document.documentElement).backgroundColor"))
            ratios = self.contrasts(readable)
            self.assertGreater(len(ratios), 20)
            self.assertGreaterEqual(min(ratios), 4.5, scheme)
        self.assertNotEqual(grounds[0], grounds[1])
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_a_configuration_over_the_limit_is_refused_and_changes_nothing(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", "40")
        before = self.by_id("config-text").get_attribute("value")
        self.driver.execute_script(
            "const t = document.getElementById('config-text');"
            "t.value = 'TxDelay = 1\\n' + '/'.repeat(64 * 1024 * 1024);"
            "t.dispatchEvent(new Event('input'));")
        self.assertIn("not taken", self.by_id("config-status").text)
        self.assertEqual(self.by_id("config-text").get_attribute("value"), before)
        self.assertIn("TxDelay: 30 -> 40", self.by_id("preview").text)
        self.assertEqual(self.save("save-image", "example-configured.img"),
                         self.pergolt(example(), before.encode())[1])

    def test_names_keep_every_character_and_never_collide(self):
        long_name = "n" * 206 + ".img"
        for name, image_name, config_name in (
                ("B\u00fccher \u00fc.img", "B\u00fccher \u00fc-configured.img", "B\u00fccher \u00fc-configured.cfg"),
                ("foo.cfg", "foo-configured.cfg", "foo-configured.settings.cfg"),
                (long_name, "n" * 206 + "-configured.img", "n" * 206 + "-configured.cfg"),
                ("stdout", "stdout-configured", "stdout-configured.cfg"),
                ("config.cfg", "config-configured.cfg", "config-configured.settings.cfg"),
                ("upload", "upload-configured", "upload-configured.cfg"),
                ("value", "value-configured", "value-configured.cfg")):
            self.open_image(name, example())
            self.type_into("TxDelay", "41")
            config = self.by_id("config-text").get_attribute("value").encode()
            self.assertEqual(self.save("save-image", image_name), self.pergolt(example(), config)[1], name)
            self.assertEqual(self.save("save-config", config_name), config, name)

    def test_texts_count_bytes_and_say_what_the_firmware_sends(self):
        self.open_image("example.img", example())
        self.type_into("InfoText", "Caf\u00e9 \u20ac")
        self.assertIn("up to 80 bytes", self.by_id("field-InfoText-limits").text)
        self.assertEqual(self.by_id("field-InfoText-count").text, "9 of 80 bytes")
        feedback = self.by_id("field-InfoText-feedback").text
        self.assertIn('"Caf\\xC3\\xA9 \\xE2\\x82\\xAC" as it is, every byte', feedback)
        self.assertIn("outside printable ASCII", feedback)
        self.type_into("Beacon1Text", "x" * 71)
        self.assertEqual(self.by_id("field-Beacon1Text-count").text, "71 of 70 bytes")
        self.assertTrue(self.invalid("Beacon1Text"))

    def test_the_password_is_masked_in_the_pane_and_saving_says_it_is_there(self):
        self.open_image("example.img", example())
        self.paste_config("TxDelay = 1\nSysopPassword = s3cret\n")
        self.assertNotIn("s3cret", self.box_shows())
        self.assertIn("SysopPassword = \u2022\u2022\u2022\u2022\u2022\u2022", self.box_shows())
        self.assertNotIn("s3cret", self.driver.find_element(By.TAG_NAME, "body").text)
        self.type_into("SysopPassword", "n3w")
        self.assertNotIn("n3w", self.box_shows())
        self.by_id("reveal-password").click()
        self.assertIn("SysopPassword = n3w", self.box_shows())
        self.by_id("reveal-password").click()
        saved = self.save("save-config", "example-configured.cfg")
        self.assertIn(b"SysopPassword = n3w", saved)
        self.assertIn("It holds the Sysop password in clear text", self.by_id("save-status").text)

    def test_labels_and_groups_come_from_the_core(self):
        table = json.loads(self.driver.execute_async_script("""
            const done = arguments[arguments.length - 1];
            PergoltCore().then((m) => { m.ccall('pergolt_web_fields', 'number', [], []);
              done(new TextDecoder().decode(m.FS.readFile('/web/stdout'))); });"""))
        shown = self.driver.execute_script("""
            return [...document.querySelectorAll('#field-groups .field')].map((row) => [
              row.dataset.key, row.querySelector('.label').textContent,
              row.closest('details').querySelector('summary').textContent,
              row.querySelector('.limits').firstChild.textContent]);""")
        self.assertEqual({key: rest for key, *rest in shown},
                         {f["key"]: [f["label"], f["group"], f["limits"]] for f in table["fields"]})
        self.assertEqual(len(shown), 51)
        groups = [e.text for e in self.driver.find_elements(By.CSS_SELECTOR, "details.group > summary")]
        self.assertEqual(groups, table["groups"])
        self.assertEqual(set(groups), {f["group"] for f in table["fields"]})

    def test_search_folding_revert_undo_and_redo(self):
        self.open_image("example.img", example())
        self.by_id("field-search").send_keys("txdel")
        visible = [e.get_attribute("data-key") for e in self.driver.find_elements(By.CSS_SELECTOR, ".field")
                   if e.is_displayed()]
        self.assertEqual(visible, ["TxDelay"])
        self.by_id("field-search").send_keys(Keys.CONTROL, "a")
        self.by_id("field-search").send_keys(Keys.BACKSPACE)
        self.type_into("TxDelay", "12")
        self.type_into("Retry", "3")
        self.assertEqual(self.by_id("change-count").text, "2 changes")
        self.by_id("undo").click()
        self.assertEqual(self.by_id("change-count").text, "1 change")
        self.assertEqual(self.by_id("field-Retry").get_attribute("value"), "10")
        self.by_id("redo").click()
        self.assertEqual(self.by_id("field-Retry").get_attribute("value"), "3")
        # The keys do the same from any field.
        self.by_id("field-Retry").send_keys(Keys.CONTROL, "z")
        self.assertEqual(self.by_id("field-Retry").get_attribute("value"), "10")
        self.by_id("field-Retry").send_keys(Keys.CONTROL, "y")
        self.assertEqual(self.by_id("field-Retry").get_attribute("value"), "3")
        self.click("field-TxDelay-revert")
        self.assertEqual(self.by_id("field-TxDelay").get_attribute("value"), "30")
        self.assertEqual(self.by_id("change-count").text, "1 change")
        self.by_id("revert-all").click()
        self.assertEqual(self.by_id("config-text").get_attribute("value"), "")
        self.assertEqual(self.by_id("change-count").text, "0 changes")
        summary = self.driver.find_element(By.CSS_SELECTOR, "details.group summary")
        self.driver.execute_script("arguments[0].scrollIntoView({block: 'center'})", summary)
        summary.click()
        self.assertFalse(self.driver.execute_script(
            "return document.querySelector('details.group .field input').checkVisibility()"))

    def test_a_path_is_a_list_of_callsigns(self):
        self.open_image("example.img", example())
        self.type_into("NorthPath", "AB1CD-1,wide2-2")
        entries = lambda: [e.get_attribute("value") for e in self.driver.find_elements(
            By.CSS_SELECTOR, "#field-NorthPath-entries input")]
        self.assertEqual(entries(), ["AB1CD-1", "wide2-2"])
        second = self.by_id("field-NorthPath-entry-2")
        second.send_keys(Keys.ALT, Keys.ARROW_UP)
        self.assertEqual(self.by_id("field-NorthPath").get_attribute("value"), "wide2-2,AB1CD-1")
        self.by_id("field-NorthPath-entry-2").send_keys(Keys.ENTER)
        self.driver.switch_to.active_element.send_keys("X-16")
        self.assertEqual(self.by_id("field-NorthPath").get_attribute("value"), "wide2-2,AB1CD-1,X-16")
        self.assertEqual(self.by_id("field-NorthPath-entry-3").get_attribute("aria-invalid"), "true")
        config = self.by_id("config-text").get_attribute("value").encode()
        self.assertEqual(self.save("save-image", "example-configured.img"), self.pergolt(example(), config)[1])

    def test_findings_jump_to_their_line_and_field_and_oddities_are_listed(self):
        odd = bytearray(example())
        info = self.field_offset("InfoText")
        odd[BLOCK + info:BLOCK + info + 81] = b"A" * 81
        self.open_image("odd.img", bytes(odd))
        self.assertIn("InfoText", self.by_id("image-oddities").text)
        self.paste_config("// x\n\nTxDelay = 300\n")
        link = self.driver.find_element(By.XPATH, "//ul[@id='diagnostics']//button[text()='line 3']")
        link.click()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "config-text")
        start, end = self.driver.execute_script(
            "const t = document.getElementById('config-text'); return [t.selectionStart, t.selectionEnd]")
        self.assertEqual((start, end), (6, 19))
        message = self.driver.find_element(By.XPATH, "//ul[@id='diagnostics']//button[contains(text(), '300')]")
        message.click()
        self.assertEqual(self.driver.switch_to.active_element.get_attribute("id"), "field-TxDelay")

    def test_a_dropped_configuration_opens(self):
        self.open_image("example.img", example())
        self.driver.execute_script("""
            const data = new DataTransfer();
            data.items.add(new File(['TxDelay = 77\\r\\n'], 'dropped.cfg'));
            document.getElementById('config-text').dispatchEvent(
              new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));""")
        self.browser.wait(lambda: self.by_id("config-text").get_attribute("value"))
        self.assertEqual(self.by_id("config-text").get_attribute("value"), "TxDelay = 77\r\n")
        self.assertEqual(self.by_id("field-TxDelay").get_attribute("value"), "77")

    def test_random_form_edits_save_what_pergolt_writes_and_show_what_the_image_holds(self):
        generator = random.Random(2024)
        kinds = {"callsign": page_test.CALLS, "alias": page_test.CALLS, "path": page_test.PATHS,
                 "number8": page_test.NUMBERS, "number16": page_test.NUMBERS, "text": page_test.TEXTS}
        saved = stopped = 0
        for n in range(DIFFERENTIAL_CASES):
            if n % 10 == 0:
                self.browser.open_page(page_test.PAGE)
                self.open_image("example.img", example())
            text = generated_config(generator)
            if generator.random() < 0.3:
                text = generator.choice(["/* note\n", "// a\n", "InfoText = x /* y\n"]) + text
            self.paste_config(text)
            for _ in range(generator.randint(1, 4)):
                key, kind = generator.choice(page_test.FIELD_KINDS)
                value = generator.choice(kinds[kind])
                self.type_into(key, value)
            config = self.by_id("config-text").get_attribute("value").encode("latin-1")
            status, expected = self.pergolt(example(), config)
            if status == 3:
                self.assertFalse(self.by_id("save-image").is_enabled(), config)
                stopped += 1
                continue
            self.assertEqual(status, 0, config)
            image = self.save("save-image", "example-configured.img")
            self.assertEqual(image, expected, config)
            self.assert_fields_show(image, config)
            saved += 1
        print(f"\nform differential: {saved} images equal to pergolt's with every field as the "
              f"image holds it, {stopped} stopped alike, of {DIFFERENTIAL_CASES}", file=sys.stderr)
        self.assertGreater(saved, DIFFERENTIAL_CASES // 3)
        self.assertGreater(stopped, 0)

    def assert_fields_show(self, image, config):
        """Each field shows what the image holds, or says beside it what
        pergolt stores instead."""
        with open(os.path.join(self.dir, "saved.img"), "wb") as file:
            file.write(image)
        shown = {}
        for line in run("pergolt-tool", "show", "saved.img", "--reveal-secrets",
                        cwd=self.dir).stdout.decode("latin-1").splitlines()[1:]:
            if line.startswith(" "):
                continue
            shown[line[:22].strip()] = line[32:]
        holds = {f["key"]: str(f["value"]) for f in self.show_json(image)["fields"]}
        kinds = dict(page_test.FIELD_KINDS)
        values = self.driver.execute_script("""
            return [...document.querySelectorAll('#field-groups .field')].map((row) => [
              row.dataset.key, row.querySelector('input').value,
              row.querySelector('.feedback').textContent]);""")
        for key, value, feedback in values:
            if key == "SysopPassword":
                continue  # masked beside its field; its bytes are compared above
            # What is typed is UTF-8, as the field shows it; blanks around a
            # number are no part of it.
            typed = value.encode("utf-8")
            if typed == holds[key].encode("latin-1") or (
                    kinds[key].startswith("number") and typed.strip() == holds[key].encode()):
                continue
            self.assertIn(f"pergolt stores: {shown[key]}", feedback, f"{key} in\n{config!r}")


if __name__ == "__main__":
    page_test.main()
