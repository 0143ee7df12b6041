"""A newcomer's walk through the administration console on the team server, through the real
programs, at a 1366x768 window, in one interface language:

    /path/to/e2e/session.sh /usr/bin/python3 tools/seed_console/walk_console.py BUILD_DIR OUT_DIR pt|en

It seeds a new server folder with seed_console, starts vindral-server on it and two application
windows (the super administrator and a manager with a project), then:
  a) changes a state's unit cost in the console's tools (a refused value first) and reads it in the
     manager's cost estimate;
  b) filters the revenue ledger by period and by buyer, exports the statement through the save
     dialog under its proposed name and renders the saved PDF's first page;
  c) sets the operating costs in the business-intelligence screen ("45,50" and an empty field
     first), stores the month and reads the chart;
  d) e-mails the es_MX users and counts the messages in the server's outbox (one per verified
     account, to its own address, whatever its profile says);
  e) opens the support desk and a ticket whose author typed markup, then the users' list with
     a name holding markup, all shown as written.
Before them the manager opens the bell, where a client's notification with markup reads as
written.
Screenshots, the statement and its page go to OUT_DIR as <lang>-NN-<step>.png; the checks it
makes are printed, and it ends with a non-zero status when one fails. Controls are found by the
names screen readers get, taken from the text catalogue (src/l10n) in the walk's language.
"""
import glob, json, os, re, shutil, signal, socket, subprocess, sys, time
import email as emaillib

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.normpath(os.path.join(HERE, "..", "..", "src"))
sys.path.insert(0, os.environ.get("VINDRAL_E2E", "/work/shared/e2e"))
import ui, pyatspi  # noqa: E402

BUILD, OUT, LANG = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), sys.argv[3]
PASSWORD = "Senha#Forte1"
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


# The catalogue: key -> text in the walk's language.
CATALOGUE = {}
for f in glob.glob(os.path.join(SRC, "l10n", "*.json")):
    try:
        entries = json.load(open(f, encoding="utf-8"))
    except Exception:
        continue
    if isinstance(entries, list):
        for e in entries:
            if isinstance(e, dict) and "key" in e:
                CATALOGUE[e["key"]] = e


def T(key):
    return CATALOGUE[key][LANG]


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


def app_of(pid, timeout=40):
    end = time.time() + timeout
    while time.time() < end:
        desk = pyatspi.Registry.getDesktop(0)
        for i in range(desk.childCount):
            a = desk.getChildAtIndex(i)
            try:
                if a is not None and a.get_process_id() == pid:
                    return a
            except Exception:
                pass
        time.sleep(0.3)
    raise RuntimeError(f"no application for process {pid}")


def window_of(pid, timeout=40):
    end = time.time() + timeout
    while time.time() < end:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], capture_output=True, text=True).stdout
        for w in found.split():
            return w
        time.sleep(0.3)
    raise RuntimeError("no window")


