#!/usr/bin/python3
"""The page in headless Chromium, opened from file://, against the programs:
what it saves must be what pergolt makes, byte for byte.

PERGOLT_PAGE names pergolt.html, PERGOLT_BIN_DIR the folder of the native
pergolt and pergolt-tool, PERGOLT_EXAMPLES the folder of example.img."""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

PAGE = os.environ.get("PERGOLT_PAGE", "")
BIN = os.path.abspath(os.environ.get("PERGOLT_BIN_DIR", ""))
EXAMPLES = os.path.abspath(os.environ.get("PERGOLT_EXAMPLES", ""))
BLOCK = 59
# Cases of the randomised runs; CI sets the count for its time budget.
DIFFERENTIAL_CASES = int(os.environ.get("PERGOLT_CASES") or 60)


def example():
    with open(os.path.join(EXAMPLES, "example.img"), "rb") as file:
        return file.read()


def run(program, *args, cwd):
    return subprocess.run([os.path.join(BIN, program), *args], cwd=cwd, capture_output=True)


class PageCase(unittest.TestCase):
    """One browser for a class of tests, a fresh page and folder for each, and
    what a user does on the page."""
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="pergolt-page-")
        self.browser.open_page(PAGE)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    # What a user does on the page.
    def by_id(self, id_):
        return self.driver.find_element(By.ID, id_)

    def open_image(self, name, data):
        path = os.path.join(self.dir, name)
        with open(path, "wb") as file:
            file.write(data)
        self.driver.execute_script("document.getElementById('image-file').value = ''")
        before = self.by_id("image-status").text
        self.by_id("image-file").send_keys(path)
        self.browser.wait(lambda: self.by_id("image-status").text not in ("", before) or
                          name in self.by_id("image-status").text)

    def type_into(self, key, value):
        field = self.by_id("field-" + key)
        field.clear()
        field.send_keys(value)

    def paste_config(self, text):
        self.driver.execute_script(
            "const t = document.getElementById('config-text'); t.value = arguments[0];"
            "t.dispatchEvent(new Event('input'));", text)

    def save(self, button, name):
        """Saves as a user does: the image asks first while a field will not
        get what it shows, and the user says yes."""
        self.assertTrue(self.by_id(button).is_enabled(), self.by_id("save-status").text)
        asks = button == "save-image" and self.by_id("error-summary").is_displayed()
        self.by_id(button).click()
        if asks:
            alert = self.driver.switch_to.alert
            self.assertIn("Save the image all the same?", alert.text)
            alert.accept()
        return self.browser.downloaded(name)

    def gutter_mark(self, line):
        """The class of line `line`'s number in the gutter, scrolled into view."""
        self.driver.execute_script(
            "const t = document.getElementById('config-text');"
            "t.scrollTop = (arguments[0] - 1) * parseFloat(getComputedStyle(t).lineHeight);"
            "t.dispatchEvent(new Event('scroll'));", line)
        return self.driver.execute_script(
            "const n = [...document.querySelectorAll('#gutter span')]"
            "  .find((e) => e.textContent === String(arguments[0]));"
            "return n ? n.className : null;", line)

    # What pergolt makes of the same files.
    def pergolt(self, image, config_bytes):
        with open(os.path.join(self.dir, "cli.img"), "wb") as file:
            file.write(image)
        with open(os.path.join(self.dir, "cli.cfg"), "wb") as file:
            file.write(config_bytes)
        result = run("pergolt", "cli.img", "cli.cfg", cwd=self.dir)
        with open(os.path.join(self.dir, "cli.img"), "rb") as file:
            return result.returncode, file.read()



