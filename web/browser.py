"""Starts headless Chromium under Selenium for the page's tests and scripts.

Chromium and its driver are found on PATH, or named by PERGOLT_CHROMIUM and
PERGOLT_CHROMEDRIVER. Each browser gets a fresh profile and a download folder
of its own, both removed by quit()."""
import os
import shutil
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


def find(variable, *names):
    named = os.environ.get(variable)
    if named:
        return named
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise RuntimeError(f"cannot find {' or '.join(names)}: install it or set {variable}")


class Browser:
    def __init__(self, width=1400, height=1000):
        self.profile = tempfile.mkdtemp(prefix="pergolt-chromium-")
        self.downloads = tempfile.mkdtemp(prefix="pergolt-downloads-")
        options = webdriver.ChromeOptions()
        options.binary_location = find("PERGOLT_CHROMIUM", "chromium", "chromium-browser")
        for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update",
                         "--disable-sync", "--disable-dev-shm-usage",
                         f"--user-data-dir={self.profile}", f"--window-size={width},{height}"):
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # Chromium's sandbox refuses to run as root
        options.add_experimental_option("prefs", {
            "download.default_directory": self.downloads,
            "download.prompt_for_download": False,
        })
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(find("PERGOLT_CHROMEDRIVER", "chromedriver"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})

    def resize(self, width, height):
        """A page `width` CSS pixels wide: headless Chromium keeps its window
        at least 500 pixels wide, so a narrower page is emulated."""
        self.driver.set_window_size(max(width, 500), height)
        if width < 500:
            self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        else:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def open_page(self, page):
        self.driver.get("file://" + os.path.abspath(page))
        self.wait(lambda: self.driver.execute_script("return document.body.dataset.ready"))

    def wait(self, condition, seconds=30):
        end = time.monotonic() + seconds
        while True:
            value = condition()
            if value:
                return value
            if time.monotonic() > end:
                raise TimeoutError("the page did not get there in time")
            time.sleep(0.02)

    def downloaded(self, name, seconds=30):
        """The bytes of a finished download, which is then removed."""
        path = os.path.join(self.downloads, name)
        self.wait(lambda: os.path.exists(path) and not os.path.exists(path + ".crdownload"),
                  seconds)
        with open(path, "rb") as file:
            data = file.read()
        os.remove(path)
        return data

    def quit(self):
        self.driver.quit()
        shutil.rmtree(self.profile, ignore_errors=True)
        shutil.rmtree(self.downloads, ignore_errors=True)