class Window:
    def __init__(self, pid, x, y):
        self.pid = pid
        self.wid = window_of(pid)
        subprocess.run(["xdotool", "windowsize", self.wid, "1366", "768"])
        subprocess.run(["xdotool", "windowmove", self.wid, str(x), str(y)])
        self.app = app_of(pid)
        self.front()

    def front(self):
        subprocess.run(["xdotool", "windowactivate", "--sync", self.wid], stderr=subprocess.DEVNULL)
        subprocess.run(["xdotool", "windowraise", self.wid], stderr=subprocess.DEVNULL)
        time.sleep(0.6)

    def find(self, role=None, name=None, contains=None, timeout=15):
        return ui.find(self.app, role=role, name=name, contains=contains, timeout=timeout)

    def click(self, role=None, name=None, contains=None, pause=0.8):
        ui.click(self.find(role, name, contains), pause=pause)

    def fill(self, name, text, role="text"):
        field = self.find(role, name)
        ui.click(field)
        ui.key("ctrl+a")
        ui.key("BackSpace")
        if text:
            ui.type_text(text)

    def scroll(self, clicks, x=800, y=450):
        subprocess.run(["xdotool", "mousemove", str(x), str(y)])
        for _ in range(abs(clicks)):
            subprocess.run(["xdotool", "click", "5" if clicks > 0 else "4"])
            time.sleep(0.04)
        time.sleep(0.8)

    def texts(self):
        out = []
        for n, _ in ui.walk(self.app):
            try:
                if n.getState().contains(pyatspi.STATE_SHOWING) and n.name:
                    out.append(n.name)
            except Exception:
                pass
        return out

    def wait_bar(self, pattern, timeout=8):
        """Waits for the message bar (an alert beside the pages) to read like the pattern."""
        end = time.time() + timeout
        while time.time() < end:
            try:
                for f in range(self.app.childCount):
                    frame = self.app.getChildAtIndex(f)
                    for i in range(frame.childCount):
                        n = frame.getChildAtIndex(i)
                        if n is not None and n.getRoleName() == "alert" and re.search(pattern, n.name or ""):
                            return n.name
            except Exception:
                pass
            time.sleep(0.1)
        return None

    def wait_text(self, pattern, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            for t in self.texts():
                if re.search(pattern, t):
                    return t
            time.sleep(0.3)
        return None


shots = 0


def shot(win, step):
    global shots
    shots += 1
    path = os.path.join(OUT, f"{LANG}-{shots:02d}-{step}.png")
    subprocess.run(["import", "-window", win.wid, path], stderr=subprocess.DEVNULL)
    print("shot " + path, flush=True)
    return path


def sign_in(win, address):
    if LANG != "pt":
        win.click("push button", contains="PT-BR")
        win.click("menu item", name="English (US)")
        time.sleep(1)
    win.fill(T("emailHint"), address)
    win.fill(T("passwordHint"), PASSWORD, role="password text")
    win.click("push button", name=T("enterButton"), pause=6)


def pick_day(win, day, month_label=None):
    """Chooses a day in the open date picker (moving back one month first when asked)."""
    if month_label:
        win.click("push button", contains=month_label, pause=0.5)
    buttons = [n for n, _ in ui.walk(win.app) if _is_day(n, day)]
    check(bool(buttons), f"the date picker offers {day}")
    ui.click(buttons[0], pause=0.5)
    select = [n for n, _ in ui.walk(win.app) if _role(n) == "push button" and (n.name or "").lower() in ("selecionar", "select")]
    ui.click(select[-1], pause=1.0)


def _role(n):
    try:
        return n.getRoleName()
    except Exception:
        return ""


def _is_day(n, day):
    try:
        return n.getRoleName() == "push button" and n.name in day and n.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def main():
    os.makedirs(OUT, exist_ok=True)
    run = os.path.join(OUT, f"run-{LANG}")
    shutil.rmtree(run, ignore_errors=True)
    server_dir, admin_dir, manager_dir = (os.path.join(run, d) for d in ("server", "admin", "manager"))
    for d in (server_dir, admin_dir, manager_dir):
        os.makedirs(d)
    port = free_port()
    json.dump({"super_admin_email": "admin@vindral.test"}, open(os.path.join(server_dir, "settings.json"), "w"))
    for d in (admin_dir, manager_dir):
        json.dump({"server_url": f"ws://127.0.0.1:{port}"}, open(os.path.join(d, "settings.json"), "w"))
    accounts = subprocess.run([os.path.join(BUILD, "tools", "seed_console", "seed_console"), "--data-dir", server_dir],
                              capture_output=True, text=True, check=True).stdout
    print(accounts, flush=True)
    procs = []
    procs.append(subprocess.Popen([os.path.join(BUILD, "src", "vindral-server"), "--data-dir", server_dir, "--listen", f"127.0.0.1:{port}"],
                                  stdout=open(os.path.join(run, "server.log"), "w"), stderr=subprocess.STDOUT))
    time.sleep(2)
    home = os.path.join(run, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home)
    try:
        admin_p = subprocess.Popen([os.path.join(BUILD, "src", "vindral"), "--data-dir", admin_dir], env=env,
                                   stdout=open(os.path.join(run, "admin.log"), "w"), stderr=subprocess.STDOUT)
        procs.append(admin_p)
        manager_p = subprocess.Popen([os.path.join(BUILD, "src", "vindral"), "--data-dir", manager_dir], env=env,
                                     stdout=open(os.path.join(run, "manager.log"), "w"), stderr=subprocess.STDOUT)
        procs.append(manager_p)
        time.sleep(6)
        manager = Window(manager_p.pid, 60, 60)
        sign_in(manager, "gestor@vindral.test")
        shot(manager, "manager-home")
        admin = Window(admin_p.pid, 0, 0)
        sign_in(admin, "admin@vindral.test")
        walk(admin, manager, server_dir, home)
    finally:
        for p in reversed(procs):
            p.send_signal(signal.SIGTERM)
        for p in procs:
            try:
                p.wait(15)
            except subprocess.TimeoutExpired:
                p.kill()
    print(f"{len(failures)} failed check(s)")
    sys.exit(1 if failures else 0)


def walk(admin, manager, server_dir, home):
    cub_label = T("cubR1Normal")
    # (0) the manager's bell: a client's notification with markup reads as written.
    manager.front()
    manager.click("push button", name=T("dashboardControllerNotifTitle"), pause=2)
    shot(manager, "bell")
    check(any("<b>Novo</b>" in t for t in manager.texts()), "the notification reads as written, its tags shown")
    ui.key("Escape")
    time.sleep(1)
    admin.front()
    # (a) the unit-cost editor, then the manager's estimate.
    admin.click("push button", name=T("sidebarMenuAdmin"), pause=3)
    shot(admin, "console")
    admin.click("list item", name=T("adminMenuTools"), pause=2.5)
    admin.click("combo box", name=T("adminToolsSelectState"))
    admin.click("menu item", name="PR", pause=2)
    admin.fill(cub_label, "12,3,4")
    admin.click("push button", name=T("commonBtnSave") + ": " + cub_label, pause=0.3)
    check(admin.wait_bar("^" + re.escape(T("adminInvalidValue")) + "$") is not None, "a bad unit cost is refused with its message")
    shot(admin, "a-cub-refused")
    time.sleep(2.5)
    admin.fill(cub_label, "3.712,45")
    admin.click("push button", name=T("commonBtnSave") + ": " + cub_label, pause=0.3)
    check(admin.wait_bar("^" + re.escape(T("adminSaveSuccess")) + "$") is not None, "the unit cost is saved")
    shot(admin, "a-cub-saved")
    manager.front()
    manager.click("push button", name=T("dashboardQuickActionCalc"), pause=2.5)
    manager.click("combo box", name=T("cubLabelState"))
    manager.click("menu item", name="PR", pause=1)
    area = [n for n, _ in ui.walk(manager.app) if _role(n) == "text" and "150" in (n.name or "")]
    ui.click(area[0])
    ui.type_text("100")
    time.sleep(2)
    check(manager.wait_text(r"3[.,]712[.,]45") is not None or _screen_has(manager, "3.712,45"), "the manager's estimate uses 3,712.45 per m²")
    shot(manager, "a-manager-estimate")

    # (b) the ledger: period, buyer, statement.
    admin.front()
    admin.click("list item", name=T("adminMenuFinance"), pause=3)
    shot(admin, "b-ledger")
    admin.click("push button", name=T("adminFinanceFilterTooltip"), pause=1.2)
    admin.click("push button", name=T("adminFinanceFilterStartDate"), pause=1.2)
    today = time.localtime()
    first = time.strftime("01/%m/%Y", today)
    first_en = time.strftime("%m/01/%Y", today)
    pick_day(admin, (first, first_en, time.strftime("%-m/1/%Y", today), time.strftime("%-m/1/%y", today)))
    admin.click("push button", name=T("adminFinanceFilterEndDate"), pause=1.2)
    tenth = (time.strftime("10/%m/%Y", today), time.strftime("%m/10/%Y", today), time.strftime("%-m/10/%Y", today),
             time.strftime("%-m/10/%y", today))
    pick_day(admin, tenth)
    time.sleep(1.5)
    dates = [t for t in admin.texts() if re.match(r"^(Data|Date): ", t)]
    check(bool(dates) and all(_day_of(t) and 1 <= _day_of(t) <= 10 for t in dates), f"the period keeps days 1 to 10 only ({len(dates)} rows)")
    shot(admin, "b-ledger-period")
    admin.click("push button", name=T("adminFinanceFilterClearBtn"), pause=1.5)
    admin.fill(T("adminFinanceFilterEmailHint"), "ana.mx")
    admin.click("push button", name=T("adminFinanceFilterEmailHint"), pause=3)
    mails = [t for t in admin.texts() if t.endswith("@vindral.test")]
    check(bool(mails) and set(mails) == {"ana.mx@vindral.test"}, "the buyer filter shows Ana's records only")
    shot(admin, "b-ledger-buyer")
    admin.click("push button", name=T("adminFinanceExportAccounting"), pause=1.5)
    # The dialog's own start-day button (the ledger's filter may bear the same text below it).
    dialog = admin.find("dialog", name=T("adminExportTitle"))
    ui.click(ui.find(dialog, role="push button", name=T("adminExportStartDate")), pause=1.2)
    pick_day(admin, (first, first_en, time.strftime("%-m/1/%Y", today), time.strftime("%-m/1/%y", today)))
    shot(admin, "b-export-dialog")
    admin.click("push button", name=T("adminExportBtnGenerate"), pause=3)
    shot(admin, "b-save-dialog")
    save = [n for n, _ in ui.walk(admin.app) if _role(n) == "push button" and n.name in ("Salvar", "Save")]
    ui.click(save[-1], pause=3)
    saved = sorted(glob.glob(os.path.join(home, "Extrato_Admin_*.pdf")))
    check(len(saved) == 1, "the statement was saved under its proposed name " + (os.path.basename(saved[0]) if saved else "(none)"))
    shot(admin, "b-statement-saved")
    if saved:
        pdf = os.path.join(OUT, f"{LANG}-statement.pdf")
        shutil.copy(saved[0], pdf)
        subprocess.run(["pdftoppm", "-png", "-r", "70", "-f", "1", "-l", "1", pdf, os.path.join(OUT, f"{LANG}-statement-page")])
        text = subprocess.run(["pdftotext", "-layout", pdf, "-"], capture_output=True, text=True).stdout
        check("PRO_ANUAL" in text and "pi_3Q" in text, "the statement lists the month's records")

    # (c) business intelligence: costs, month, chart.
    admin.click("list item", name=T("adminMenuDashboard"), pause=2.5)
    admin.scroll(15)
    admin.click("push button", name=T("adminBiTitle"), pause=4)
    shot(admin, "c-bi")
    admin.scroll(20)
    try:
        vps = admin.find("text", contains=T("adminBiLabelVps").split("(")[0].strip())
    except RuntimeError:
        print(ui.dump(admin.app, 3000), flush=True)
        raise
    ui.click(vps); ui.key("ctrl+a"); ui.type_text("45,50")
    admin.fill(T("adminBiLabelFirebase"), "")
    admin.click("push button", name=T("adminBiBtnSaveCosts"), pause=0.3)
    check(admin.wait_bar("^" + re.escape(T("adminInvalidValue")) + ": " + re.escape(T("adminBiLabelFirebase")) + "$") is not None,
          "an empty cost is refused, the field named")
    shot(admin, "c-costs-refused")
    time.sleep(2.5)
    admin.fill(T("adminBiLabelFirebase"), "25")
    admin.click("push button", name=T("adminBiBtnSaveCosts"), pause=0.3)
    check(admin.wait_bar("^" + re.escape(T("adminBiSaveSuccess")) + "$") is not None, "the costs are saved")
    time.sleep(1.5)
    shot(admin, "c-costs-saved")
    admin.scroll(-25)
    check(any("312.50" in t for t in admin.texts()), "the operating cost reads 312.50 (45.50 + 200 + 25 + 42)")
    admin.click("push button", name=T("adminBiBtnSaveMonth"), pause=0.3)
    check(admin.wait_bar("^" + re.escape(T("adminBiSyncSuccess")) + "$") is not None, "the month is stored")
    time.sleep(1)
    shot(admin, "c-month-stored")

    # (d) the mass e-mail to the es_MX users.
    admin.click("push button", name=T("commonBtnBack"), pause=2)
    admin.click("list item", name=T("adminMenuSettings"), pause=3)
    admin.scroll(12, x=700, y=500)
    admin.click("combo box", name=T("adminLabelAudienceLanguage"))
    admin.click("menu item", contains="es_MX", pause=0.8)
    admin.fill(T("adminCommsEmailSubjectLabel"), "Novedades de diciembre")
    admin.fill(T("adminCommsEmailTitleLabel"), "Hola <equipo> & amigos")
    admin.fill(T("adminCommsEmailBodyLabel"), "Nuevas funciones en el panel.")
    admin.scroll(6, x=700, y=400)
    shot(admin, "d-email-form")
    admin.click("push button", name=T("adminCommsEmailSendBtn"), pause=1)
    shot(admin, "d-email-confirm")
    admin.click("push button", name=T("adminCommsDialogConfirm"), pause=0.5)
    time.sleep(1.5)
    shot(admin, "d-email-sent")
    time.sleep(3)
    to = []
    for f in sorted(glob.glob(os.path.join(server_dir, "outbox", "*.eml"))):
        m = emaillib.message_from_bytes(open(f, "rb").read())
        if "diciembre" in str(emaillib.header.make_header(emaillib.header.decode_header(m["Subject"] or ""))):
            to.append(m["To"].strip("<>"))
    expected = ["ana.mx@vindral.test", "bruno.mx@vindral.test", "carla.mx@vindral.test", "eva.mx@vindral.test"]
    check(sorted(to) == expected, "one message for each verified es_MX account, to its own address, and none for the opted-out "
          "one: " + ", ".join(sorted(to)))

    # (e) the support desk: the ticket whose author typed markup shows it as written.
    admin.click("list item", name=T("adminMenuSupport"), pause=3)
    shot(admin, "e-support-desk")
    check(any("<b>URGENTE</b>" in t for t in admin.texts()), "the ticket's subject reads as written, its tags shown")
    admin.click("push button", contains="URGENTE", pause=2)
    shot(admin, "e-support-ticket")
    check(any("<img src=" in t for t in admin.texts()), "the ticket's text reads as written, its image tag shown")
    ui.key("Escape")
    time.sleep(1)
    admin.click("list item", name=T("adminMenuUsers"), pause=3)
    shot(admin, "e-users")
    check(any("<i>Luna</i>" in t for t in admin.texts()), "a user's name reads as written, its tags shown")


def _day_of(text):
    m = re.search(r"(\d\d)/(\d\d)/\d{4}", text)
    if not m:
        return None
    return int(m.group(1))  # the ledger writes dd/MM/yyyy in every language


def _screen_has(win, text):
    return any(text in t for t in win.texts())


if __name__ == "__main__":
    main()