class PageTest(PageCase):
    def test_edit_one_field_of_each_kind_save_and_compare_with_pergolt(self):
        self.open_image("example.img", example())
        # The core names the firmware and the masked value.
        self.assertEqual(self.by_id("image-status").text.splitlines()[0],
                         f"example.img: TALVEN 1.9 image, {len(example())} bytes")
        self.assertEqual(self.by_id("field-SysopPassword-current").text, "in the image: ********")
        edits = {"DigipeaterCallsign": "ab1cd-7", "DigipeaterAlias": "HILL", "NorthPath": "AB2CD-1,WIDE2-2",
                 "TxDelay": "300", "Beacon1Interval": "1800", "InfoText": "Caf\xe9 on the hill, 145.025",
                 "SysopPassword": "n3w pass"}
        for key, value in edits.items():
            self.type_into(key, value)
        self.assertEqual(self.by_id("field-SysopPassword").get_attribute("type"), "password")
        self.assertNotIn("n3w pass", self.by_id("preview").text)
        self.assertIn("line 4: '300' is outside 0 to 255: pergolt stores 44",
                      self.by_id("field-TxDelay-feedback").text)
        self.assertIn("pergolt stores: AB1CD-7", self.by_id("field-DigipeaterCallsign-feedback").text)
        self.by_id("reveal-password").click()
        self.assertEqual(self.by_id("field-SysopPassword").get_attribute("type"), "text")
        self.assertIn('SysopPassword: "changeme" -> "n3w pass"', self.by_id("preview").text)

        config_text = self.by_id("config-text").get_attribute("value")
        status, expected = self.pergolt(example(), config_text.encode("latin-1"))
        self.assertEqual(status, 0)
        saved = self.save("save-image", "example-configured.img")
        self.assertEqual(saved, expected)
        self.assertIn(b"Caf\xc3\xa9 on the hill", saved)  # what is typed is UTF-8
        exported = self.save("save-config", "example-configured.cfg")
        # The exported configuration, applied to the original, gives the same
        # image, and diff finds nothing to change in the saved one.
        self.assertEqual(self.pergolt(example(), exported), (0, saved))
        with open(os.path.join(self.dir, "saved.img"), "wb") as file:
            file.write(saved)
        with open(os.path.join(self.dir, "saved.cfg"), "wb") as file:
            file.write(exported)
        diff = run("pergolt-tool", "diff", "saved.img", "saved.cfg", cwd=self.dir)
        self.assertEqual(diff.returncode, 0, diff.stdout)
        self.assertEqual(self.pergolt(example(), exported)[1][:BLOCK], example()[:BLOCK])

    def test_a_configuration_file_gets_checked_on_its_lines_and_saves_as_pergolt_does(self):
        with open(os.path.join(EXAMPLES, "example.cfg"), "rb") as file:
            config = file.read() + b"Fooo = 1\r\nTxDelay = 12\n"
        last = config.count(b"\n")
        path = os.path.join(self.dir, "mine.cfg")
        with open(path, "wb") as file:
            file.write(config)
        self.open_image("example.img", example())
        self.by_id("config-file").send_keys(path)
        self.browser.wait(lambda: self.by_id("config-text").get_attribute("value"))
        checked = run("pergolt-tool", "check", "mine.cfg", cwd=self.dir).stdout.decode()
        self.assertIn(f"mine.cfg:{last - 1}: warning: unknown key 'Fooo'", checked)
        listed = self.by_id("diagnostics").text
        self.assertIn(f"line {last - 1}: warning: unknown key 'Fooo'", listed)
        self.assertIn(f"line {last}: ", listed)
        self.assertEqual(self.gutter_mark(last - 1), "warning")
        self.assertEqual(self.gutter_mark(last), "warning")
        self.assertEqual(listed.count("\n") + 1, checked.count("\n"))
        # The form shows what the file would set.
        self.assertEqual(self.by_id("field-DigipeaterCallsign").get_attribute("value"), "AB1CD-7")
        status, expected = self.pergolt(example(), config)
        self.assertEqual(status, 0)
        self.assertEqual(self.save("save-image", "example-configured.img"), expected)

    def test_generated_configurations_save_what_pergolt_writes(self):
        generator = random.Random(1995)
        self.open_image("example.img", example())
        saved = stopped = 0
        for n in range(DIFFERENTIAL_CASES):
            text = generated_config(generator)
            status, expected = self.pergolt(example(), text.encode("latin-1"))
            self.paste_config(text)
            if status == 3:
                self.assertFalse(self.by_id("save-image").is_enabled(), text)
                stopped += 1
                continue
            self.assertEqual(status, 0, text)
            self.assertEqual(self.save("save-image", "example-configured.img"), expected, text)
            saved += 1
        print(f"\ndifferential run: {saved} images equal to pergolt's, {stopped} stopped alike",
              file=sys.stderr)
        self.assertGreater(stopped, 0)
        self.assertGreater(saved, DIFFERENTIAL_CASES // 2)

    def test_a_short_image_is_lengthened_as_pergolt_does(self):
        short = example()[:900]
        self.open_image("short.bin", short)
        self.type_into("InfoText", "long enough")
        status, expected = self.pergolt(short, self.by_id("config-text").get_attribute("value").encode())
        self.assertEqual(status, 0)
        self.assertEqual(self.save("save-image", "short-configured.bin"), expected)

    def test_wrong_images_say_why_and_offer_nothing_to_save(self):
        other = bytearray(example())
        other[BLOCK + 6] ^= 0x01
        with open(os.path.join(EXAMPLES, "example.cfg"), "rb") as file:
            text_file = file.read()
        for name, data in (("other.img", bytes(other)), ("sixty.img", example()[:60]),
                           ("example.cfg", text_file)):
            self.open_image("example.img", example())
            self.open_image(name, data)
            shown = run("pergolt-tool", "show", name, cwd=self.dir)
            self.assertEqual(shown.returncode, 2)
            self.assertEqual(self.by_id("image-status").text, shown.stderr.decode().strip())
            self.assertFalse(self.by_id("save-image").is_enabled(), name)
            self.assertFalse(self.by_id("save-config").is_enabled(), name)
            self.assertFalse(self.by_id("field-TxDelay").is_enabled(), name)

    def test_a_path_without_a_callsign_disables_saving(self):
        self.open_image("example.img", example())
        self.type_into("NorthPath", ",,")
        self.assertFalse(self.by_id("save-image").is_enabled())
        self.assertIn("pergolt would stop at NorthPath", self.by_id("save-status").text)
        self.type_into("NorthPath", "AB2CD-1")
        self.assertTrue(self.by_id("save-image").is_enabled())

    def test_flags_of_the_image_stand_beside_their_fields(self):
        odd = bytearray(example())
        info = next(f for f in self.show_json(example())["fields"] if f["key"] == "InfoText")
        odd[BLOCK + info["offset"]:BLOCK + info["offset"] + info["width"]] = b"A" * info["width"]
        flags = next(f for f in self.show_json(bytes(odd))["fields"] if f["key"] == "InfoText")["flags"]
        self.assertTrue(flags)
        self.open_image("odd.img", bytes(odd))
        shown = [e.text for e in self.by_id("field-InfoText-flags").find_elements(By.TAG_NAME, "li")]
        self.assertEqual(shown, ["in the image: " + f for f in flags])

    def show_json(self, data):
        with open(os.path.join(self.dir, "shown.img"), "wb") as file:
            file.write(data)
        return json.loads(run("pergolt-tool", "show", "shown.img", "--json", cwd=self.dir).stdout)

    def test_hostile_texts_stay_text(self):
        hostile = "<img src=x onerror=window.hacked=1>"
        config = f"Beacon1Text = {hostile}\nInfoText = </textarea><b id=bold>x</b>\n"
        status, image = self.pergolt(example(), config.encode())
        self.assertEqual(status, 0)
        self.open_image("hostile.img", image)
        self.assertEqual(self.by_id("field-Beacon1Text").get_attribute("value"), hostile)
        self.assertEqual(self.by_id("field-InfoText").get_attribute("value"), "</textarea><b id=bold>x</b>")
        script = "<script>window.hacked=2</script>"
        self.paste_config(config + f"Beacon2Text = {script}\n</textarea><b>bold</b> = 1\n")
        self.assertIn(hostile, self.by_id("config-text").get_attribute("value"))
        self.assertIn("unknown key '</textarea><b>bold</b>'", self.by_id("diagnostics").text)
        self.assertIn(f'Beacon2Text: "" -> "{script}"', self.by_id("preview").text)
        self.assertEqual(self.by_id("field-Beacon2Text").get_attribute("value"), script)
        self.assertEqual(self.driver.find_elements(By.CSS_SELECTOR, "img, #bold"), [])
        self.assertIsNone(self.driver.execute_script("return window.hacked"))

    def test_drag_and_drop_opens_an_image(self):
        self.driver.execute_script("""
            const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
            const data = new DataTransfer();
            data.items.add(new File([bytes], "dropped.img"));
            document.getElementById('drop-zone').dispatchEvent(
              new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
        """, __import__("base64").b64encode(example()).decode())
        self.browser.wait(lambda: "dropped.img" in self.by_id("image-status").text)
        self.assertEqual(self.by_id("field-DigipeaterCallsign").get_attribute("value"), "N0CALL-1")

    def test_the_page_is_one_file_of_at_most_400_kib(self):
        self.assertLessEqual(os.path.getsize(PAGE), 400 * 1024)

    # The README's figure is the page as built, never a number typed once
    # and left behind by later changes; to the KiB, as it is stated.
    def test_the_readme_states_the_size_of_the_page_built(self):
        readme = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "README.md")
        with open(readme, encoding="utf-8") as f:
            text = " ".join(f.read().split())
        stated = re.findall(r"`pergolt\.html` is ([0-9]+) KiB", text)
        self.assertEqual(len(stated), 1, "the README states the page's size once")
        size = os.path.getsize(PAGE)
        self.assertEqual(int(stated[0]), round(size / 1024),
                         f"README.md: the page is {round(size / 1024)} KiB ({size:,} bytes) now")

    def test_no_request_leaves_the_page(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", "40")
        self.save("save-image", "example-configured.img")
        resources = self.driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        self.assertEqual(resources, [])
        policy = self.driver.find_element(By.CSS_SELECTOR, "meta[http-equiv='Content-Security-Policy']")
        content = policy.get_attribute("content")
        for directive in ("default-src 'none'", "connect-src 'none'", "img-src 'none'"):
            self.assertIn(directive, content)
        logs = [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]
        self.assertEqual(logs, [])

    def test_every_control_has_a_label_and_both_widths_fit(self):
        unlabelled = self.driver.execute_script("""
            return [...document.querySelectorAll('input, textarea, button')]
              .filter((e) => !(e.labels && e.labels.length) && !e.getAttribute('aria-label')
                             && !e.textContent.trim())
              .map((e) => e.id);""")
        self.assertEqual(unlabelled, [])
        self.open_image("example.img", example())
        for width in (400, 1400):
            self.browser.resize(width, 900)
            overflow = self.driver.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, f"{width} px wide")

    def test_the_keyboard_alone_reaches_every_field_and_saves(self):
        self.open_image("example.img", example())
        reached = []
        for _ in range(80):
            ActionChains(self.driver).send_keys(Keys.TAB).perform()
            reached.append(self.driver.switch_to.active_element.get_attribute("id"))
        for key in ("DigipeaterCallsign", "SysopPassword", "Beacon3Text", "PreemptedDigipeat"):
            self.assertIn("field-" + key, reached)
        self.assertIn("config-text", reached)
        self.assertIn("reveal-password", reached)
        self.assertIn("save-image", reached)
        # Enter on the focused button saves, as a click does.
        self.by_id("save-image").send_keys(Keys.ENTER)
        self.assertEqual(len(self.browser.downloaded("example-configured.img")), len(example()))

    def read_back(self, name, data):
        """A chip read back, chosen in the verify picker: its verdict's lines."""
        path = os.path.join(self.dir, name)
        with open(path, "wb") as file:
            file.write(data)
        self.driver.execute_script("document.getElementById('verify-status').textContent = ''")
        self.by_id("verify-file").send_keys(path)
        self.browser.wait(lambda: self.by_id("verify-status").text != "")
        return self.by_id("verify-status").text

    def test_the_saved_image_shows_its_chip_and_a_chip_read_back_its_verdict(self):
        self.open_image("example.img", example())
        self.type_into("TxDelay", "40")
        saved = self.save("save-image", "example-configured.img")
        with open(os.path.join(self.dir, "saved.img"), "wb") as file:
            file.write(saved)
        sheet = json.loads(run("pergolt-tool", "sheet", "--json", "saved.img", cwd=self.dir).stdout)[0]
        shown = self.by_id("chip-sheet").text
        self.assertIn(f"goes on a {sheet['chip']} ({sheet['chip_bytes']} bytes)", shown)
        self.assertIn(f"{sheet['sum16']:04X}", shown)
        self.assertIn("Label: " + sheet["label"], shown)

        self.assertIn(": identical (the chip holds the image)",
                      self.read_back("chip.bin", saved + b"\xff" * 6144))
        self.assertIn(": blank (the chip is erased", self.read_back("blank.bin", b"\xff" * 2048))
        tx = BLOCK + FIELD_OFFSETS["TxDelay"]
        unerased = bytearray(saved)
        unerased[tx] &= 0x0F  # 40 is 0x28: the bit of 32 reads 0
        text = self.read_back("unerased.bin", bytes(unerased))
        self.assertIn(": not-erased (every difference is a bit that reads 0", text)
        self.assertIn("Fields that differ: TX delay.", text)
        self.assertIn("needs an erase first: 1 byte with a 0 where the image has a 1.", text)
        # The configuration as it is now is what the chip is held against:
        # 8 is 0x08, which the chip's 0x28 only has a bit more than.
        self.type_into("TxDelay", "8")
        self.assertIn(": not-programmed (", self.read_back("before.bin", saved))
        # Another image: the sheet and the verdict of the last one go.
        self.open_image("other.img", example())
        self.assertIn("Save the image to see the chip", self.by_id("chip-sheet").text)
        self.assertEqual(self.by_id("verify-status").text, "")


# Values of each kind, fair and foul, for the generated configurations.
CALLS = ["AB1CD", "ab1cd-7", "WIDE2-2", "TOOLONGCALL", "AB1CD-16", "X-0", "", " AB1CD", "A B", "N0CALL-15"]
PATHS = ["WIDE1-1,WIDE2-1", "", "A,B,C,D,E,F,G,H,I,J", ",,", ",", "AB1CD-1, WIDE2-2", "TOOLONGCALL,X"]
NUMBERS = ["0", "255", "256", "65535", "65536", "-1", "12abc", "", " 7", "99999999999", "0x10"]
TEXTS = ["hello", "", "A" * 70, "B" * 71, "C" * 80, "D" * 81, '"quoted" // comment', "x /* y",
         "caf\xe9", "<img src=x onerror=window.hacked=1>", "</textarea>"]


def generated_config(generator):
    kinds = {"callsign": CALLS, "alias": CALLS, "path": PATHS, "number8": NUMBERS,
             "number16": NUMBERS, "text": TEXTS}
    fields = FIELD_KINDS
    lines = []
    for _ in range(generator.randint(1, 12)):
        key, kind = generator.choice(fields)
        if generator.random() < 0.15:
            key = key.lower()
        shape = generator.random()
        value = generator.choice(kinds[kind])
        if shape < 0.1:
            lines.append(f"// {key} = {value}")
        elif shape < 0.15:
            lines.append(f"Unknown{key} = {value}")
        elif shape < 0.2:
            lines.append(f"  {key}={value}")
        else:
            lines.append(f"{key} = {value}")
    end = "\r\n" if generator.random() < 0.2 else "\n"
    return end.join(lines) + end


FIELD_KINDS = []
FIELD_OFFSETS = {}


def load_field_kinds():
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "e.img"), "wb") as file:
            file.write(example())
        shown = json.loads(run("pergolt-tool", "show", "e.img", "--json", cwd=folder).stdout)
    FIELD_KINDS.extend((f["key"], f["kind"]) for f in shown["fields"])
    FIELD_OFFSETS.update((f["key"], f["offset"]) for f in shown["fields"])


def main():
    for name, value in (("PERGOLT_PAGE", PAGE), ("PERGOLT_BIN_DIR", BIN), ("PERGOLT_EXAMPLES", EXAMPLES)):
        if not value:
            sys.exit(f"{os.path.basename(sys.argv[0])}: set {name}")
    load_field_kinds()
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
